# vk_library(<name> SOURCES <files...> DEPS <targets...>)
# A static library of one layer; the project root is its include root.
function(vk_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# vk_test(<name> SOURCES <files...> POSIX_SOURCES <files...> DEPS <targets...>)
# One GoogleTest binary, registered test by test with CTest; nothing when
# testing is off, so that the programs build without GoogleTest.
# POSIX_SOURCES hold the cases that need a POSIX system (fork, pipes, ptys,
# signals, the Python oracles, LD_PRELOAD); a Windows build leaves them out,
# and a binary with nothing left is not built.
function(vk_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;POSIX_SOURCES;DEPS" ${ARGN})
  if(NOT WIN32)
    list(APPEND ARG_SOURCES ${ARG_POSIX_SOURCES})
  endif()
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
                       ENVIRONMENT "VK_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
