# The layering check itself: run on small trees that break a rule, it must fail the build.
set(HH_LAYER_CASES
  "platform_includes_game|platform/core/Bad.h|#include \"game/core/Settings.h\""
  "player_includes_match|game/player/Bad.cpp|#include \"game/match/Gamemanager.h\""
  "base_includes_player|game/core/Bad.cpp|#include \"game/player/Player.h\"")
foreach(case ${HH_LAYER_CASES})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 file)
  list(GET parts 2 line)
  set(tree ${CMAKE_BINARY_DIR}/layer-cases/${name})
  file(WRITE ${tree}/${file} "${line}\n")
  add_test(NAME layers_reject_${name}
           COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
  set_tests_properties(layers_reject_${name} PROPERTIES WILL_FAIL TRUE)
endforeach()
# And the real tree passes.
add_test(NAME layers_accept_source_tree
         COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
# A downward include is allowed.
set(tree ${CMAKE_BINARY_DIR}/layer-cases/downward)
file(WRITE ${tree}/game/match/Good.cpp "#include \"game/player/Player.h\"\n#include \"game/core/Settings.h\"\n")
add_test(NAME layers_accept_downward COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
