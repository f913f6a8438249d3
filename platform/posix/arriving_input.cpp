#include "platform/arriving_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace quillet::platform {

std::size_t read_arrived(std::FILE* stream, char* into, std::size_t count) {
    int fd = ::fileno(stream);
    if (fd < 0) return std::fread(into, 1, count, stream);
    for (;;) {
        ssize_t got = ::read(fd, into, count);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return 0;
    }
}

// A file or the end of a pipe polls as ready, as does a descriptor that
// failed: a read of any of them returns at once.
bool input_waiting(std::FILE* stream) {
    int fd = ::fileno(stream);
    if (fd < 0) return true;
    pollfd state = {fd, POLLIN, 0};
    return ::poll(&state, 1, 0) == 1;
}

}  // namespace quillet::platform
