vk_library(vk_testing_table SOURCES dbf_builder.cc DEPS GTest::gtest)
