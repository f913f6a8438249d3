#include "platform/console.h"

#include <fcntl.h>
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

void prepare_standard_streams() {
    std::signal(SIGPIPE, SIG_IGN);
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is the closed one.
        if (::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd) return;
    }
}

}  // namespace quillet::platform
