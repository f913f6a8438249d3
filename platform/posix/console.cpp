#include <unistd.h>

#include "platform/console.h"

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

}  // namespace quillet::platform
