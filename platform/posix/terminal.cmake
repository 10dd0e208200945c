vk_library(vk_platform_terminal
  SOURCES posix/posix_terminal.cc posix/key_decoder.cc posix/ansi_output.cc)
vk_test(platform_terminal_tests
  SOURCES posix/key_decoder_test.cc posix/ansi_output_test.cc posix/posix_terminal_test.cc
  DEPS vk_platform_terminal)
