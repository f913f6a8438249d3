// What the page's C++ and its JavaScript share: the parts of a result, the
// number that stands for none, the renumberer's options as the page offers
// them, and the page's words that its scripts complete with a name.
// make_shared_module writes the numbers, each option's name, label and
// placeholder, and the words, with the analysis's kinds and the programs'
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
#include "renumbering/renumbering.h"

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

inline constexpr auto default_start = text_with_number<renumbering::default_start>("", "");
inline constexpr auto default_step = text_with_number<renumbering::default_step>("", "");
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

/// Words of the page that its scripts complete: each %s, in turn, by a
/// name or a number the page knows (a file's name, a button's).
struct PageText {
    std::string_view name;  // the script's name for it
    std::string_view text;
};

inline constexpr PageText page_texts[] = {
    // A result of the editor's text, once the text is edited after it: the
    // action that makes it anew.
    {"stale", "The text changed since this result; %s again."},
    {"convertAction", "Convert"},
    {"renumberAction", "Renumber"},
    {"wholeResult", "The whole result"},
    {"saveText", "Save the text as %s"},
    {"saveListing", "Save the listing as %s"},
    // What the editor holds a file as, beside its name.
    {"byteForByte", "not UTF-8 text, so each byte is one character and it is saved byte for byte."},
    {"byteACharacter", "not UTF-8 text, so each byte is one character."},
    // The first line end is the one the file is saved with.
    {"mixedLineEnds", "Its line ends are mixed; it will be saved with %s throughout."},
    {"lf", "LF"},
    {"crLf", "CR LF"},
    {"cr", "CR"},
    // The table of every byte is made for an image up to a size.
    {"noDump",
     " The table of every byte is not made for an image this large; quillet-list --dump makes it."},
    // An image given where programs are opened or converted.
    {"imageListed", "%s is an image, so it is listed under \"List and check an image\"."},
    {"listingOpened", "The listing is in the editor now, as %s."},
    {"listingNotOpened", "The editor keeps its text."},
    {"toEditor", "Go to the editor"},
    {"askReplace", "The text in the editor was changed and not saved. Open %s in its place?"},
    // Format's outcome.
    {"formatDone", "Laid out %s in the machine's layout. Undo takes it back."},
    {"formatNothing", "The program is already in the machine's layout."},
    {"formatLate", "The text changed while it was being laid out; press Format again."},
    // The work kept in the browser.
    {"restored", "The text of %s is back as you left it; this browser keeps it between visits."},
    {"notKept",
     "This browser does not keep the editor's text between visits (%s): save it before you leave."},
};

}  // namespace quillet::page
