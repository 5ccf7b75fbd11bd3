# Time-trial files: interop with the platform's own serializer (mono) and short fuzz runs (clang).
set(HH_TIMETRIAL_TESTS ${CMAKE_CURRENT_LIST_DIR})

find_program(HH_MCS mcs)
find_program(HH_MONO mono)
if(HH_MCS AND HH_MONO)
  add_executable(timetrial_interop_driver ${HH_TIMETRIAL_TESTS}/interop/Driver.cpp)
  target_link_libraries(timetrial_interop_driver PRIVATE hh_game)

  set(HH_INTEROP_EXE ${CMAKE_CURRENT_BINARY_DIR}/timetrial_interop/HopHeist.exe)
  add_custom_command(
    OUTPUT ${HH_INTEROP_EXE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/timetrial_interop
    COMMAND ${HH_MCS} -nologo -warnaserror -out:${HH_INTEROP_EXE} ${HH_TIMETRIAL_TESTS}/interop/Interop.cs
    DEPENDS ${HH_TIMETRIAL_TESTS}/interop/Interop.cs
    COMMENT "Compiling the time-trial interop program with mcs")
  add_custom_target(timetrial_interop_cs ALL DEPENDS ${HH_INTEROP_EXE})

  add_test(NAME timetrial_interop
    COMMAND ${HH_TIMETRIAL_TESTS}/interop/run.sh $<TARGET_FILE:timetrial_interop_driver> ${HH_MONO}
            ${HH_INTEROP_EXE} ${CMAKE_CURRENT_BINARY_DIR}/timetrial_interop/work $<TARGET_FILE:hopheist>)
  set_tests_properties(timetrial_interop PROPERTIES TIMEOUT 300)
else()
  message(STATUS "mcs/mono not found: time-trial interop test skipped")
endif()

# The fuzz targets need clang's libFuzzer, so they are built by their own script, not by this build.
find_program(HH_CLANGXX clang++)
if(HH_CLANGXX)
  add_test(NAME timetrial_fuzz
    COMMAND ${HH_TIMETRIAL_TESTS}/fuzz/run.sh ${CMAKE_CURRENT_BINARY_DIR}/timetrial_fuzz -max_total_time=5)
  set_tests_properties(timetrial_fuzz PROPERTIES TIMEOUT 600 ENVIRONMENT "HH_FUZZ_CXX=${HH_CLANGXX}")
else()
  message(STATUS "clang++ not found: time-trial fuzz run skipped")
endif()
