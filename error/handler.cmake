# The texts of the default handler and the error log, kept apart from the
# console and the table engine so their layout is tested on its own.
vk_library(vk_handler_texts
  SOURCES error_message.cc log_lines.cc
  DEPS vk_error vk_settings vk_platform_host)
vk_test(handler_texts_tests
  SOURCES error_message_test.cc log_lines_test.cc
  DEPS vk_handler_texts)
