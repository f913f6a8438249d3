# Packs the extension in STAGE for TARGET, with PROGRAMS in its bin/, as VSIX:
#   cmake -DSTAGE=... -DTARGET=linux-x64 -DPROGRAMS=a|b -DVSIX=... -DNODE=... -P pack_extension.cmake
file(REMOVE_RECURSE ${STAGE}/bin)
file(MAKE_DIRECTORY ${STAGE}/bin)
string(REPLACE | \; PROGRAMS "${PROGRAMS}")
foreach(program IN LISTS PROGRAMS)
    file(COPY ${program} DESTINATION ${STAGE}/bin
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
endforeach()
# The script is bundled, so the packages need not be listed (--no-dependencies).
execute_process(
    COMMAND ${NODE} ${STAGE}/node_modules/@vscode/vsce/vsce package --target ${TARGET}
            --no-dependencies --allow-missing-repository --out ${VSIX}
    WORKING_DIRECTORY ${STAGE}
    INPUT_FILE /dev/null
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "vsce could not pack the ${TARGET} extension")
endif()
