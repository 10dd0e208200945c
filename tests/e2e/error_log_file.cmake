vk_test(e2e_error_log_file_tests SOURCES e2e/error_log_file_test.cc
        DEPS vk_e2e_harness vk_testing_files)
target_compile_definitions(e2e_error_log_file_tests PRIVATE
                           VK_IO_FAULT_SHIM="$<TARGET_FILE:vk_io_fault_shim>")
add_dependencies(e2e_error_log_file_tests vk_io_fault_shim)
