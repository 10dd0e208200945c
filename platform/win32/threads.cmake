vk_library(vk_platform_threads SOURCES win32/quiet_thread.cc)
