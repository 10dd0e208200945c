vk_library(vk_fs
  SOURCES file_access.cc file_search.cc file_directory.cc background_job.cc background_flush.cc
          background_read.cc background_write.cc
  DEPS vk_file_name vk_settings vk_platform_files vk_platform_threads)
vk_test(fs_tests
  SOURCES file_search_test.cc background_flush_test.cc background_read_test.cc
  POSIX_SOURCES file_access_test.cc file_sharing_test.cc file_search_posix_test.cc
  DEPS vk_fs vk_testing_files)
