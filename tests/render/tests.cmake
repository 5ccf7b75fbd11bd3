# The screenshot tests again, on a real X server (Xvfb) instead of SDL's dummy video driver.
find_program(HH_XVFB_RUN xvfb-run)
if(HH_XVFB_RUN)
  add_test(NAME render_screenshot_xvfb
           COMMAND ${HH_XVFB_RUN} -a -s "-screen 0 1280x720x24"
                   env SDL_VIDEODRIVER=x11 $<TARGET_FILE:platform_tests> --gtest_filter=RenderScreenshot.*)
  set_tests_properties(render_screenshot_xvfb PROPERTIES
                       ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp"
                       TIMEOUT 120)
endif()
