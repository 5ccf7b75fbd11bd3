# Network messages: short fuzz runs of the decoder (clang's libFuzzer, built by its own script).
find_program(HH_NET_CLANGXX clang++)
if(HH_NET_CLANGXX)
  add_test(NAME net_fuzz
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/fuzz/run.sh ${CMAKE_CURRENT_BINARY_DIR}/net_fuzz -max_total_time=5)
  set_tests_properties(net_fuzz PROPERTIES TIMEOUT 600 ENVIRONMENT "HH_FUZZ_CXX=${HH_NET_CLANGXX}")
else()
  message(STATUS "clang++ not found: network message fuzz run skipped")
endif()
