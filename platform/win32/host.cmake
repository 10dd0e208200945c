vk_library(vk_platform_host
  SOURCES win32/win32_host.cc win32/windows_version.cc win32/fatal_notice.cc
  DEPS vk_platform_files user32)
vk_test(platform_host_tests SOURCES win32/win32_host_test.cc DEPS vk_platform_host)
