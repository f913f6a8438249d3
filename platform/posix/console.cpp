#include "platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace quillet::platform {

void clear_console() {
    static constexpr char home_and_clear[] = "\x1b[H\x1b[2J";
    int fd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : isatty(STDERR_FILENO) ? STDERR_FILENO : -1;
    if (fd < 0) return;
    // Nothing to be done when the terminal refuses it.
    [[maybe_unused]] ssize_t written = ::write(fd, home_and_clear, sizeof home_and_clear - 1);
}

// Streams here never translate line ends.
void use_binary_standard_streams() {}
void use_binary_standard_input() {}

void prepare_standard_streams(StandardOutput output) {
    std::signal(SIGPIPE, output == StandardOutput::unused ? SIG_IGN : SIG_DFL);
    // A file that would grow past the user's size limit (ulimit -f) fails
    // its write (EFBIG), reported as any failed write is.
    std::signal(SIGXFSZ, SIG_IGN);
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // A closed standard input gets the null device for writing only,
        // and a closed standard output that carries the output gets it for
        // reading only: every read or write fails (EBADF) as on the closed
        // stream, so that nothing is taken for an empty input or a written
        // output, and no file can take its place.
        bool read_only = fd == STDOUT_FILENO && output == StandardOutput::carries;
        // The lowest free descriptor is the closed one.
        if (::open("/dev/null", read_only ? O_RDONLY : O_WRONLY) != fd) return;
    }
}

// A pipe or a socket that nobody reads any more says so when it is polled.
bool reader_gone(std::FILE* stream) {
    int fd = ::fileno(stream);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)))
        return false;
    pollfd state = {fd, POLLOUT, 0};
    return ::poll(&state, 1, 0) == 1 && (state.revents & (POLLERR | POLLHUP)) != 0;
}

}  // namespace quillet::platform
