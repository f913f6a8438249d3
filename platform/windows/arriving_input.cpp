#include "platform/arriving_input.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <climits>

namespace quillet::platform {

std::size_t read_arrived(std::FILE* stream, char* into, std::size_t count) {
    int fd = ::_fileno(stream);
    if (fd < 0) return std::fread(into, 1, count, stream);
    // A pipe's read returns what has arrived, up to the count.
    int got = ::_read(fd, into, static_cast<unsigned>(std::min<std::size_t>(count, INT_MAX)));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

// A pipe says how many bytes wait in it; one whose writer has gone fails
// the question, and a read of it ends at once. A file is never waited for.
// What else standard input may be (a console) is taken to wait.
bool input_waiting(std::FILE* stream) {
    int fd = ::_fileno(stream);
    if (fd < 0) return true;
    auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) return false;
    switch (::GetFileType(handle)) {
        case FILE_TYPE_PIPE: {
            DWORD available = 0;
            if (!::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr))
                return ::GetLastError() == ERROR_BROKEN_PIPE;
            return available > 0;
        }
        case FILE_TYPE_DISK:
            return true;
        default:
            return false;
    }
}

}  // namespace quillet::platform
