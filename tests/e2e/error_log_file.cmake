vk_test(e2e_error_log_file_tests SOURCES e2e/error_log_file_test.cc
        DEPS vk_e2e_harness vk_testing_files)
