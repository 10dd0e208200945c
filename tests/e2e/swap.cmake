vk_test(e2e_swap_tests SOURCES e2e/swap_test.cc e2e/switches_test.cc e2e/options_test.cc
        e2e/memo_readers_test.cc
        DEPS vk_e2e_harness vk_testing_table vk_testing_files)
target_compile_definitions(e2e_swap_tests PRIVATE VESKARO_VERSION="${PROJECT_VERSION}")
