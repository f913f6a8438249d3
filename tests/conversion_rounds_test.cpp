#include "quillet/conversion_rounds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "line_conversion/line_framing.h"
#include "list/source_generator.h"
#include "scratch_stream.h"

namespace quillet {
namespace {

using namespace std::string_literals;

// What a conversion came to: the records handed on, one after another, in
// pieces of the sizes the output was given, and how the loop ended.
struct Converted {
    LoopEnd end = LoopEnd::input_over;
    std::string records;
    std::vector<std::size_t> pieces;
    std::string message;  // for the refused line
    std::uint64_t record_count = 0;
    std::uint64_t unnumbered = 0;

    bool operator==(const Converted&) const = default;
    friend void PrintTo(const Converted& c, std::ostream* os) {
        *os << "end " << static_cast<int>(c.end) << ", " << c.record_count << " records ("
            << c.records.size() << " bytes in " << c.pieces.size() << " pieces), " << c.unnumbered
            << " unnumbered, " << c.message;
    }
};

// Takes what the loop hands on into a Converted.
struct Taker {
    Converted c;
    bool operator()(std::span<const std::uint8_t> r) {
        c.records.append(r.begin(), r.end());
        c.pieces.push_back(r.size());
        return true;
    }
};

Converted converted(const LoopResult& loop, Converted taken) {
    taken.end = loop.end;
    taken.message = loop.end == LoopEnd::line_error ? line_error_message(loop.failed) : "";
    taken.record_count = loop.records;
    taken.unnumbered = loop.unnumbered;
    return taken;
}

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

Converted on_one_thread(const std::string& source) {
    platform::TextReader reader;
    reader.attach(bytes_of(source));
    LineState line;
    Taker taker;
    LoopResult loop = convert_lines(reader, line, records_to(std::ref(taker)));
    return converted(loop, taker.c);
}

// The rounds over `source` read from a stream, as quillet reads a file, or
// from memory.
Converted in_rounds(const std::string& source, RoundPlan plan, bool from_stream) {
    platform::TextReader reader;
    std::FILE* stream = nullptr;
    if (from_stream) {
        stream = test::scratch_stream();
        std::fwrite(source.data(), 1, source.size(), stream);
        std::rewind(stream);
        reader.attach(stream);
    } else {
        reader.attach(bytes_of(source));
    }
    LineState line;
    Taker taker;
    LoopResult loop = convert_in_rounds(reader, line, std::ref(taker), plan);
    if (stream != nullptr) std::fclose(stream);
    return converted(loop, taker.c);
}

const char* const line_ends[] = {"\n", "\r\n", "\r"};

// A program of numbered lines, with blank and unnumbered ones among them,
// and at one place something that ends the loop or that reads otherwise:
// a number not above the one before, one above the range, a zero byte, a
// line or a record too long, zero padding longer than some rounds, a
// Ctrl-Z with lines after it, or nothing.
std::string program(std::mt19937& rng, list::test::SourceGenerator& statements) {
    std::string source = rng() % 4 == 0 ? "\xEF\xBB\xBF" : "";
    const char* end = line_ends[rng() % 3];  // mostly one kind of line end, as editors write
    std::size_t lines = 100 + rng() % 400;
    std::size_t fault_at = rng() % lines;
    unsigned fault = rng() % 9;
    unsigned number = 0;
    for (std::size_t k = 0; k < lines; ++k) {
        if (rng() % 50 == 0) end = line_ends[rng() % 3];
        if (rng() % 10 == 0) {
            source += rng() % 2 == 0 ? "" : "  \t";
        } else if (rng() % 20 == 0) {
            source += "X=" + std::to_string(k);
        } else {
            number += 1 + rng() % 10;
            unsigned back = 1 + rng() % 11;
            if (k == fault_at && fault == 0) number = number > back ? number - back : 0;
            if (k == fault_at && fault == 1) number = 65280 + rng() % 100;
            std::string text = statements.statement(rng() % 8 == 0 ? 250 : 60);
            if (k == fault_at && fault == 2) text.insert(rng() % (text.size() + 1), 1, '\0');
            if (k == fault_at && fault == 3) text = std::string(260, 'A');
            if (k == fault_at && fault == 4) text = std::string(253, 'A');
            source += std::to_string(number) + " " + text;
        }
        if (k == fault_at && fault == 5) source += end + std::string(300 + rng() % 3000, '\0');
        if (k == fault_at && fault == 6) source += "\x1A";
        source += end;
    }
    return source;
}

// The rounds give what the loop on one thread gives, whatever the size of
// a round, the number of workers and the kind of source: the same records
// in the same order and in the same pieces (so that a write that fails,
// fails at the same record), the same end and the same message for the
// same line.
// Rounds of a few hundred bytes put the cuts, and the faults beside them,
// everywhere a program's lines can put them.
TEST(ConversionRounds, GiveWhatTheLoopOnOneThreadGives) {
    const RoundPlan plans[] = {{256, 1}, {300, 2}, {512, 3}, {4096, 2}, {1024, 0}};
    std::mt19937 rng(1500);
    list::test::SourceGenerator statements(1500);
    std::size_t ends[4] = {};
    for (int n = 0; n < 150; ++n) {
        std::string source = program(rng, statements);
        Converted expected = on_one_thread(source);
        ++ends[static_cast<int>(expected.end)];
        for (const RoundPlan& plan : plans) {
            for (bool from_stream : {true, false}) {
                ASSERT_EQ(in_rounds(source, plan, from_stream), expected)
                    << "source " << n << ", rounds of " << plan.round_bytes << " bytes, "
                    << plan.workers << " workers" << (from_stream ? "" : ", in memory");
            }
        }
    }
    // Both ends, often: the comparison holds of programs that convert and of
    // programs that are broken off.
    EXPECT_GE(ends[static_cast<int>(LoopEnd::input_over)], 40u);
    EXPECT_GE(ends[static_cast<int>(LoopEnd::line_error)], 40u);
}

// A cut is made only after a line end: a CR LF pair, a lone CR, a line
// feed, a Ctrl-Z or a zero byte at every place around the end of the first
// round reads as it does anywhere else.
TEST(ConversionRounds, ALineEndAtTheCutReadsAsAnywhere) {
    const std::string tails[] = {"\r\n", "\r", "\n", "\r\r\n", "\x1A", "\0\n"s, "\n\r"};
    constexpr std::size_t round = 256;
    for (std::size_t first = round - 12; first <= round + 2; ++first) {
        for (const std::string& tail : tails) {
            std::string source = "1 " + std::string(first - 2, 'A') + tail;
            for (unsigned n = 2; n < 200; ++n) source += std::to_string(n) + " PRINT N\r\n";
            SCOPED_TRACE(testing::Message()
                         << first << " bytes, then " << testing::PrintToString(tail));
            Converted expected = on_one_thread(source);
            EXPECT_EQ(in_rounds(source, {round, 2}, true), expected);
        }
    }
}

// Records that cannot be handed on stop the rounds as they stop the loop.
TEST(ConversionRounds, StopWhereTheRecordsCannotBeTaken) {
    std::string source;
    for (unsigned n = 1; n < 2000; ++n) source += std::to_string(n) + " GOTO 10\n";
    platform::TextReader reader;
    reader.attach(bytes_of(source));
    LineState line;
    std::size_t taken = 0;
    LoopResult loop = convert_in_rounds(reader, line,
                                        [&taken](std::span<const std::uint8_t> r) {
                                            taken += r.size();
                                            return taken < 3000;
                                        },
                                        {512, 2});
    EXPECT_EQ(loop.end, LoopEnd::stopped);
    EXPECT_LT(taken, source.size());
}

TEST(ConversionRounds, AReadErrorIsTheLoopsReadError) {
    // Reading a directory fails on the first read.
    platform::TextReader reader;
    if (!reader.open(".")) GTEST_SKIP() << "directories cannot be opened here";
    LineState line;
    LoopResult loop =
        convert_in_rounds(reader, line, [](std::span<const std::uint8_t>) { return true; });
    EXPECT_EQ(loop.end, LoopEnd::read_error);
}

}  // namespace
}  // namespace quillet
