find_package(Threads REQUIRED)
vk_library(vk_platform_threads SOURCES posix/quiet_thread.cc DEPS Threads::Threads)
vk_test(platform_threads_tests SOURCES posix/quiet_thread_test.cc DEPS vk_platform_threads)
