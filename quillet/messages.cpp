/*
 * Writes printf-style messages by passing the variable arguments on to vfprintf as a va_list.
 */
#include "quillet/messages.h"

#include <cstdarg>

namespace quillet {

void say(std::FILE* dest, const char* format, ...) {
    if (dest == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(dest, format, args);
    va_end(args);
}

}  // namespace quillet
