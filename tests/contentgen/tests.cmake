# The content generator's checks: unit tests of its parsers plus a full run into a scratch folder
# whose atlases, sounds and manifest are then inspected.
if(TARGET hh_contentgen_lib)
  add_executable(contentgen_tests ${CMAKE_SOURCE_DIR}/tests/contentgen/ContentgenTest.cpp ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp)
  target_link_libraries(contentgen_tests PRIVATE hh_contentgen_lib GTest::gtest)
  target_compile_definitions(contentgen_tests PRIVATE
    HH_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    HH_CONTENTGEN_EXE="$<TARGET_FILE:hh_contentgen>"
    HH_CONTENTGEN_SCRATCH="${CMAKE_BINARY_DIR}/contentgen_test_out")
  add_dependencies(contentgen_tests hh_contentgen)
  # One process, so the suite's single generation run is shared by all of its cases.
  add_test(NAME contentgen_tests COMMAND contentgen_tests)
  set_tests_properties(contentgen_tests PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 300)
endif()
