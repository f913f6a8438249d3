# Cross build of Windows console programs (64-bit) on Debian with mingw-w64:
#   cmake --preset windows
# The C library and the C++ runtime are linked in statically, so each .exe
# runs on its own, under Wine as well, without any DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_target x86_64-w64-mingw32)
# The POSIX thread model: GoogleTest needs std::mutex, which the win32 model of
# GCC 12 lacks. Its thread library is linked in statically like the rest.
find_program(CMAKE_C_COMPILER NAMES ${mingw_target}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${mingw_target}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${mingw_target}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs are run under Wine when it is there, through a script that
# starts a program again when Wine failed to start it.
find_program(QUILLET_WINE NAMES wine wine64)
if(QUILLET_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR /bin/sh ${CMAKE_CURRENT_LIST_DIR}/run_under_wine.sh
        ${QUILLET_WINE})
endif()
