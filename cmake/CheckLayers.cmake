# Fails the build when a source file includes a header from a folder it must not depend on.
# Run as: cmake -DROOT=<source dir> -P CheckLayers.cmake
#
# The layers, lowest first. A folder may include its own headers and those of folders listed
# before it; platform/ includes no game code at all. Keep this list and the README's
# architecture section in step.
set(HH_LAYERS
  game/core
  game/presentation
  game/race
  game/controls
  game/timetrial
  game/player
  game/weapons
  game/scenery
  game/maps
  game/net
  game/menus
  game/match
  game)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers.cmake needs -DROOT=<source dir>")
endif()

# The layer a path belongs to: the longest listed folder that contains it.
function(hh_layer_of path out)
  set(best "")
  set(bestLen 0)
  foreach(layer ${HH_LAYERS})
    string(LENGTH "${layer}" len)
    string(FIND "${path}" "${layer}/" at)
    if(at EQUAL 0 AND len GREATER bestLen)
      set(best "${layer}")
      set(bestLen ${len})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(faults 0)
file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/platform/*.h" "${ROOT}/platform/*.cpp"
     "${ROOT}/game/*.h" "${ROOT}/game/*.cpp")
foreach(src ${sources})
  file(STRINGS "${ROOT}/${src}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"game/")
  if(NOT includes)
    continue()
  endif()
  string(FIND "${src}" "platform/" atPlatform)
  if(atPlatform EQUAL 0)
    foreach(inc ${includes})
      string(STRIP "${inc}" inc)
      message(SEND_ERROR "${src}: the engine must not include game code: ${inc}")
      math(EXPR faults "${faults} + 1")
    endforeach()
    continue()
  endif()
  hh_layer_of("${src}" from)
  list(FIND HH_LAYERS "${from}" fromIndex)
  foreach(inc ${includes})
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" target "${inc}")
    hh_layer_of("${target}" to)
    list(FIND HH_LAYERS "${to}" toIndex)
    if(toIndex GREATER fromIndex)
      message(SEND_ERROR "${src}: ${from} must not include ${to} (a higher layer): ${target}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) break the layering; see cmake/CheckLayers.cmake")
endif()
