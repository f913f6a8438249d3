// The renumbered program, as the places of the text that change: the
// digits of line numbers and references that get new numbers. Every other
// byte stays as it is; whoever writes the program copies it from the text.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "renumbering/renumbering.h"

namespace quillet::renumbering {

/// A number of the renumbered program in place of one of the text: from
/// `offset`, `length` bytes of the text become the digits of `number`.
struct NewNumber {
    std::uint64_t offset = 0;
    std::size_t length = 0;
    std::uint32_t number = 0;
};

/// What the renumbering leaves as written: a reference to a line the
/// program does not have, or a computed target.
using LeftAsWritten = std::function<void(const ReadMark&)>;

/// The new numbers of a program that renumber() took, in the order of the
/// text, read from st.marks from their first; each target left as written
/// is handed to `left` on the way, when one is given.
class NewNumbers {
  public:
    explicit NewNumbers(RenumberingState& st, LeftAsWritten left = {})
        : st_(st), left_(std::move(left)) {
        st_.marks.rewind();
    }
    /// The next one; false after the last.
    bool next(NewNumber& number);

  private:
    RenumberingState& st_;
    LeftAsWritten left_;
    ReadMark read_;
};

/// A number's digits, without a string made for them.
class Decimal {
  public:
    explicit Decimal(std::uint32_t number) {
        end_ = std::to_chars(digits_, digits_ + sizeof digits_, number).ptr;
    }
    operator std::string_view() const {
        return {digits_, static_cast<std::size_t>(end_ - digits_)};
    }

  private:
    char digits_[10];
    char* end_;
};

/// The first `count` bytes of the renumbered program, or all of it when it
/// is shorter; st.marks are read from their start and left there again.
std::string renumbered_start(RenumberingState& st, std::size_t count);

/// True for what a check of the program reports: a reference to a line it
/// does not have, a computed target, and a label no line defines.
bool is_finding(const RenumberingState& st, const ReadMark& read);

}  // namespace quillet::renumbering
