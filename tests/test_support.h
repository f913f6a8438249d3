// Small helpers shared by the unit tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::test {

using Bytes = std::vector<std::uint8_t>;

/// "F0 97 22" -> {0xF0, 0x97, 0x22}
inline Bytes hex(const std::string& text) {
    Bytes bytes;
    for (std::size_t k = 0; k + 1 < text.size() + 1;) {
        while (k < text.size() && text[k] == ' ') ++k;
        if (k >= text.size()) break;
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(k, 2), nullptr, 16)));
        k += 2;
    }
    return bytes;
}

inline Bytes bytes_of(std::span<const std::uint8_t> s) {
    return Bytes(s.begin(), s.end());
}

/// Bytes as text that shows every byte: "\x0D" for one that is not
/// printable, and for the backslash.
inline std::string printable(std::string_view text) {
    std::string out;
    char hex[8];
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace quillet::test
