// A program compiled for the web page has no terminal: its messages are
// gathered in memory and drawn by the page, so there is nothing to clear and
// no stream that could change a byte.
#include "platform/console.h"

namespace quillet::platform {

void clear_console() {}
void use_binary_standard_streams() {}
void use_binary_standard_input() {}
void prepare_standard_streams(StandardOutput) {}
bool reader_gone(std::FILE*) {
    return false;
}

}  // namespace quillet::platform
