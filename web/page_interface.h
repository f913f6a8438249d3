// What the page's C++ and its JavaScript share: the parts of a result, the
// number that stands for none, and the renumberer's options as the page
// offers them. make_shared_module writes the numbers, and each option's
// name, label and placeholder, with the analysis's kinds and the programs'
// exit statuses, into the module the page's scripts import, so that none of
// it is typed a second time; what is wrong with an option the C++ says
// itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "line_conversion/image_format.h"
#include "line_conversion/line_messages.h"
#include "quillet-renum/renum_state.h"

namespace quillet::page {

/// The parts of a call's result, by the numbers the worker asks for them
/// with.
enum class Part : std::uint8_t {
    messages,  // what the program wrote as messages
    name,      // the image's name, or the listing's
    bytes,     // the image, the listing or the dump, or what the call packed
    outcome,   // how a conversion ended, packed
};

/// A packed number that is not there.
inline constexpr std::uint32_t no_number = 0xFFFFFFFF;

/// The renumberer's options, in the order of the boxes on the page and of
/// the values the worker hands over.
enum class RenumOption : std::uint8_t { start, step, from, to };

/// One option as the page offers it: a box named for it, and quillet-renum's
/// option "--" and its name.
struct RenumOptionText {
    RenumOption option;
    std::string_view name;
    std::string_view label;        // the box's label
    std::string_view placeholder;  // what an empty box stands for
    std::string_view wrong;        // what is wrong with a value quillet-renum refuses
};

namespace texts {

inline constexpr auto default_start = text_with_number<renum::default_start>("", "");
inline constexpr auto default_step = text_with_number<renum::default_step>("", "");
inline constexpr auto bad_start =
    text_with_number<max_line_number>("the first new number is a whole number from 1 to ", "");
inline constexpr auto bad_step =
    text_with_number<max_line_number>("the step is a whole number from 1 to ", "");
inline constexpr auto bad_from = text_with_number<max_line_number>(
    "the first line to renumber is a whole number from 1 to ", "");
inline constexpr auto bad_to =
    text_with_number<max_line_number>("the last line to renumber is a whole number from 1 to ", "");

template <std::size_t size>
constexpr std::string_view view(const std::array<char, size>& text) {
    return {text.data(), size - 1};
}

}  // namespace texts

inline constexpr RenumOptionText renum_options[] = {
    {RenumOption::start, "start", "First new number", texts::view(texts::default_start),
     texts::view(texts::bad_start)},
    {RenumOption::step, "step", "Step", texts::view(texts::default_step),
     texts::view(texts::bad_step)},
    {RenumOption::from, "from", "From line (the lines before it keep their numbers)", "the first",
     texts::view(texts::bad_from)},
    {RenumOption::to, "to", "To line (the lines after it keep their numbers)", "the last",
     texts::view(texts::bad_to)},
};

constexpr bool each_option_once_in_order() {
    std::size_t at = 0;
    for (const RenumOptionText& text : renum_options) {
        if (static_cast<std::size_t>(text.option) != at++) return false;
    }
    return at == static_cast<std::size_t>(RenumOption::to) + 1;
}
static_assert(each_option_once_in_order(), "a text for every option, in the order of the enum");

constexpr const RenumOptionText& option_text(RenumOption option) {
    return renum_options[static_cast<std::size_t>(option)];
}

/// What is wrong with TO against FROM.
inline constexpr std::string_view to_below_from = "the last line to renumber is below the first";

}  // namespace quillet::page
