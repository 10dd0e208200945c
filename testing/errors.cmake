vk_library(vk_testing_errors SOURCES scripted_handler.cc DEPS vk_error GTest::gtest)
