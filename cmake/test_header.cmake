# quillet_precompile_gtest(target...)
#
# In a debug build the test programs share one precompiled GoogleTest:
# reading its headers is most of what a short test file costs to compile.
# The header is made by a target of its own that defines no macro, so that
# every test target may use it whatever macros it defines (a precompiled
# header is refused where a macro defined when it was made is defined
# otherwise). An optimised build goes without: there GCC 12 reports false
# overflows in standard library code that a test inlines from a precompiled
# header, and none where the test includes the headers itself.
function(quillet_precompile_gtest)
    if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
        return()
    endif()
    if(NOT TARGET quillet_gtest_header)
        set(source ${PROJECT_BINARY_DIR}/gtest_header.cpp)
        file(CONFIGURE OUTPUT ${source} CONTENT "// Only makes the precompiled GoogleTest header.\n")
        add_library(quillet_gtest_header OBJECT ${source})
        target_link_libraries(quillet_gtest_header PRIVATE GTest::gtest)
        target_precompile_headers(quillet_gtest_header PRIVATE <gtest/gtest.h>)
    endif()
    foreach(target IN LISTS ARGN)
        target_precompile_headers(${target} REUSE_FROM quillet_gtest_header)
    endforeach()
endfunction()
