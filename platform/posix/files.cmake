vk_library(vk_platform_files
  SOURCES posix/posix_file_system.cc posix/native_file_system.cc posix/errno_to_win32.cc
          posix/ofd_lock.cc posix/held_locks.cc posix/share_modes.cc)
# 64-bit file offsets on every target, for everything built on the file layer:
# a 32-bit off_t would cut lock ranges and positions past 2 GiB, and the
# kernel refuses open-file-description locks through the 32-bit fcntl.
target_compile_definitions(vk_platform_files PUBLIC _FILE_OFFSET_BITS=64)
vk_test(platform_files_tests
  SOURCES posix/errno_to_win32_test.cc posix/held_locks_test.cc posix/posix_file_system_test.cc
  DEPS vk_platform_files vk_testing_files)
