# Converts the example program in a scratch directory and shows the
# converter's messages and the image it wrote, byte by byte; then lists the
# image as text again with quillet-list.
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
get_filename_component(name "${SOURCE}" NAME)
get_filename_component(stem "${SOURCE}" NAME_WE)
file(COPY "${SOURCE}" DESTINATION "${WORKDIR}")

execute_process(COMMAND "${QUILLET}" "${name}"
                WORKING_DIRECTORY "${WORKDIR}"
                RESULT_VARIABLE status
                OUTPUT_VARIABLE out
                ERROR_VARIABLE messages)
message("${messages}exit status ${status}\n")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the conversion failed")
endif()

string(TOUPPER "${stem}.img" image_name)
set(image "${WORKDIR}/${image_name}")
file(READ "${image}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
message("${image} (${size} bytes):")
set(offset 0)
while(offset LESS size)
    math(EXPR start "${offset} * 2")
    string(SUBSTRING "${hex}" ${start} 32 row)
    string(REGEX REPLACE "(..)" "\\1 " row "${row}")
    string(TOUPPER "${row}" row)
    math(EXPR label "${offset}" OUTPUT_FORMAT HEXADECIMAL)
    message("  ${label}\t${row}")
    math(EXPR offset "${offset} + 16")
endwhile()

execute_process(COMMAND "${QUILLET_LIST}" "${image_name}"
                WORKING_DIRECTORY "${WORKDIR}"
                RESULT_VARIABLE status
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE messages)
message("\nquillet-list ${image_name}:\n${listing}${messages}exit status ${status}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the listing failed")
endif()
