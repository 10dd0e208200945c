vk_library(vk_testing_console SOURCES fake_terminal.cc scoped_console.cc DEPS vk_console)
