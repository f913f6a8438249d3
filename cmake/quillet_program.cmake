# quillet_program(NAME CORE core_target SOURCES file... LINKS target...)
#
# One program of the toolkit: its phases as a static library CORE, callable
# without a process (the tests, the fuzz targets and the web page call
# them), built from SOURCES and linking LINKS; the executable NAME, made of
# main.cpp and the core, in the folder where every program lands; the C++
# runtime linked in statically in Release, since loading and relocating the
# shared one would take as long as a typical run; and its install rule, with
# its manual page man/NAME.1.
include(GNUInstallDirs)

function(quillet_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "CORE" "SOURCES;LINKS")
    add_library(${arg_CORE} STATIC ${arg_SOURCES})
    target_link_libraries(${arg_CORE} PUBLIC ${arg_LINKS})
    target_compile_definitions(${arg_CORE} PRIVATE QUILLET_VERSION="${PROJECT_VERSION}")

    add_executable(${name} main.cpp)
    target_link_libraries(${name} PRIVATE ${arg_CORE})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUILLET_PROGRAM_DIR})
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_link_options(${name} PRIVATE
                            $<$<CONFIG:Release>:-static-libstdc++ -static-libgcc>)
    endif()

    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/man/${name}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
