# vk_library(<name> SOURCES <files...> DEPS <targets...>)
# A static library of one layer; the project root is its include root.
function(vk_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# vk_program(<name> <sources...> DEPS <targets...>)
# A program the project ships, installed into bin. Starting a program here
# goes mostly into relocating the shared C++ runtime, so a shipped program
# carries the runtime's parts it uses instead (a Windows build is linked
# wholly static by its toolchain). A sanitizer build keeps the shared runtime
# the sanitizers hook.
function(vk_program name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  if(NOT WIN32 AND NOT VK_SANITIZE)
    target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# vk_test(<name> SOURCES <files...> POSIX_SOURCES <files...>
#         POSIX_TESTS <Suite.Test...> DEPS <targets...>)
# One GoogleTest binary, registered test by test with CTest; nothing when
# testing is off, so that the programs build without GoogleTest.
# POSIX_SOURCES hold the cases that need a POSIX system (fork, pipes, ptys,
# signals, the Python oracles, LD_PRELOAD); a Windows build leaves them out,
# and a binary with nothing left is not built. POSIX_TESTS name single cases
# of the other sources that a Windows build does not register (each with its
# reason beside the list).
function(vk_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;POSIX_SOURCES;POSIX_TESTS;DEPS" ${ARGN})
  set(filter "")
  if(NOT WIN32)
    list(APPEND ARG_SOURCES ${ARG_POSIX_SOURCES})
  elseif(ARG_POSIX_TESTS)
    list(JOIN ARG_POSIX_TESTS ":" left_out)
    set(filter TEST_FILTER "-${left_out}")
  endif()
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} ${filter} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
                       ENVIRONMENT "VK_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
