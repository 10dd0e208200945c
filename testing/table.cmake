vk_library(vk_testing_table SOURCES dbf_builder.cc python_oracle.cc DEPS GTest::gtest)
