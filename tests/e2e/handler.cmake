vk_test(e2e_handler_tests
  SOURCES e2e/handler_screen_test.cc e2e/terminal_end_test.cc e2e/memo_file_open_test.cc
          e2e/foxpro_memo_test.cc
          e2e/silent_terminal_test.cc
  DEPS vk_e2e_tmux vk_reliability_process vk_testing_table vk_testing_files vk_fs)

vk_test(e2e_file_report_tests SOURCES e2e/file_reports_test.cc
        DEPS vk_e2e_harness vk_testing_table vk_testing_files)
target_compile_definitions(e2e_file_report_tests PRIVATE
                           VK_IO_FAULT_SHIM="$<TARGET_FILE:vk_io_fault_shim>")
add_dependencies(e2e_file_report_tests vk_io_fault_shim)
