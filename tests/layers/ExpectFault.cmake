# Runs the layering check on a small tree that breaks rules and passes only when the check fails
# the build with an error line for each, naming the file and the rule.
# Run as: cmake -DCHECK=<CheckLayers.cmake> -DTREE=<dir> -P ExpectFault.cmake
# <dir>.expect holds the expected lines, a list of regular expressions.
cmake_policy(VERSION 3.25)
file(READ "${TREE}.expect" expected)
execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${TREE} -P "${CHECK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the check accepted a tree it must reject:\n${all}")
endif()
# Exactly these faults: a check that also flags a sound include would fail the real tree's builds.
list(LENGTH expected count)
if(NOT all MATCHES "[ \n]${count} layering fault")
  message(FATAL_ERROR "expected ${count} fault(s). The check said:\n${all}")
endif()
foreach(line IN LISTS expected)
  if(NOT all MATCHES "${line}")
    message(FATAL_ERROR "the check failed, but without the line\n  ${line}\nIt said:\n${all}")
  endif()
endforeach()
