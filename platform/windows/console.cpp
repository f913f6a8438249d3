// The Windows console is cleared through its own services: a console is not
// a terminal that reads control sequences, and a redirected stream must never
// receive any.
#include "platform/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace quillet::platform {

namespace {

// The handle when it is a console screen; otherwise null.
HANDLE console_screen(DWORD which) {
    HANDLE handle = ::GetStdHandle(which);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
    return ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}

}  // namespace

void clear_console() {
    HANDLE screen = console_screen(STD_OUTPUT_HANDLE);
    if (screen == nullptr) screen = console_screen(STD_ERROR_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (screen == nullptr || !::GetConsoleScreenBufferInfo(screen, &info)) return;
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    COORD home = {0, 0};
    DWORD done = 0;
    // Nothing to be done when the console refuses it.
    ::FillConsoleOutputCharacterA(screen, ' ', cells, home, &done);
    ::FillConsoleOutputAttribute(screen, info.wAttributes, cells, home, &done);
    ::SetConsoleCursorPosition(screen, home);
}

// The C library's text mode would write CR LF for every line feed of a
// message; the messages are to be the same bytes as on every other system.
void use_binary_standard_streams() {
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

// In text mode the C library would drop carriage returns and stop at Ctrl-Z.
void use_binary_standard_input() {
    ::_setmode(::_fileno(stdin), _O_BINARY);
}

// There is no SIGPIPE to ignore or to restore: a write to a pipe nobody
// reads fails like any other write.
void prepare_standard_streams(StandardOutput) {}

// A write to a pipe fails only when nobody reads it any more. The C library
// need not say EPIPE then: under Wine it says EINVAL, of the system's
// ERROR_PIPE_NOT_CONNECTED, and Windows itself gives ERROR_NO_DATA or
// ERROR_BROKEN_PIPE. So the kind of stream tells, not errno.
bool reader_gone(std::FILE* stream) {
    int fd = ::_fileno(stream);
    HANDLE handle = fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    return handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_PIPE;
}

}  // namespace quillet::platform
