# Reliability: hostile tables (the fuzzer's case and its corpus), injected file
# faults, kills in the middle of a run, a second run on a held table, a memory
# limit, standard streams closed at start, and flushes and closes that fail
# at the end of a run.

vk_test(reliability_corpus_tests SOURCES reliability/fuzz_corpus_test.cc
        DEPS vk_swap_fuzz_case vk_testing_files vk_testing_table)
target_compile_definitions(reliability_corpus_tests PRIVATE
                           VK_FUZZ_CORPUS="${PROJECT_SOURCE_DIR}/fuzz/corpus")
vk_library(vk_reliability_process SOURCES reliability/long_table.cc
           reliability/memo_text.cc reliability/stop_line.cc
           reliability/test_support.cc DEPS vk_e2e_harness vk_testing_table)

# Injected file faults, run in process over the system's file layer.
vk_test(reliability_fault_tests SOURCES reliability/fault_injection_test.cc reliability/joined_write_test.cc
                reliability/stop_report_fault_test.cc
        DEPS vk_in_process_swap vk_reliability_process vk_testing_files vk_testing_errors
             vk_testing_table)

if(WIN32)
  return()  # the rest starts the tool as a process and stops or limits it: POSIX only
endif()

vk_test(reliability_process_tests
        SOURCES reliability/standard_streams_test.cc reliability/crash_consistency_test.cc
                reliability/stop_signal_test.cc reliability/unread_output_test.cc
        DEPS vk_reliability_process vk_e2e_tmux vk_testing_files)

vk_test(reliability_run_tests
        SOURCES reliability/second_run_test.cc reliability/memory_limit_test.cc
        DEPS vk_reliability_process vk_testing_files vk_fs)

vk_test(reliability_hostile_tests SOURCES reliability/hostile_tables_test.cc
        DEPS vk_reliability_process vk_testing_files)

vk_test(reliability_stop_report_tests SOURCES reliability/stop_report_test.cc
        DEPS vk_reliability_process vk_e2e_tmux vk_testing_files)
target_compile_definitions(reliability_stop_report_tests PRIVATE
                           VK_IO_FAULT_SHIM="$<TARGET_FILE:vk_io_fault_shim>")
add_dependencies(reliability_stop_report_tests vk_io_fault_shim)

vk_test(reliability_end_of_run_tests SOURCES reliability/end_of_run_faults_test.cc
        DEPS vk_reliability_process vk_testing_files vk_fs)
target_compile_definitions(reliability_end_of_run_tests PRIVATE
                           VK_IO_FAULT_SHIM="$<TARGET_FILE:vk_io_fault_shim>")
add_dependencies(reliability_end_of_run_tests vk_io_fault_shim)
