# Fails the build when a source file includes a header from a folder it must not depend on.
# Run as: cmake -DROOT=<source dir> -P CheckLayers.cmake
#
# Every include is followed to the file it names, the way the compiler finds it with -I<root>:
# a quoted name from the including file's folder first, then from the root; an angle-bracket
# name from the root only. "." and ".." are folded, so "../menus/X.h" from game/presentation
# and "game/presentation/../menus/X.h" both name game/menus/X.h. A name that lands outside our
# own folders (<SDL.h>, <box2d/...>, <nlohmann/...>, the standard library) is not ours and passes.
#
# Who may include what (a folder always includes its own headers):
#   game/*      its own layer order below, lowest first: a folder includes the folders listed
#               before it, and platform/
#   platform/*  the engine's own order below, lowest first; never game code
#   app/, bench/  on top: they include game/ and platform/, not each other
#   tools/      apart: includes only tools/, and nothing else includes it
#   tests/      includes anything; only bench/ includes tests/ (a benchmark may drive what a test
#               harness drives)
# Since every order is strict, no two folders can include each other. Keep these lists and the
# README's architecture section in step.
cmake_policy(VERSION 3.25)

set(HH_LAYERS
  game/core
  game/replay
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
  game/session
  game)

# app owns the window and the event pump and drives all of the rest, so it sits on top; the
# window's size reaches render and ui through platform/core (Screen.h).
set(HH_PLATFORM_LAYERS
  platform/core
  platform/content
  platform/physics
  platform/anim
  platform/audio
  platform/net
  platform/render
  platform/ui
  platform/video
  platform/app)

# Top-level folders that hold no code of ours.
set(HH_NOT_CODE content cmake)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers.cmake needs -DROOT=<source dir>")
endif()
cmake_path(ABSOLUTE_PATH ROOT NORMALIZE)
string(REGEX REPLACE "/$" "" ROOT "${ROOT}")

set(HH_SOURCE_GLOBS *.h *.hh *.hpp *.inl *.ipp *.c *.cc *.cpp *.cxx)

# The folder a root-relative path belongs to: sets <out> to it ("game/menus", "platform/ui",
# "app", ...), to "" for a path outside our code, or to "?<folder>" for a game/ or platform/
# folder that has no place in its order yet. Subfolders belong to their folder.
function(hh_folder_of path out)
  string(REGEX MATCH "^[^/]+" top "${path}")
  if(top STREQUAL "game" OR top STREQUAL "platform")
    if(path MATCHES "^[^/]+/([^/]+)/")
      set(folder "${top}/${CMAKE_MATCH_1}")
    else()
      set(folder "${top}")
    endif()
    if(top STREQUAL "game")
      list(FIND HH_LAYERS "${folder}" at)
    else()
      list(FIND HH_PLATFORM_LAYERS "${folder}" at)
    endif()
    if(at LESS 0)
      set(folder "?${folder}")
    endif()
    set(${out} "${folder}" PARENT_SCOPE)
  elseif(top MATCHES "^(app|bench|tools|tests)$")
    set(${out} "${top}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# Why <from> must not include <to>, or "" when it may. Both are known folders and differ.
function(hh_rule from to out)
  set(why "")
  if(from STREQUAL "tests")
    # Tests reach into anything they check.
  elseif(to STREQUAL "tests" AND NOT from STREQUAL "bench")
    set(why "only tests/ and bench/ include tests/")
  elseif(from STREQUAL "tools")
    set(why "tools/ stands apart and includes no game, platform or app code")
  elseif(to STREQUAL "tools")
    set(why "tools/ stands apart and nothing outside it includes it")
  elseif(to STREQUAL "app" OR to STREQUAL "bench")
    set(why "app/ and bench/ sit on top, and neither game/, platform/ nor the other of the two includes them")
  elseif(from STREQUAL "app" OR from STREQUAL "bench")
    # On top: game and platform are theirs to use.
  elseif(from MATCHES "^platform" AND to MATCHES "^game")
    set(why "the engine (platform/) includes no game code")
  elseif(from MATCHES "^game" AND to MATCHES "^platform")
    # The game is built on the engine.
  else()
    if(from MATCHES "^game")
      set(order ${HH_LAYERS})
      set(named "the game's layer order (HH_LAYERS)")
    else()
      set(order ${HH_PLATFORM_LAYERS})
      set(named "the engine's layer order (HH_PLATFORM_LAYERS)")
    endif()
    list(FIND order "${from}" fromAt)
    list(FIND order "${to}" toAt)
    if(toAt GREATER fromAt)
      set(why "${to} stands above ${from} in ${named}")
    endif()
  endif()
  if(NOT why STREQUAL "")
    set(why "${from} must not include ${to}: ${why}")
  endif()
  set(${out} "${why}" PARENT_SCOPE)
endfunction()

set(faults 0)
# One error line per broken include: the file and line, the rule, the include and, when it is
# written another way, the file it names.
function(hh_fault src inc what target)
  set(lineNo "")
  file(STRINGS "${ROOT}/${src}" allLines)
  set(n 0)
  foreach(l IN LISTS allLines)
    math(EXPR n "${n} + 1")
    if(l STREQUAL inc)
      set(lineNo ":${n}")
      break()
    endif()
  endforeach()
  string(STRIP "${inc}" shown)
  if(NOT target STREQUAL "" AND NOT shown MATCHES "[\"<]${target}[\">]")
    set(shown "${shown}, which names ${target}")
  endif()
  message(NOTICE "${src}${lineNo}: error: ${what}: ${shown}")
  math(EXPR count "${faults} + 1")
  set(faults ${count} PARENT_SCOPE)
endfunction()

# The folders to read: every top-level folder except hidden ones, build trees and data.
file(GLOB tops LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*")
set(sources "")
foreach(top IN LISTS tops)
  if(NOT IS_DIRECTORY "${ROOT}/${top}" OR top MATCHES "^(\\.|build$|build-)")
    continue()
  endif()
  file(GLOB buildTree "${ROOT}/${top}/CMakeCache.txt" "${ROOT}/${top}/*/CMakeCache.txt")
  if(buildTree)
    continue()
  endif()
  list(FIND HH_NOT_CODE "${top}" notCode)
  if(notCode GREATER_EQUAL 0 OR top STREQUAL "tests")
    # tests/ may include anything, so there is nothing to read there.
    continue()
  endif()
  set(globs "")
  foreach(g IN LISTS HH_SOURCE_GLOBS)
    list(APPEND globs "${ROOT}/${top}/${g}")
  endforeach()
  file(GLOB_RECURSE found RELATIVE "${ROOT}" ${globs})
  list(APPEND sources ${found})
endforeach()
# Files directly in the root belong to no folder either.
foreach(g IN LISTS HH_SOURCE_GLOBS)
  file(GLOB found RELATIVE "${ROOT}" "${ROOT}/${g}")
  list(APPEND sources ${found})
endforeach()
list(SORT sources)

foreach(src IN LISTS sources)
  hh_folder_of("${src}" from)
  if(from STREQUAL "" OR from MATCHES "^\\?")
    string(REGEX REPLACE "^\\?" "" from "${from}")
    if(from STREQUAL "")
      string(REGEX MATCH "^[^/]+" from "${src}")
    endif()
    message(NOTICE "${src}: error: ${from} has no place in the layer order; add it to cmake/CheckLayers.cmake and the README's architecture section")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(STRINGS "${ROOT}/${src}" includes REGEX "^[ \t]*#[ \t]*include[ \t\"<]")
  if(NOT includes)
    continue()
  endif()
  cmake_path(GET src PARENT_PATH srcDir)
  foreach(inc IN LISTS includes)
    if(inc MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(name "${CMAKE_MATCH_1}")
      set(quoted TRUE)
    elseif(inc MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
      set(name "${CMAKE_MATCH_1}")
      set(quoted FALSE)
    else()
      hh_fault("${src}" "${inc}" "the layer check cannot tell what this includes; write the file's name in quotes or angle brackets" "")
      continue()
    endif()
    # A plain name without a folder is a header beside the includer or a system header.
    if(NOT name MATCHES "/")
      continue()
    endif()
    cmake_path(SET fromRoot NORMALIZE "${name}")
    set(target "${fromRoot}")
    if(quoted)
      cmake_path(SET beside NORMALIZE "${srcDir}/${name}")
      # The compiler looks beside the includer first. A name that exists nowhere (yet) still
      # means the includer's folder when it starts with "." or ".." or climbs out of the root.
      if(EXISTS "${ROOT}/${beside}")
        set(target "${beside}")
      elseif(NOT EXISTS "${ROOT}/${fromRoot}" AND (name MATCHES "^\\.\\.?/" OR fromRoot MATCHES "^\\.\\./"))
        set(target "${beside}")
      endif()
    endif()
    if(target MATCHES "^\\.\\./")
      # Outside the source tree: not ours.
      continue()
    endif()
    hh_folder_of("${target}" to)
    if(to STREQUAL "" OR to STREQUAL from)
      continue()
    endif()
    if(to MATCHES "^\\?")
      string(REGEX REPLACE "^\\?" "" to "${to}")
      hh_fault("${src}" "${inc}" "${to} has no place in the layer order, so nothing may include it" "${target}")
      continue()
    endif()
    hh_rule("${from}" "${to}" why)
    if(NOT why STREQUAL "")
      hh_fault("${src}" "${inc}" "${why}" "${target}")
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} layering fault(s); the rules are at the top of cmake/CheckLayers.cmake")
endif()
