vk_library(vk_platform_host SOURCES posix/posix_host.cc posix/fatal_notice.cc)
vk_test(platform_host_tests SOURCES posix/posix_host_test.cc DEPS vk_platform_host)
