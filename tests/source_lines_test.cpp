/*
 * Runs the line loop over short sources held in memory and checks how it ended and how many lines
 * it counted as records or as lines without a number. Each test is a table of cases:
 * expect_counted passes every source through count_lines, which sets up a new reader and line
 * state, and compares the three results with the row. No state passes from one case to the next,
 * so rows can be added or moved freely.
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
    // The size goes along with the pointer, so zero bytes inside the source reach the reader like
    // any others.
    reader->attach(std::span(reinterpret_cast<const std::uint8_t*>(source.data()), source.size()));
    auto line = std::make_unique<LineState>();
    // The sink ignores the record's bytes and always answers true, so these tests say nothing
    // about what a record holds.
    LoopResult loop = convert_lines(*reader, *line,
                                    records_to([](std::span<const std::uint8_t>) { return true; }));
    return {loop.end, loop.records, loop.unnumbered};
}

struct Case {
    const char* behaviour;
    // A literal with a zero byte inside needs the s suffix, or the string would end before that
    // byte.
    std::string source;
    LoopEnd end;
    std::uint64_t records;
    std::uint64_t unnumbered;
};

template <std::size_t n>
void expect_counted(const Case (&cases)[n]) {
    for (const Case& c : cases) {
        Counted counted = count_lines(c.source);
        // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
        EXPECT_EQ(counted.end, c.end) << c.behaviour;
        EXPECT_EQ(counted.records, c.records) << c.behaviour;
        EXPECT_EQ(counted.unnumbered, c.unnumbered) << c.behaviour;
    }
}

TEST(LineLoop, CountsRecordsAndTheLinesLeftOutForWantOfANumber) {
    // In the last row 10 A gives a record and B counts as unnumbered; 5 C, coming after 10, ends
    // the loop with line_error, so D is not counted and both totals stay 1.
    const Case cases[] = {
        {"empty and blank lines are no lines", "\n  \t \r\n10 A\n\t\n   ", LoopEnd::input_over, 1,
         0},
        {"statements without a number", "X=1\n10 A\n  REM\n20 B\n", LoopEnd::input_over, 2, 2},
        {"the number 0 is a number", "0 PRINT\n00 END\n10 A\n", LoopEnd::input_over, 1, 0},
        {"a zero byte where the number would be", "\0\n10 A"s, LoopEnd::input_over, 1, 1},
        {"nothing after Ctrl-Z is read", "10 A\nX\x1aY\nZ\n", LoopEnd::input_over, 1, 1},
        {"the lines before a refused one", "10 A\nB\n5 C\nD\n", LoopEnd::line_error, 1, 1},
    };
    expect_counted(cases);
}

// A line longer than one read that holds a zero byte, with no line number
// before the first one, is skipped whatever its length, as one line; any
// other long line is refused. The pieces of a skipped line are never taken
// for lines of their own.
TEST(LineLoop, SkipsZeroPaddingOfAnyLength) {
    using std::string;
    // The lengths lie around a read of 255 characters. After 255 zero bytes, "30 C" would open the
    // second read, and taking it for a line would make two records instead of one. After 254
    // spaces, the first read ends on the first 0 of "0005", so the 5 is found only in the next.
    const Case cases[] = {
        {"padding of 256 bytes", "10 A\n" + string(256, '\0'), LoopEnd::input_over, 1, 1},
        {"padding on a last line without its line end is part of that numbered line",
         "10 A" + string(300, '\0'), LoopEnd::line_error, 0, 0},
        {"padding, then more lines", "10 A\n" + string(5000, '\0') + "\n20 B\n",
         LoopEnd::input_over, 2, 1},
        {"a piece of padding that reads like a line",
         string(255, '\0') + "30 C" + string(300, '\0') + "\n40 D\n", LoopEnd::input_over, 1, 1},
        {"letters, then a zero byte past the first read",
         string(300, 'X') + '\0' + string(300, 'X') + "\r\n10 A\n", LoopEnd::input_over, 1, 1},
        {"indented padding", "  \t" + string(400, '\0') + "\n10 A\n", LoopEnd::input_over, 1, 1},
        {"padding after the number 0: a line numbered 0", "00" + string(300, '\0') + "\n10 A\n",
         LoopEnd::input_over, 1, 0},
        {"no zero byte: refused", "10 A\n" + string(300, 'X') + "\n20 B\n", LoopEnd::line_error, 1,
         0},
        {"a number before the first zero byte: refused", "10 A\n20" + string(300, '\0') + "\n",
         LoopEnd::line_error, 1, 0},
        {"a number past the first read, before the zeros: refused",
         string(300, ' ') + "10" + string(300, '\0') + "\n", LoopEnd::line_error, 0, 0},
        {"leading zeros past the first read, then a number: refused",
         string(254, ' ') + "0005" + string(300, '\0') + "\n", LoopEnd::line_error, 0, 0},
        {"padding read to a Ctrl-Z", "10 A\n" + string(300, '\0') + "\x1a" + "20 B\n",
         LoopEnd::input_over, 1, 1},
    };
    expect_counted(cases);
}

}  // namespace
}  // namespace quillet
