# The Windows build ships as a ZIP: veskaro.exe, veskaro-show.exe, the README
# and the copyright at its top, with no folder around them, so that a user
# unpacks it into the folder of zo.dbf and runs the tool there. Make it with
#   cpack -G ZIP --config <dir>/CPackConfig.cmake
# (scripts/windows_zip_test.sh does this and checks what is inside).
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . RENAME README.txt)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright DESTINATION . RENAME copyright.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME veskaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "veskaro maintainers")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)

include(CPack)
