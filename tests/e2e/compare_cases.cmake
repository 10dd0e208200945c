# The cases that scripts/windows_compare.py runs through this build's veskaro
# and a Windows build's veskaro.exe, written by a program of this build.
add_executable(write_compare_cases e2e/compare_cases.cc)
target_link_libraries(write_compare_cases PRIVATE vk_testing_table)
