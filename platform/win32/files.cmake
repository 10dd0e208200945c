vk_library(vk_platform_files
  SOURCES win32/win32_file_system.cc win32/native_handle.cc)
vk_test(platform_files_tests SOURCES win32/win32_file_system_test.cc
  DEPS vk_platform_files vk_testing_files)
