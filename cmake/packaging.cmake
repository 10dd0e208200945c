# Installation of the manual pages and the Debian package.
#
# The programs install themselves (app/, show/) into bin; the manual pages go
# to share/man/man1, compressed as Debian keeps them. Build the package with
#   cmake --build <dir> && cpack --config <dir>/CPackConfig.cmake
# (scripts/package_test.sh does this and proves that it installs and removes cleanly).
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/packaging_windows.cmake)
  return()
endif()

find_program(VK_GZIP gzip REQUIRED)
set(vk_man_pages veskaro.1 veskaro-show.1)
set(vk_man_archives)
foreach(page ${vk_man_pages})
  set(archive ${PROJECT_BINARY_DIR}/man/${page}.gz)
  # -n: no name or time stamp inside, so the same page gives the same bytes.
  add_custom_command(OUTPUT ${archive}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${VK_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/man/${page} > ${archive}
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND vk_man_archives ${archive})
endforeach()
add_custom_target(veskaro-man ALL DEPENDS ${vk_man_archives})
install(FILES ${vk_man_archives} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The package's documents as Debian wants them in /usr/share/doc/veskaro: the
# copyright, and the changelog compressed (a native package: changelog.gz).
# The changelog's latest entry must name this version.
set(vk_changelog ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
file(STRINGS ${vk_changelog} vk_changelog_head LIMIT_COUNT 1)
if(NOT vk_changelog_head MATCHES "^veskaro \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog does not start with version ${PROJECT_VERSION}: "
                      "${vk_changelog_head}")
endif()
set(vk_changelog_archive ${PROJECT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${vk_changelog_archive}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
  COMMAND ${VK_GZIP} -9 -n -c ${vk_changelog} > ${vk_changelog_archive}
  DEPENDS ${vk_changelog}
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(veskaro-doc ALL DEPENDS ${vk_changelog_archive})
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${vk_changelog_archive}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veskaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "veskaro maintainers")
set(CPACK_PACKAGE_CONTACT "veskaro maintainers <maintainers@veskaro.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "exchange the fields KOMU and TRASA in the dBase table zo.dbf")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The long description under the summary; CPack indents it for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "veskaro is a one-shot maintenance tool for one dBase table, zo.dbf with
its memo file zo.dbt. Run in the directory that holds the table, it
exchanges the contents of the fields KOMU and TRASA in every record,
passing them through the field AUTO, which it leaves blank. Errors are
shown in a box on the terminal with the choices Quit, Retry and Default,
and reported in error.log.

veskaro-show prints the structure and the records of a table without
changing it, with the same messages for a missing or damaged table.")

find_program(VK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VK_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  # Without dpkg-dev the library the programs link is named by hand (they
  # carry the C++ runtime they use, vk_program).
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
endif()

include(CPack)
