vk_library(vk_in_process_swap SOURCES in_process_swap.cc DEPS vk_app)
