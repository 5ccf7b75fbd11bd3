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
endif()

# Computer players finish a round on every map (the rotation covers all four in four rounds)
# within three simulated minutes, for twenty seeds.
foreach(seed RANGE 1 20)
  add_test(NAME app_headless_rounds_seed_${seed}
           COMMAND $<TARGET_FILE:hopheist> --headless --seed ${seed} --players 4 --humans 0 --rounds 4
                   --round-limit 180 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/rounds-data-${seed})
  set_tests_properties(app_headless_rounds_seed_${seed} PROPERTIES TIMEOUT 600)
endforeach()

# The command line of the real executable: scripted input reaching the game scene, flag values
# out of range, and SIGINT/SIGTERM ending a run cleanly.
foreach(check input flags signals)
  add_test(NAME app_commandline_${check}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/commandline.sh $<TARGET_FILE:hopheist>
                   ${CMAKE_CURRENT_BINARY_DIR}/commandline-${check} ${check})
  set_tests_properties(app_commandline_${check} PROPERTIES TIMEOUT 600
                       ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endforeach()
if(HH_XVFB_RUN)
  add_test(NAME app_commandline_windowed
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/commandline.sh $<TARGET_FILE:hopheist>
                   ${CMAKE_CURRENT_BINARY_DIR}/commandline-windowed windowed)
  # X11 and D-Bus client libraries keep a few allocations until exit; the leak check is for our code.
  set_tests_properties(app_commandline_windowed PROPERTIES TIMEOUT 300 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()
