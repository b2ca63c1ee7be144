# Release, installation and packaging: the manual page and the documents
# filled from the project's version and the changelog, what `cmake --install`
# puts where, and the package `cpack` writes for the build's system
# (Linux: rngcmp_<version>_<arch>.deb; Windows: rngcmp-<version>-win64.zip).
include(GNUInstallDirs)

set(RNGCMP_MAINTAINER "The rngcmp developers <rngcmp@example.org>")
set(rngcmp_changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
set(rngcmp_documents ${PROJECT_BINARY_DIR}/doc)

# The release date is the date of the changelog's entry for this version, so
# a version cannot be given without its entry and the manual page shows the
# month it was released, not the month it was built. The entry starts
#   rngcmp (1.1.0) unstable; urgency=medium
# and ends with the signature
#    -- Name <address>  Thu, 24 Dec 2026 08:00:00 +0000
# Read here, not configured: CMake runs again when either changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rngcmp_changelog}
                                                               ${PROJECT_SOURCE_DIR}/LICENSE)
file(STRINGS ${rngcmp_changelog} rngcmp_changelog_lines)
list(GET rngcmp_changelog_lines 0 rngcmp_changelog_title)
if(NOT rngcmp_changelog_title MATCHES "^rngcmp \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog must begin with the entry of rngcmp ${PROJECT_VERSION}, "
                      "not '${rngcmp_changelog_title}'")
endif()
foreach(line IN LISTS rngcmp_changelog_lines)
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], [0-9]+ ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(rngcmp_release_month_abbreviation ${CMAKE_MATCH_1})
    set(rngcmp_release_year ${CMAKE_MATCH_2})
    break()
  endif()
endforeach()
set(rngcmp_months January February March April May June July August September October
                  November December)
foreach(month IN LISTS rngcmp_months)
  string(SUBSTRING ${month} 0 3 abbreviation)
  if(abbreviation STREQUAL "${rngcmp_release_month_abbreviation}")
    set(RNGCMP_RELEASE_MONTH "${month} ${rngcmp_release_year}")
  endif()
endforeach()
if(NOT RNGCMP_RELEASE_MONTH)
  message(FATAL_ERROR "packaging/changelog: no signature line with a date in the first entry")
endif()

# The manual page, e.g. `man build/program/doc/rngcmp.1`.
configure_file(${PROJECT_SOURCE_DIR}/doc/rngcmp.1.in ${rngcmp_documents}/rngcmp.1 @ONLY)

# The copyright file in Debian's machine-readable format, its licence text
# taken from LICENSE: each line indented by one blank, empty lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE rngcmp_licence)
string(FIND "${rngcmp_licence}" "Permission is hereby granted" rngcmp_permission)
string(SUBSTRING "${rngcmp_licence}" ${rngcmp_permission} -1 rngcmp_licence)
string(STRIP "${rngcmp_licence}" rngcmp_licence)
string(REPLACE "\n\n" "\n.\n" rngcmp_licence "${rngcmp_licence}")
string(REPLACE "\n" "\n " rngcmp_licence " ${rngcmp_licence}")
file(WRITE ${rngcmp_documents}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: rngcmp\n"
     "Comment: rngcmp is free software under the MIT License (Expat is its\n"
     " name in this format); the text is also in the sources' LICENSE file.\n"
     "\n"
     "Files: *\n"
     "Copyright: 2026 The rngcmp developers\n"
     "License: Expat\n"
     "${rngcmp_licence}\n")

if(WIN32)
  # Windows: one folder holding the program beside its README and licence,
  # unpacked from the ZIP and run from there (or put on PATH).
  install(TARGETS rngcmp RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
else()
  install(TARGETS rngcmp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(UNIX)
  # The manual page and the changelog installed compressed, as man and the
  # Debian policy expect: gzip -9 without a name or time stamp, so the same
  # sources give the same bytes.
  find_program(RNGCMP_GZIP gzip REQUIRED)
  foreach(source IN ITEMS ${rngcmp_documents}/rngcmp.1 ${rngcmp_changelog})
    get_filename_component(name ${source} NAME)
    execute_process(COMMAND ${RNGCMP_GZIP} -9 -n -c ${source}
                    OUTPUT_FILE ${rngcmp_documents}/${name}.gz
                    RESULT_VARIABLE failure)
    if(failure)
      message(FATAL_ERROR "gzip ${source}: ${failure}")
    endif()
  endforeach()

  install(FILES ${rngcmp_documents}/rngcmp.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${rngcmp_documents}/copyright ${rngcmp_documents}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME rngcmp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${RNGCMP_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "rngcmp is an interactive console program that draws numbers from one of four\n"
    "pseudo-random number generators in a timed loop and reports the largest and\n"
    "smallest number drawn, the generator's final state and the seconds taken:\n"
    "a 32-bit multiplicative congruential generator and three versions of the\n"
    "minimal standard Lehmer generator (integer arithmetic with a double or a\n"
    "single result, and double-precision arithmetic). Every number it prints is\n"
    "defined to the last bit on every machine. From the command line (rngcmp run,\n"
    "rngcmp compare) it repeats timed runs and reports their statistics, also as\n"
    "text, CSV, JSON, Markdown or SVG.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# `cpack --config CPackSourceConfig.cmake`: the sources without builds or VCS.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git" "/build/" "/CMakeUserPresets\\.json$")

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR DEB)
  # rngcmp_1.1.0_amd64.deb, the architecture from dpkg.
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION math)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Depends from the libraries the binary needs, by dpkg-shlibdeps.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
elseif(WIN32)
  # rngcmp-1.1.0-win64.zip, its one top folder named the same.
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME rngcmp-${PROJECT_VERSION}-win64)
  else()
    set(CPACK_PACKAGE_FILE_NAME rngcmp-${PROJECT_VERSION}-win32)
  endif()
endif()

include(CPack)
