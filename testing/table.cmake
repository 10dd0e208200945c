vk_library(vk_testing_table SOURCES dbf_builder.cc python_oracle.cc
           DEPS vk_testing_files GTest::gtest)
vk_library(vk_testing_area SOURCES table_fixture.cc
           DEPS vk_table vk_testing_process vk_testing_files GTest::gtest)
