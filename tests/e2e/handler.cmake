vk_test(e2e_handler_tests
  SOURCES e2e/handler_log_test.cc e2e/handler_screen_test.cc
  DEPS vk_e2e_tmux vk_testing_table vk_testing_files vk_fs)
