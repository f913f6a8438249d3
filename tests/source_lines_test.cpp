/*
 * Checks the totals the line loop reports for a whole source text: how it ended, how many records
 * it made and how many lines it left out for want of a number. Each text is read from memory
 * through a fresh reader and line state, so no count carries over between cases. The record bytes
 * themselves are ignored.
 */
#include "line_conversion/source_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/text_reader.h"

namespace quillet {
namespace {

using namespace std::string_literals;

struct Counted {
    LoopEnd end = LoopEnd::input_over;
    std::uint64_t records = 0;
    std::uint64_t unnumbered = 0;
};

// The line loop over `source` read as a file, what it counted as it went.
Counted count_lines(const std::string& source) {
    auto reader = std::make_unique<platform::TextReader>();
    // The view carries its length, so a zero byte does not end the text.
    reader->attach(std::span(reinterpret_cast<const std::uint8_t*>(source.data()), source.size()));
    auto line = std::make_unique<LineState>();
    LoopResult loop = convert_lines(*reader, *line,
                                    records_to([](std::span<const std::uint8_t>) { return true; }));
    return {loop.end, loop.records, loop.unnumbered};
}

TEST(LineLoop, CountsRecordsAndTheLinesLeftOutForWantOfANumber) {
    struct Case {
        const char* behaviour;
        std::string source;
        LoopEnd end;
        std::uint64_t records;
        std::uint64_t unnumbered;
    };
    // Lines numbered 0 enter neither count: of 0, 00 and 10 only the last gives a record. In the
    // refused case, 5 after 10 ends the loop, so B is counted but D is not. The s suffix keeps the
    // text after a leading zero byte.
    const Case cases[] = {
        {"empty and blank lines are no lines", "\n  \t \r\n10 A\n\t\n   ", LoopEnd::input_over, 1,
         0},
        {"statements without a number", "X=1\n10 A\n  REM\n20 B\n", LoopEnd::input_over, 2, 2},
        {"the number 0 is a number", "0 PRINT\n00 END\n10 A\n", LoopEnd::input_over, 1, 0},
        {"a zero byte where the number would be", "\0\n10 A"s, LoopEnd::input_over, 1, 1},
        {"nothing after Ctrl-Z is read", "10 A\nX\x1aY\nZ\n", LoopEnd::input_over, 1, 1},
        {"the lines before a refused one", "10 A\nB\n5 C\nD\n", LoopEnd::line_error, 1, 1},
    };
    for (const Case& c : cases) {
        Counted counted = count_lines(c.source);
        EXPECT_EQ(counted.end, c.end) << c.behaviour;
        EXPECT_EQ(counted.records, c.records) << c.behaviour;
        EXPECT_EQ(counted.unnumbered, c.unnumbered) << c.behaviour;
    }
}

}  // namespace
}  // namespace quillet
