# The layering check itself: run on small trees that break a rule, it must fail the build with a
# line naming the file and the rule; the real tree and trees of allowed includes pass.
set(HH_LAYER_CHECK ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
set(HH_LAYER_CASES_DIR ${CMAKE_BINARY_DIR}/layer-cases)
file(REMOVE_RECURSE ${HH_LAYER_CASES_DIR})

# A rejection test on a tree; <faults> is a list of "where|what" items: the error line's start
# (the file, and the line of the include when the include is at fault) and its text after "error: ".
function(hh_layer_reject name faults)
  set(tree ${HH_LAYER_CASES_DIR}/${name})
  set(expect "")
  foreach(fault IN LISTS faults)
    string(REPLACE "|" ";" parts "${fault}")
    list(GET parts 0 where)
    list(GET parts 1 text)
    string(REGEX REPLACE "([][.*+?^$(){}\\\\])" "\\\\\\1" where "${where}")
    string(REGEX REPLACE "([][.*+?^$(){}\\\\])" "\\\\\\1" text "${text}")
    list(APPEND expect "(^|\n)${where}: error: ${text}")
  endforeach()
  file(WRITE ${tree}.expect "${expect}")
  add_test(NAME layers_reject_${name}
           COMMAND ${CMAKE_COMMAND} -DCHECK=${HH_LAYER_CHECK} -DTREE=${tree}
                   -P ${CMAKE_SOURCE_DIR}/tests/layers/ExpectFault.cmake)
endfunction()

# One file, one fault: name | file | its include, on the file's second line (none: the file
# itself is at fault) | what the error says.
set(HH_LAYER_CASES
  "platform_includes_game|platform/core/Bad.h|#include \"game/core/Settings.h\"|platform/core must not include game/core: the engine (platform/) includes no game code"
  "player_includes_match|game/player/Bad.cpp|#include \"game/match/Gamemanager.h\"|game/player must not include game/match: game/match stands above game/player"
  "core_includes_player|game/core/Bad.cpp|#include \"game/player/Player.h\"|game/core must not include game/player"
  # The ways round the old check: relative names, angle brackets, ".." inside a rooted name.
  "relative_up|game/presentation/X.cpp|#include \"../menus/MenuScene.h\"|game/presentation must not include game/menus"
  "relative_up_from_nested_folder|game/presentation/widgets/X.cpp|#include \"../../menus/MenuScene.h\"|game/presentation must not include game/menus"
  "angle_brackets|game/core/X.cpp|#include <game/menus/MenuScene.h>|game/core must not include game/menus"
  "dotdot_climbing_out_of_a_subfolder|game/presentation/X.cpp|#include \"widgets/../../menus/MenuScene.h\"|game/presentation must not include game/menus"
  "dotdot_inside_rooted_name|game/presentation/X.cpp|#include \"game/presentation/../menus/MenuScene.h\"|game/presentation must not include game/menus"
  "platform_relative_to_game|platform/app/X.cpp|#include \"../../game/GameMain.h\"|platform/app must not include game: the engine"
  "spaces_after_hash|game/race/X.cpp|  #  include \"game/maps/Map.h\"|game/race must not include game/maps"
  # The top folders, tools and tests.
  "game_includes_app|game/match/X.cpp|#include \"app/CommandLine.h\"|game/match must not include app: app/ and bench/ sit on top"
  "platform_includes_bench|platform/core/X.cpp|#include \"bench/render/Scene.h\"|platform/core must not include bench: app/ and bench/ sit on top"
  "app_includes_bench|app/X.cpp|#include \"bench/render/Scene.h\"|app must not include bench"
  "bench_includes_app|bench/render/X.cpp|#include \"app/CommandLine.h\"|bench must not include app"
  "tools_include_engine|tools/contentgen/X.cpp|#include \"platform/core/Log.h\"|tools must not include platform/core: tools/ stands apart"
  "tools_include_game_relative|tools/contentgen/X.cpp|#include \"../../game/core/Settings.h\"|tools must not include game/core: tools/ stands apart"
  "game_includes_tools|game/menus/X.cpp|#include \"tools/contentgen/Canvas.h\"|game/menus must not include tools: tools/ stands apart"
  "game_includes_tests|game/core/X.cpp|#include \"tests/TestDataDir.h\"|game/core must not include tests: only tests/ and bench/ include tests/"
  # The engine's own order: app owns the window and sits on top of render and ui.
  "render_includes_app|platform/render/Camera.cpp|#include \"platform/app/Application.h\"|platform/render must not include platform/app: platform/app stands above platform/render"
  "ui_includes_app|platform/ui/Canvas.cpp|#include \"platform/app/Application.h\"|platform/ui must not include platform/app"
  "core_includes_render|platform/core/X.cpp|#include \"platform/render/Camera.h\"|platform/core must not include platform/render"
  # Folders the order does not know, and includes the check cannot follow.
  "unlisted_game_folder|game/lobby/X.cpp||game/lobby has no place in the layer order"
  "unlisted_platform_folder|platform/video9/X.cpp||platform/video9 has no place in the layer order"
  "file_outside_every_folder|src/X.cpp||src has no place in the layer order"
  "includes_unlisted_folder|game/match/X.cpp|#include \"game/lobby/Lobby.h\"|game/lobby has no place in the layer order, so nothing may include it"
  "computed_include|game/core/X.cpp|#include HH_HEADER|the layer check cannot tell what this includes")
foreach(case IN LISTS HH_LAYER_CASES)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 file)
  list(GET parts 2 line)
  list(GET parts 3 text)
  file(WRITE ${HH_LAYER_CASES_DIR}/${name}/${file} "// a case of the layering check\n${line}\n")
  if(line STREQUAL "")
    hh_layer_reject(${name} "${file}|${text}")
  else()
    hh_layer_reject(${name} "${file}:2|${text}")
  endif()
endforeach()

# Each folder including the one just above it, in both orders, pins the orders themselves.
function(hh_layer_chain name)
  set(faults "")
  set(lower "")
  foreach(folder IN LISTS ARGN)
    if(lower)
      file(WRITE ${HH_LAYER_CASES_DIR}/${name}/${lower}/Up.cpp "#include \"${folder}/Up.h\"\n")
      list(APPEND faults "${lower}/Up.cpp:1|${lower} must not include ${folder}")
    endif()
    set(lower ${folder})
  endforeach()
  hh_layer_reject(${name} "${faults}")
endfunction()
hh_layer_chain(game_order game/core game/presentation game/race game/controls game/timetrial game/player
               game/weapons game/scenery game/maps game/menus game/match game)
hh_layer_chain(platform_order platform/core platform/content platform/physics platform/anim platform/audio
               platform/render platform/ui platform/video platform/app)

# The real tree passes.
add_test(NAME layers_accept_source_tree COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${HH_LAYER_CHECK})

# Includes that are allowed: downward, beside, relative and angle-bracket ones that stay in
# bounds, library headers, the top folders, tools within tools, tests into anything, and a build
# tree beside the sources, which is not ours to read.
set(tree ${HH_LAYER_CASES_DIR}/downward)
file(WRITE ${tree}/game/match/Good.cpp "#include \"game/player/Player.h\"\n#include \"game/core/Settings.h\"\n")
file(WRITE ${tree}/game/player/Player.h "#pragma once\n")
file(WRITE ${tree}/game/player/Good.cpp [=[
#include "Player.h"
#include "./Player.h"
#include "../core/Settings.h"
#include <game/race/Race.h>
#include "platform/render/Camera.h"
#include <SDL.h>
#include <box2d/box2d.h>
#include <nlohmann/json.hpp>
#include <vector>
// #include "game/match/GameManager.h" is only a comment
]=])
file(WRITE ${tree}/game/GameMain.cpp "#include \"menus/MenuScene.h\"\n#include \"game/match/GameManager.h\"\n")
file(WRITE ${tree}/game/menus/MenuScene.h "#pragma once\n")
file(WRITE ${tree}/platform/app/Good.cpp "#include \"platform/ui/Canvas.h\"\n#include \"../render/Camera.h\"\n")
file(WRITE ${tree}/platform/render/Good.cpp "#include \"platform/core/Screen.h\"\n#include \"../anim/Animator.h\"\n")
file(WRITE ${tree}/app/main.cpp "#include \"game/GameMain.h\"\n#include \"platform/app/Application.h\"\n#include \"app/CommandLine.h\"\n")
file(WRITE ${tree}/bench/render/Bench.cpp "#include <benchmark/benchmark.h>\n#include \"game/match/GameManager.h\"\n#include \"platform/render/Renderer.h\"\n")
# A quoted name is looked for beside the includer first, as the compiler does: this one is the
# tool's own file, not the game's.
file(WRITE ${tree}/tools/contentgen/Main.cpp
     "#include \"tools/contentgen/Canvas.h\"\n#include \"Canvas.h\"\n#include <SDL.h>\n#include \"game/core/Settings.h\"\n")
file(WRITE ${tree}/tools/contentgen/game/core/Settings.h "#pragma once\n")
file(WRITE ${tree}/tests/game/Test.cpp "#include \"tools/contentgen/Canvas.h\"\n#include \"app/CommandLine.h\"\n#include \"bench/render/Scene.h\"\n")
file(WRITE ${tree}/build/asan/CMakeFiles/Id.cpp "#include \"game/match/GameManager.h\"\n")
file(WRITE ${tree}/out/CMakeCache.txt "")
file(WRITE ${tree}/out/CMakeFiles/Id.cpp "#include \"game/match/GameManager.h\"\n")
add_test(NAME layers_accept_downward COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${HH_LAYER_CHECK})
