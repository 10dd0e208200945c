vk_library(vk_error
  SOURCES error.cc proc_chain.cc launch.cc raise.cc arguments.cc fatal.cc held_writes.cc
  DEPS vk_settings vk_run_state vk_fs vk_value vk_texts vk_platform_host)
vk_test(error_tests
  SOURCES launch_test.cc raise_test.cc arguments_test.cc proc_chain_test.cc
  POSIX_SOURCES fatal_test.cc
  DEPS vk_error vk_testing_errors)
