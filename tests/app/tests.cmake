# Runs of the real executable: a headless session, and a windowed one under Xvfb that must
# write its screenshot.
add_test(NAME app_headless_frames
         COMMAND $<TARGET_FILE:hopheist> --headless --seed 3 --frames 600 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app-data)
set_tests_properties(app_headless_frames PROPERTIES TIMEOUT 300)

find_program(HH_XVFB_RUN xvfb-run)
if(HH_XVFB_RUN)
  add_test(NAME app_screenshot_under_xvfb
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/screenshot.sh $<TARGET_FILE:hopheist> ${CMAKE_CURRENT_BINARY_DIR}/app-shot)
  # X11 and D-Bus client libraries keep a few allocations until exit; the leak check is for our code.
  set_tests_properties(app_screenshot_under_xvfb PROPERTIES TIMEOUT 300 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  add_test(NAME app_fault_screen_under_xvfb
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/fault-screen.sh $<TARGET_FILE:hopheist> ${CMAKE_CURRENT_BINARY_DIR}/app-fault)
  set_tests_properties(app_fault_screen_under_xvfb PROPERTIES TIMEOUT 300 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()

# Computer players finish a round on every map (the rotation covers all its maps in as many
# rounds) within 200 simulated seconds, for twenty seeds. Rounds are fights now: shots, blasts
# and respawns add a few seconds to a race, and the party-round target is none above 200.
file(READ ${CMAKE_SOURCE_DIR}/content/maps/rotation.json HH_ROTATION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/maps/rotation.json)
string(REGEX MATCH "\"maps\"[ \t\r\n]*:[ \t\r\n]*\\[[^]]*\\]" HH_ROTATION_LIST "${HH_ROTATION}")
string(REGEX MATCHALL "\"Maps/[^\"]+\"" HH_ROTATION_MAPS "${HH_ROTATION_LIST}")
list(LENGTH HH_ROTATION_MAPS HH_MAP_COUNT)
if(HH_MAP_COUNT LESS 1)
  message(FATAL_ERROR "content/maps/rotation.json: no maps found in the rotation's \"maps\" list")
endif()
foreach(seed RANGE 1 20)
  add_test(NAME app_headless_rounds_seed_${seed}
           COMMAND $<TARGET_FILE:hopheist> --headless --seed ${seed} --players 4 --humans 0 --rounds ${HH_MAP_COUNT}
                   --round-limit 200 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/rounds-data-${seed})
  set_tests_properties(app_headless_rounds_seed_${seed} PROPERTIES TIMEOUT 600)
endforeach()

# The command line of the real executable: scripted input reaching the game scene, flag values
# out of range, SIGINT/SIGTERM ending a run cleanly, and a data directory that keeps nothing.
foreach(check input flags signals prefs)
  add_test(NAME app_commandline_${check}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/commandline.sh $<TARGET_FILE:hopheist>
                   ${CMAKE_CURRENT_BINARY_DIR}/commandline-${check} ${check})
  set_tests_properties(app_commandline_${check} PROPERTIES TIMEOUT 600
                       ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endforeach()
# A human's fight through the real game: kills earn camouflage under the weapon's name, and the
# counts survive a restart.
add_test(NAME app_fight_flow
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/fight-flow.sh $<TARGET_FILE:hopheist> ${CMAKE_CURRENT_BINARY_DIR}/fight-flow)
set_tests_properties(app_fight_flow PROPERTIES TIMEOUT 600)

if(HH_XVFB_RUN)
  add_test(NAME app_commandline_windowed
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/commandline.sh $<TARGET_FILE:hopheist>
                   ${CMAKE_CURRENT_BINARY_DIR}/commandline-windowed windowed)
  # X11 and D-Bus client libraries keep a few allocations until exit; the leak check is for our code.
  set_tests_properties(app_commandline_windowed PROPERTIES TIMEOUT 300 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()

if(HH_XVFB_RUN)
  add_test(NAME app_character_shots_under_xvfb
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/character-shots.sh $<TARGET_FILE:hopheist> ${CMAKE_CURRENT_BINARY_DIR}/character-shots)
  set_tests_properties(app_character_shots_under_xvfb PROPERTIES TIMEOUT 300 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()

# The mix recorded with --audio-out: music in the menu and the race, silence when stored muted,
# and no clipping over a whole race of computer players.
add_executable(wavcheck ${CMAKE_CURRENT_SOURCE_DIR}/app/WavCheck.cpp)
foreach(check menu race muted rounds)
  add_test(NAME app_audio_out_${check}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/audio-out.sh $<TARGET_FILE:hopheist> $<TARGET_FILE:wavcheck>
                   ${CMAKE_CURRENT_BINARY_DIR}/audio-out-${check} ${check})
  set_tests_properties(app_audio_out_${check} PROPERTIES TIMEOUT 600)
endforeach()
if(HH_XVFB_RUN)
  add_test(NAME app_audio_out_windowed
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/audio-out.sh $<TARGET_FILE:hopheist> $<TARGET_FILE:wavcheck>
                   ${CMAKE_CURRENT_BINARY_DIR}/audio-out-windowed windowed)
  # X11 and D-Bus client libraries keep a few allocations until exit; the leak check is for our code.
  set_tests_properties(app_audio_out_windowed PROPERTIES TIMEOUT 300 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()

# The how-to-play panel of a new player's first match, through scripted keys.
add_test(NAME app_tutorial_first_match
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/tutorial.sh $<TARGET_FILE:hopheist> ${CMAKE_CURRENT_BINARY_DIR}/tutorial)
set_tests_properties(app_tutorial_first_match PROPERTIES TIMEOUT 300)

# Broken content fails loudly: a headless run without its content exits 1 before it plays.
add_test(NAME app_headless_missing_content
         COMMAND sh -c "HOPHEIST_CONTENT_DIR=/nonexistent \"$0\" --headless --frames 30 --data-dir \"$1\"; test $? -eq 1"
                 $<TARGET_FILE:hopheist> ${CMAKE_CURRENT_BINARY_DIR}/missing-content-data)

# Each way a map can be broken: its line names it, and the headless run exits 1.
set(HH_BROKEN_MAPS
    "no_map_component|s/{\"type\": \"Map\", \"startPlayers\": \"Start\", \"waypointManager\": \"Waypoints\", \"endTransport\": \"Getaway\"[^}]*}/{\"type\": \"MobileAdsManager\"}/|no Map component on its root"
    "unknown_component_on_root|s/\"type\": \"Map\", \"startPlayers\"/\"type\": \"Mapp\", \"startPlayers\"/|an unknown component type on its root"
    "no_start_sequence|s/\"startPlayers\": \"Start\", //|no start sequence"
    "no_waypoint_manager|s/\"waypointManager\": \"Waypoints\", //|no waypoint manager"
    "no_getaway|s/, \"endTransport\": \"Getaway\"//|no getaway"
    "no_map_object|s/\"mapObj\": \"Maps\\/Docks\",//|no map template (mapObj)")
foreach(case IN LISTS HH_BROKEN_MAPS)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 edit)
  list(GET parts 2 why)
  add_test(NAME app_headless_broken_map_${name}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/broken-map.sh $<TARGET_FILE:hopheist> ${CMAKE_BINARY_DIR}/content
                   ${CMAKE_CURRENT_BINARY_DIR}/broken-map-${name} "${edit}" "${why}")
endforeach()

# The time trial from the command line: two headless computer runs on one data directory, the
# records listing, the ghost picture, view-ghost and the flags that do not fit together.
add_test(NAME app_time_trial
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/timetrial.sh $<TARGET_FILE:hopheist> ${CMAKE_CURRENT_BINARY_DIR}/time-trial)
set_tests_properties(app_time_trial PROPERTIES TIMEOUT 600 ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")

# A new player's way through the menus, by input scripts: into a match with keys and with a
# controller, choices acting on release and Cancel aborting them, choices read by the next
# start, the coin screen after a one-human match, an unlock bought with 100 coins, settings
# changed with keys and read back by the next start, and characters chosen (one and two humans,
# a locked one refused) and kept across a restart, a two-player match after a time trial, the time trial's map screen: a map chosen
# and raced, Back on either screen, and its record's ghost watched without changing the stored
# character (offered only while the stored run loads), and a key rebound in the controls panel
# that player 1 uses after a restart, and the pause panel's Menu asking before it leaves, and a tour of every screen that logs no
# error line.
# The mouse alone: from the title through the character screen (clicks on a tile and an arrow)
# and the how-to-play panel to a whole match, through the map screen into a time trial, and
# through the Online screens: a name typed on the on-screen keys, then the host's lobby.
foreach(check match trial online)
  add_test(NAME app_mouse_${check}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/mouse-flow.sh $<TARGET_FILE:hopheist>
                   ${CMAKE_CURRENT_BINARY_DIR}/mouse-${check} ${check})
  set_tests_properties(app_mouse_${check} PROPERTIES TIMEOUT 600 ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endforeach()
foreach(check flow release choices trial-then-two coins unlock settings characters maps ghost rebind leave quiet)
  add_test(NAME app_menu_${check}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/menu-flow.sh $<TARGET_FILE:hopheist>
                   ${CMAKE_CURRENT_BINARY_DIR}/menu-${check} ${check})
  set_tests_properties(app_menu_${check} PROPERTIES TIMEOUT 600 ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endforeach()

# The accessibility options through the real executable: set by keys and by the mouse in their
# panel, a slower time trial that keeps no record, and stored values the game cannot read.
add_test(NAME app_accessibility_keys
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/accessibility.sh $<TARGET_FILE:hopheist>
                 ${CMAKE_CURRENT_BINARY_DIR}/accessibility-keys keys)
set_tests_properties(app_accessibility_keys PROPERTIES TIMEOUT 600 ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
if(HH_XVFB_RUN)
  add_test(NAME app_accessibility_mouse_under_xvfb
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/accessibility.sh $<TARGET_FILE:hopheist>
                   ${CMAKE_CURRENT_BINARY_DIR}/accessibility-mouse mouse)
  # X11 and D-Bus client libraries keep a few allocations until exit; the leak check is for our code.
  set_tests_properties(app_accessibility_mouse_under_xvfb PROPERTIES TIMEOUT 300 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;SDL_AUDIODRIVER=dummy")
endif()

# Twenty computer-only rounds with items: every effect an item asks the pool for exists, every
# weapon that kills has its log icon, every thrown charge and knife knows its thrower, and boxes
# hand out items in every round.
add_test(NAME app_headless_item_rounds
         COMMAND $<TARGET_FILE:hopheist> --headless --seed 7 --players 4 --humans 0 --rounds 20
                 --round-limit 300 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/item-rounds-data)
set_tests_properties(app_headless_item_rounds PROPERTIES TIMEOUT 900
  FAIL_REGULAR_EXPRESSION "Pool key not found;No log icon;We have a null player;We didn't get player id;has no held object;content faults;[0-9]+ faults;items 0\n")

# Headless round lines recorded before drawing learnt to interpolate: they must not move.
foreach(seed 1 7 42)
  add_test(NAME app_headless_rounds_unchanged_seed_${seed}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/rounds-unchanged.sh $<TARGET_FILE:hopheist> ${seed}
                   ${CMAKE_CURRENT_SOURCE_DIR}/app/expected/rounds-seed-${seed}.txt
                   ${CMAKE_CURRENT_BINARY_DIR}/rounds-unchanged-${seed})
  set_tests_properties(app_headless_rounds_unchanged_seed_${seed} PROPERTIES TIMEOUT 600
                       ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endforeach()
if(HH_XVFB_RUN)
  # F12 screenshots and the window coming back at its stored size.
  add_test(NAME app_desktop_under_xvfb
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/desktop.sh $<TARGET_FILE:hopheist> ${CMAKE_CURRENT_BINARY_DIR}/app-desktop)
  # X11 and D-Bus client libraries keep a few allocations until exit; the leak check is for our code.
  set_tests_properties(app_desktop_under_xvfb PROPERTIES TIMEOUT 300 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()

# Installed into a temporary prefix, the game starts from there and its desktop files validate.
add_test(NAME app_install_into_prefix
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/install.sh ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/app-install)
set_tests_properties(app_install_into_prefix PROPERTIES TIMEOUT 300)

# Two controllers claim two humans in the order pressed; an unplug mid-race pauses until the
# controller is back.
add_test(NAME app_controllers_claim_and_unplug
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/pads.sh $<TARGET_FILE:hopheist> ${CMAKE_CURRENT_BINARY_DIR}/pads)
set_tests_properties(app_controllers_claim_and_unplug PROPERTIES TIMEOUT 300)

if(HH_XVFB_RUN)
  # The same game at any frame rate: the computer's time trial at frame limits 30, 60 and 144 and a
  # scripted human's race at 30 and 144, in windows under Xvfb, stand where the same runs stand
  # headless after the same game frames.
  add_test(NAME app_frames_same_at_any_rate
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/frames.sh $<TARGET_FILE:hopheist> ${CMAKE_CURRENT_BINARY_DIR}/frames)
  # X11 and D-Bus client libraries keep a few allocations until exit; the leak check is for our code.
  set_tests_properties(app_frames_same_at_any_rate PROPERTIES TIMEOUT 300 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()

# Runs written as video files (--video-out), read back with ffprobe: both containers, the default
# size, a whole round beside its recorded mix, refused sizes and paths, a full disk, the progress
# line on a terminal, and a windowed run.
foreach(check mp4 webm hd rounds errors terminal)
  add_test(NAME app_video_out_${check}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/video-out.sh $<TARGET_FILE:hopheist> ${CMAKE_CURRENT_BINARY_DIR}/video-out-${check} ${check})
  set_tests_properties(app_video_out_${check} PROPERTIES TIMEOUT 600)
endforeach()
if(HH_XVFB_RUN)
  add_test(NAME app_video_out_windowed
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/video-out.sh $<TARGET_FILE:hopheist> ${CMAKE_CURRENT_BINARY_DIR}/video-out-windowed windowed)
  # X11 and D-Bus client libraries keep a few allocations until exit; the leak check is for our code.
  set_tests_properties(app_video_out_windowed PROPERTIES TIMEOUT 300 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()

# What a finished match and the ready-up tell the player: the coin total stays on the end panel
# once its rows have faded, and a click on the ready-up's on-screen buttons readies that player.
add_test(NAME app_outcomes_total
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/outcomes.sh $<TARGET_FILE:hopheist> ${CMAKE_CURRENT_BINARY_DIR}/outcomes-total total)
set_tests_properties(app_outcomes_total PROPERTIES TIMEOUT 600 ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
if(HH_XVFB_RUN)
  add_test(NAME app_outcomes_click_under_xvfb
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/outcomes.sh $<TARGET_FILE:hopheist> ${CMAKE_CURRENT_BINARY_DIR}/outcomes-click click)
  # X11 and D-Bus client libraries keep a few allocations until exit; the leak check is for our code.
  set_tests_properties(app_outcomes_click_under_xvfb PROPERTIES TIMEOUT 300 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;SDL_AUDIODRIVER=dummy")
endif()

# Replays of the real executable: recorded runs play again line for line and hash for hash
# (every map, time trials, two scripted humans), bad files are refused, a kill mid-recording
# leaves the older replays whole, and a window records its match and plays it back.
foreach(check rounds trials humans refused killed)
  add_test(NAME app_replay_${check}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/replay.sh $<TARGET_FILE:hopheist> ${CMAKE_CURRENT_BINARY_DIR}/replay-${check} ${check})
  set_tests_properties(app_replay_${check} PROPERTIES TIMEOUT 600)
endforeach()
if(HH_XVFB_RUN)
  add_test(NAME app_replay_windowed
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/replay.sh $<TARGET_FILE:hopheist> ${CMAKE_CURRENT_BINARY_DIR}/replay-windowed windowed)
  # X11 and D-Bus client libraries keep a few allocations until exit; the leak check is for our code.
  set_tests_properties(app_replay_windowed PROPERTIES TIMEOUT 300 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()

# Watching replays by scripts through the real executable: the viewer's keys and a controller,
# a replay whose hashes disagree (asked once, watched on or left),
# the Replays screen (keep, delete after asking, a damaged entry, the empty list), a finished
# match's Watch replay through to Export video, the instant replay leaving rounds and replays
# as they are, and replay FILE --video-out read back with ffprobe.
foreach(check controls mismatch screen flow instant video)
  add_test(NAME app_viewer_${check}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/viewer.sh $<TARGET_FILE:hopheist> ${CMAKE_CURRENT_BINARY_DIR}/viewer-${check} ${check})
  set_tests_properties(app_viewer_${check} PROPERTIES TIMEOUT 600 ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endforeach()

# Online matches between real processes on 127.0.0.1: the same rounds on every machine, over a
# bad link too; a join or the host killed; another version refused; junk at the host's port;
# a machine out of step, found again by each machine's replay.
add_executable(netflood ${CMAKE_CURRENT_SOURCE_DIR}/app/NetFlood.cpp)
target_link_libraries(netflood PRIVATE hh_game)
foreach(check plain scripted netsim killjoin killhost version flood desync)
  add_test(NAME app_online_${check}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/online.sh $<TARGET_FILE:hopheist> $<TARGET_FILE:netflood>
                   ${CMAKE_CURRENT_BINARY_DIR}/online-${check} ${check})
  set_tests_properties(app_online_${check} PROPERTIES TIMEOUT 300)
endforeach()

if(HH_XVFB_RUN)
  # The Online screens through two windowed games on the loopback interface: a whole match
  # started from the lobby (found on the local-network list, one human each and two computers,
  # the joiner quitting mid-race and the host's match finishing without it), a join from the list
  # and back out of the lobby, by an address typed on the keyboard, and by the on-screen keyboard
  # with a controller alone, each reaching the host's lobby and getting ready; a joiner of another
  # version refused with the host's version on its screen; a typed address nobody hosts at says so.
  foreach(check match lan typed pad refused unreachable)
    add_test(NAME app_online_menu_${check}
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/online-menu.sh $<TARGET_FILE:hopheist>
                     ${CMAKE_CURRENT_BINARY_DIR}/online-menu-${check} ${check})
    # X11 and D-Bus client libraries keep a few allocations until exit; the leak check is for our code.
    set_tests_properties(app_online_menu_${check} PROPERTIES TIMEOUT 300 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endforeach()
endif()

# The longest tests start first, so a machine with few cores does not end on one of them alone
# (a fresh build folder has no timings of its own to order by).
foreach(t app_online_menu_match app_replay_windowed app_viewer_controls app_online_menu_pad app_frames_same_at_any_rate
          app_commandline_windowed app_online_netsim app_viewer_screen)
  if(TEST ${t})
    set_tests_properties(${t} PROPERTIES COST 100)
  endif()
endforeach()
