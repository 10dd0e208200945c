vk_test(e2e_memo_reader_tests SOURCES e2e/memo_readers_test.cc
        DEPS vk_e2e_harness vk_testing_table vk_testing_files)
