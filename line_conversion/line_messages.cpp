/*
 * Builds printf-style text of any length by measuring it first, then writing it.
 */
#include "line_conversion/line_messages.h"

#include <cstdarg>
#include <cstdio>

namespace quillet {

std::string format_message(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = format_message_list(format, args);
    va_end(args);
    return text;
}

std::string format_message_list(const char* format, va_list args) {
    va_list again;
    // Measuring uses up args, so the writing pass needs its own copy.
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    std::string text;
    if (n > 0) {
        // vsnprintf also writes a zero byte, cut off again afterwards.
        text.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(n));
    }
    va_end(again);
    return text;
}

}  // namespace quillet
