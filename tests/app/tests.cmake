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

# Broken content fails loudly: a headless run without its content exits 1 before it plays.
add_test(NAME app_headless_missing_content
         COMMAND sh -c "HOPHEIST_CONTENT_DIR=/nonexistent \"$0\" --headless --frames 30 --data-dir \"$1\"; test $? -eq 1"
                 $<TARGET_FILE:hopheist> ${CMAKE_CURRENT_BINARY_DIR}/missing-content-data)
