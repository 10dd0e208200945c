vk_library(vk_platform_files
  SOURCES posix/posix_file_system.cc posix/native_file_system.cc posix/errno_to_win32.cc
          posix/ofd_lock.cc posix/held_locks.cc posix/share_modes.cc)
vk_test(platform_files_tests
  SOURCES posix/errno_to_win32_test.cc posix/held_locks_test.cc posix/posix_file_system_test.cc
  DEPS vk_platform_files vk_testing_files)
