vk_library(vk_error SOURCES proc_chain.cc DEPS vk_settings vk_run_state)
