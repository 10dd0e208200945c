# The Windows build ships as a ZIP: veskaro.exe, veskaro-show.exe, the README
# written for Windows users and the licence at its top, with no folder around
# them, so that a user unpacks it into the folder of zo.dbf and runs the tool
# there; the sample table in a folder of its own, to try the tool on. Make it with
#   cpack -G ZIP --config <dir>/CPackConfig.cmake
# (scripts/windows_zip_test.sh does this and checks what is inside).
#
# The text files get CR LF line ends, as Windows editors expect; the sources
# keep LF like every other file of the tree.
set(vk_zip_texts ${PROJECT_BINARY_DIR}/zip)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/README.txt ${vk_zip_texts}/README.txt
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${vk_zip_texts}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${vk_zip_texts}/README.txt ${vk_zip_texts}/LICENSE.txt DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/sample/zo.dbf ${PROJECT_SOURCE_DIR}/sample/zo.dbt
        DESTINATION sample)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME veskaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the veskaro authors")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)

include(CPack)
