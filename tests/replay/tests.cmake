# Replay files: what the reader allocates for forged sizes (a binary of its own, since it replaces
# operator new), and short fuzz runs of the reader (clang).
set(HH_REPLAY_TESTS ${CMAKE_CURRENT_LIST_DIR})

add_executable(replay_alloc_tests ${HH_REPLAY_TESTS}/AllocationTest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/TestMain.cpp)
target_link_libraries(replay_alloc_tests PRIVATE hh_game GTest::gtest)
# Its operator new hands out malloc memory and its operator delete frees it: a pair g++ cannot see.
target_compile_options(replay_alloc_tests PRIVATE -Wno-mismatched-new-delete)
gtest_discover_tests(replay_alloc_tests DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")

# The fuzz target needs clang's libFuzzer, so its own script builds it, not this build.
find_program(HH_CLANGXX clang++)
if(HH_CLANGXX)
  add_test(NAME replay_fuzz
    COMMAND ${HH_REPLAY_TESTS}/fuzz/run.sh ${CMAKE_CURRENT_BINARY_DIR}/replay_fuzz -max_total_time=5)
  set_tests_properties(replay_fuzz PROPERTIES TIMEOUT 600 ENVIRONMENT "HH_FUZZ_CXX=${HH_CLANGXX}")
else()
  message(STATUS "clang++ not found: replay fuzz run skipped")
endif()
