# JSON for the language server's protocol layer, and nothing else: Debian's
# header-only nlohmann-json, as the target quillet_json. A cross build's
# toolchain searches only its own root, so the package is found on the
# build machine, and only its own headers are put in reach: the build
# machine's other headers would stand before the target system's.
find_package(nlohmann_json 3 QUIET)
if(NOT nlohmann_json_FOUND)
    find_package(nlohmann_json 3 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
endif()
add_library(quillet_json INTERFACE)
if(CMAKE_CROSSCOMPILING)
    get_target_property(json_headers nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
    file(COPY ${json_headers}/nlohmann DESTINATION ${PROJECT_BINARY_DIR}/json_headers)
    target_include_directories(quillet_json SYSTEM INTERFACE ${PROJECT_BINARY_DIR}/json_headers)
else()
    target_link_libraries(quillet_json INTERFACE nlohmann_json::nlohmann_json)
endif()
