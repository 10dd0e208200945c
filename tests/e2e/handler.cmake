vk_test(e2e_handler_tests
  SOURCES e2e/handler_log_test.cc e2e/handler_screen_test.cc e2e/terminal_end_test.cc
          e2e/silent_terminal_test.cc
  DEPS vk_e2e_tmux vk_reliability_process vk_testing_table vk_testing_files vk_fs)

# A preloaded library that gives zo.dbf a bad spot for the read fault runs; it
# stays outside the sanitizers, which would otherwise have to come first.
add_library(vk_read_fault_shim MODULE e2e/read_fault_shim.cc)
target_compile_options(vk_read_fault_shim PRIVATE -fno-sanitize=all)
target_link_options(vk_read_fault_shim PRIVATE -fno-sanitize=all)
target_link_libraries(vk_read_fault_shim PRIVATE ${CMAKE_DL_LIBS})

vk_test(e2e_file_report_tests SOURCES e2e/file_reports_test.cc
        DEPS vk_e2e_harness vk_testing_table vk_testing_files)
target_compile_definitions(e2e_file_report_tests PRIVATE
                           VK_READ_FAULT_SHIM="$<TARGET_FILE:vk_read_fault_shim>")
add_dependencies(e2e_file_report_tests vk_read_fault_shim)
