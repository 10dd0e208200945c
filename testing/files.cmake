vk_library(vk_testing_files SOURCES fault_file_system.cc temp_dir.cc DEPS vk_platform_files)
# Another program's POSIX record lock, held by a forked child: POSIX tests only.
if(NOT WIN32)
  target_sources(vk_testing_files PRIVATE foreign_lock.cc)
endif()
vk_test(testing_files_tests SOURCES fault_file_system_test.cc DEPS vk_testing_files)
