# The Debian package: `cpack --preset deb` after a release build.
set(CPACK_PACKAGE_NAME "quillet")
set(CPACK_PACKAGE_VENDOR "quillet developers")
# example.org is reserved for examples: an address that is valid in form and
# reaches nobody, until the project has a domain of its own.
set(CPACK_PACKAGE_CONTACT "quillet developers <quillet@example.org>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PC-1500 BASIC text to tokenized image converter")
# Wrapped to fit 80 columns with the blank that each line gets in the
# package; an empty line separates paragraphs.
string(STRIP [[
quillet converts a BASIC program for the PC-1500 pocket computer, written as
plain text on a PC, into the tokenized binary image that the machine loads.
It checks each line on the way: line numbers must rise and stay at or below
65279, and no line may be longer than the 255 characters quillet reads.

quillet-list reads such an image back as BASIC text, checking every record,
or dumps every byte of it. Converting the listing with quillet gives the
same image back, byte for byte.

quillet-renum renumbers a program text and every GOTO, GOSUB, THEN and other
line reference in it, changing nothing else of the text, or checks that
every reference leads to a line.

quillet-lsp is a language server: in any editor that speaks the Language
Server Protocol it shows each line as quillet reads it, every line that
quillet would refuse or leave out, references to missing lines and where
keywords run together, and renumbers, renames and lays out a program.
]] CPACK_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}_amd64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "/usr")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "amd64")
# The libraries the programs link against, as dpkg-shlibdeps finds them;
# a fixed list where that tool is missing.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1 (>= 3.0)")
endif()

# The copyright, the changelog and the lintian overrides, the compressed
# pages and documents, the programs stripped of the compiler's notes: see
# cmake/deb_staging.cmake.
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/deb_staging.cmake")
set(CPACK_QUILLET_DEB_DATA "${PROJECT_SOURCE_DIR}/packaging/deb")
set(CPACK_QUILLET_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_QUILLET_STRIP "${CMAKE_STRIP}")

set(CPACK_GENERATOR "DEB")
include(CPack)
