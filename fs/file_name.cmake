vk_library(vk_file_name SOURCES file_name.cc DEPS vk_settings)
vk_test(file_name_tests SOURCES file_name_test.cc DEPS vk_file_name)
