vk_library(vk_platform_terminal
  SOURCES win32/win32_console.cc win32/console_records.cc DEPS vk_platform_files)
vk_test(platform_terminal_tests SOURCES win32/console_records_test.cc DEPS vk_platform_terminal)
