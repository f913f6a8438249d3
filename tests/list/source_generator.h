// A seeded generator of BASIC-like source lines that lean on every rule of
// the tokenizer: keywords run together and in any case, names holding
// keywords, strings open and closed, the three forms of REM, bytes 0x80 to
// 0xFF (token codes among them), blanks or none, and lines up to the longest
// the converter reads.
#pragma once

#include <cstdint>
#include <string>

namespace quillet::list::test {

class SourceGenerator {
  public:
    explicit SourceGenerator(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}

    /// The statement text of one line (no line number, no line end), at most
    /// `max_length` characters.
    std::string statement(std::size_t max_length);

    /// A number below n.
    std::size_t below(std::size_t n);

  private:
    std::string piece();
    std::string keyword();
    std::string name();
    std::string string_constant(bool closed);
    std::string remark();
    std::string high_bytes();
    std::string blanks();
    std::string mixed_case(std::string text);

    std::uint64_t state_;
};

}  // namespace quillet::list::test
