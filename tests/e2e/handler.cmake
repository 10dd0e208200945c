vk_test(e2e_handler_tests
  SOURCES e2e/handler_log_test.cc e2e/handler_screen_test.cc e2e/terminal_end_test.cc
  DEPS vk_e2e_harness vk_reliability_process vk_testing_table vk_testing_files vk_fs)
