vk_library(vk_testing_errors SOURCES scripted_handler.cc DEPS vk_error vk_testing_process GTest::gtest)
vk_library(vk_testing_process SOURCES process_state.cc DEPS vk_table vk_error vk_settings vk_run_state)
