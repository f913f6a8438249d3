// Convert, list, convert again: every record the converter makes is listed
// as a line that converts into the very same record and fits the converter's
// line limit.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "line_conversion/line_framing.h"
#include "list/source_generator.h"
#include "listing/listing.h"
#include "listing/shortest_text.h"
#include "statement_cases.h"
#include "test_support.h"

namespace quillet::listing {
namespace {

using quillet::test::Bytes;
using quillet::test::bytes_of;
using quillet::test::printable;

// The record of a source line, or an empty vector when it is skipped or wrong.
Bytes record_of(std::string_view line) {
    LineState st;
    LineResult r = convert_line(st, line);
    return r.outcome == LineOutcome::record ? bytes_of(r.record) : Bytes{};
}

// Lists the record of `source` and checks the listing converts back.
void expect_round_trip(std::string_view source) {
    Bytes record = record_of(source);
    ASSERT_FALSE(record.empty()) << printable(source);
    Lister lister;
    ListedLine listed = lister.list(record);
    EXPECT_TRUE(listed.converts_back()) << printable(source);
    EXPECT_LE(listed.text.size(), max_line_chars) << printable(source);
    EXPECT_EQ(record_of(listed.text), record)
        << "source:  " << printable(source) << "\nlisting: " << printable(listed.text);
}

TEST(RoundTrip, BundledExamples) {
    std::size_t lines = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QUILLET_EXAMPLES)) {
        if (entry.path().extension() != ".bas") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        for (std::string line; std::getline(file, line); ++lines) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!record_of(line).empty()) expect_round_trip(line);
        }
    }
    EXPECT_GT(lines, 0u);
}

// Every statement of the tokenizer's own table, and statements whose
// listing needs care: letters kept apart that would make a keyword, codes
// typed as their bytes.
TEST(RoundTrip, TheTokenizersOwnCases) {
    for (const quillet::test::StatementCase& c : quillet::test::statement_cases())
        expect_round_trip("10 " + c.statement);
    for (const char* statement : {"U N LOCK", "PRO TO COL", "1", " 1", "12345",
                                  "\xF1\xAB"
                                  "STR$",
                                  "\xF1\xAB\"abc", "\xF0\x97",
                                  "\xF1P"
                                  "I",
                                  "TO TAL", "R E M", "RE M",
                                  "\xF1\xB1"
                                  "TAL"}) {
        expect_round_trip(std::string("10 ") + statement);
    }
}

// Many random lines: each one's listing converts back and fits, and the
// shortest form is never longer than the line it came from, which is what
// makes the listing fit wherever the source did.
TEST(RoundTrip, RandomLines) {
    list::test::SourceGenerator gen(20240601);
    std::size_t converted = 0, long_ones = 0;
    for (int k = 0; k < 6000; ++k) {
        std::string number = std::to_string(1 + gen.below(65279)) + (gen.below(2) ? " " : "");
        std::string line = number + gen.statement(max_line_chars - number.size());
        Bytes record = record_of(line);
        if (record.empty()) continue;
        ++converted;
        long_ones += line.size() > 240;
        expect_round_trip(line);
        Bytes body(record.begin() + 3, record.end() - 1);
        std::optional<std::string> shortest = shortest_text(body, true);
        ASSERT_TRUE(shortest.has_value()) << printable(line);
        std::size_t digits = std::to_string(record[0] * 256 + record[1]).size();
        bool digit_first = !body.empty() && body[0] >= '0' && body[0] <= '9';
        EXPECT_LE(digits + digit_first + shortest->size(), line.size()) << printable(line);
        if (HasFailure()) break;
    }
    // The generator must really reach the cases that matter.
    EXPECT_GT(converted, 4000u);
    EXPECT_GT(long_ones, 500u);
}

}  // namespace
}  // namespace quillet::listing
