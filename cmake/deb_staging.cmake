# CPack runs this on the staged tree of the Debian package, before it makes
# the package: it adds the copyright, the changelog and the lintian
# overrides, and compresses and strips as the Debian helpers would. A plain
# `cmake --install` never runs it, so an install under a prefix keeps its
# pages plain.
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
set(data "${CPACK_QUILLET_DEB_DATA}")

# The licence in Debian's machine-readable form, taken from LICENSE: its
# copyright line, and its permission text with each line indented by a blank
# and each empty line written as " .".
file(READ "${CPACK_QUILLET_LICENSE}" licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" copyright "${licence}")
set(copyright "${CMAKE_MATCH_1}")
string(FIND "${licence}" "Permission" start)
if(NOT copyright OR start EQUAL -1)
    message(FATAL_ERROR "${CPACK_QUILLET_LICENSE}: no copyright line or no permission text")
endif()
string(SUBSTRING "${licence}" ${start} -1 licence_text)
string(STRIP "${licence_text}" licence_text)
string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REPLACE "\n" "\n " licence_text " ${licence_text}")
configure_file("${data}/copyright.in" "${doc}/copyright" @ONLY NO_SOURCE_PERMISSIONS)

# The changelog must begin with the release being packaged; lintian does not
# compare the two.
file(STRINGS "${data}/changelog" newest_entry LIMIT_COUNT 1)
string(REGEX MATCH "^[^ ]+ \\(([^)]*)\\)" newest_entry "${newest_entry}")
if(NOT CMAKE_MATCH_1 STREQUAL CPACK_PACKAGE_VERSION)
    message(FATAL_ERROR "${data}/changelog: the newest entry is for version "
                        "\"${CMAKE_MATCH_1}\", not for ${CPACK_PACKAGE_VERSION}")
endif()
configure_file("${data}/changelog" "${doc}/changelog" COPYONLY NO_SOURCE_PERMISSIONS)
configure_file("${data}/lintian-overrides"
    "${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME}" COPYONLY NO_SOURCE_PERMISSIONS)

# Every manual page and every document but the copyright compressed with
# gzip -9n: no name and no time stamp inside, so the same files give the
# same package.
find_program(GZIP gzip REQUIRED)
file(GLOB_RECURSE pages "${root}/share/man/*")
file(GLOB documents "${doc}/*")
list(REMOVE_ITEM documents "${doc}/copyright")
foreach(file IN LISTS pages documents)
    execute_process(COMMAND "${GZIP}" -9n "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# CPack's strip leaves the compiler's name and version in .comment; drop
# that and .note, as dh_strip does.
file(GLOB programs "${root}/bin/*")
foreach(program IN LISTS programs)
    execute_process(COMMAND "${CPACK_QUILLET_STRIP}" --remove-section=.comment
                            --remove-section=.note "${program}"
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
