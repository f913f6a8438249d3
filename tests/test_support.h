// Small helpers shared by the unit tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>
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

}  // namespace quillet::test
