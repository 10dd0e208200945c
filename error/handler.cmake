# The texts of the default handler and the error log, kept apart from the
# console and the table engine so their layout is tested on its own.
vk_library(vk_handler_texts
  SOURCES error_message.cc log_lines.cc
  DEPS vk_error vk_settings vk_platform_host)
vk_test(handler_texts_tests
  SOURCES error_message_test.cc log_lines_test.cc
  DEPS vk_handler_texts)

vk_library(vk_handler
  SOURCES default_handler.cc error_log.cc
  DEPS vk_handler_texts vk_error vk_console vk_table vk_settings vk_fs vk_platform_host
       vk_run_state)
target_compile_definitions(vk_handler PRIVATE VESKARO_VERSION="${PROJECT_VERSION}")
vk_test(handler_tests
  SOURCES default_handler_test.cc error_log_test.cc
  DEPS vk_handler vk_testing_console vk_testing_files vk_testing_table vk_testing_errors)
