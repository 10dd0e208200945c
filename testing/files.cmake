vk_library(vk_testing_files SOURCES fault_file_system.cc temp_dir.cc foreign_lock.cc DEPS vk_platform_files)
vk_test(testing_files_tests SOURCES fault_file_system_test.cc DEPS vk_testing_files)
