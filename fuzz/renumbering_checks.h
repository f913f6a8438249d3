// What the renumbering fuzz targets hold a renumbering to, however it is
// run: any bytes as a program, with options taken from the first byte. The
// renumbering must refuse exactly what quillet refuses (and otherwise only
// new numbers that do not fit); when it renumbers, quillet must convert its
// result to the image of the original with every line number and reference
// mapped, as the tests' own reference finder works it out from the image,
// and a second run with the same options must change nothing (unless a
// reference to a missing line names a number that a line got, which the
// second run then finds).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "line_conversion/source_lines.h"
#include "platform/text_reader.h"
#include "reference/image_references.h"

namespace quillet::fuzz {

/// A program and the options it is renumbered with.
struct RenumberingInput {
    oracle::Renumbering how;
    bool marked = false;  // the program comes behind a byte-order mark
    std::string source;
};

/// How a renumbering ended: status 0 with the renumbered program in `out`,
/// 1 refused, with why in `err`, or another status of quillet-renum's.
struct Renumbered {
    int status = 0;
    std::string out;
    std::string err;
};

/// The program and the options that the bytes of a fuzz input make, at
/// least one byte of them.
inline RenumberingInput renumbering_input(const std::uint8_t* data, std::size_t size) {
    // Each choice with --to numbers its part from --from, or from the first
    // line, upwards, so that a second run with it finds the same lines.
    static const oracle::Renumbering choices[] = {
        {10, 10, 0},   {1, 1, 0},          {1000, 7, 0},    {65000, 100, 0}, {300, 5, 100},
        {5, 60000, 0}, {100, 1, 100, 300}, {1, 1, 0, 1000}, {2, 3, 0, 20}};
    RenumberingInput input;
    input.how = choices[data[0] % std::size(choices)];
    // Some sources come behind a byte-order mark, which must stay in front.
    input.marked = data[0] / std::size(choices) % 2 == 1;
    // Bytes that an image would read as the first of a token code are kept
    // out of the source: outside a string the reference finder of the
    // tests, which reads images, could not tell them from a keyword.
    if (input.marked) input.source = "\xEF\xBB\xBF";
    for (std::size_t k = 1; k < size; ++k)
        input.source += static_cast<char>(data[k] >= 0xE6 ? data[k] & 0x7F : data[k]);
    return input;
}

/// The records quillet makes of `source`, or false when it refuses it.
inline bool convert(const std::string& source, std::vector<oracle::Record>& records) {
    auto reader = std::make_unique<platform::TextReader>();
    reader->attach(std::span(reinterpret_cast<const std::uint8_t*>(source.data()), source.size()));
    records.clear();
    if (reader->starts_as_utf16()) return false;
    auto line = std::make_unique<LineState>();
    LoopResult loop =
        convert_lines(*reader, *line, records_to([&](std::span<const std::uint8_t> record) {
            records.emplace_back(record.begin(), record.end());
            return true;
        }));
    return loop.end == LoopEnd::input_over;
}

inline std::string hex(const std::vector<oracle::Record>& records) {
    std::string text;
    char pair[4];
    for (const auto& r : records) {
        for (std::uint8_t b : r) {
            std::snprintf(pair, sizeof pair, "%02X ", b);
            text += pair;
        }
        text += "\n";
    }
    return text;
}

/// Holds `renumber(source, how)`, which renumbers a text with the options
/// `how`, to the rules above, on the program and the options of a fuzz
/// input.
template <typename Renumber>
void check_renumbering(const std::uint8_t* data, std::size_t size, Renumber&& renumber) {
    if (size == 0) return;
    const RenumberingInput input = renumbering_input(data, size);
    std::vector<oracle::Record> original;
    bool converts = convert(input.source, original);
    Renumbered run = renumber(input.source, input.how);
    if (!converts) {
        FUZZ_CHECK(run.status == 1 && run.out.empty(), "quillet refuses it, the renumbering gave " +
                                                           std::to_string(run.status) + ": " +
                                                           run.err);
        return;
    }
    if (run.status == 1) {
        FUZZ_CHECK(run.out.empty() && (run.err.find(" would ") != std::string::npos ||
                                       run.err.find("keeps its number") != std::string::npos),
                   "quillet converts it, the renumbering refused: " + run.err);
        return;
    }
    FUZZ_CHECK(run.status == 0, "status " + std::to_string(run.status) + ": " + run.err);
    FUZZ_CHECK(!input.marked || run.out.rfind("\xEF\xBB\xBF", 0) == 0,
               "the byte-order mark is gone");
    std::vector<oracle::Record> renumbered;
    FUZZ_CHECK(convert(run.out, renumbered), "quillet refuses the renumbered text");
    std::vector<oracle::Record> mapped = oracle::mapped_records(original, input.how);
    FUZZ_CHECK(renumbered == mapped, "renumbered\n" + hex(renumbered) + "mapped\n" + hex(mapped));
    if (oracle::missing_line_gets_found(original, input.how)) return;
    Renumbered again = renumber(run.out, input.how);
    FUZZ_CHECK(again.status == 0 && again.out == run.out, "a second run changed the text");
}

}  // namespace quillet::fuzz
