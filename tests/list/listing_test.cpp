// The lines the lister writes: the readable form and when it gives way to a
// shorter one, and records from elsewhere listed as stored.
#include "quillet-list/listing.h"

#include <gtest/gtest.h>

#include <string>

#include "quillet/line_conversion/line_framing.h"
#include "test_support.h"

namespace quillet::list {
namespace {

using quillet::test::Bytes;
using quillet::test::bytes_of;
using quillet::test::hex;

Bytes record_of(const std::string& line) {
    LineState st;
    LineResult r = convert_line(st, line);
    EXPECT_EQ(r.outcome, LineOutcome::record) << line;
    return bytes_of(r.record);
}

Bytes record_with_body(unsigned number, const Bytes& body) {
    Bytes record = {static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number),
                    static_cast<std::uint8_t>(body.size() + 1)};
    record.insert(record.end(), body.begin(), body.end());
    record.push_back(0x0D);
    return record;
}

struct Case {
    const char* name;
    std::string source;   // a line the converter takes
    std::string listing;  // what the lister writes for its record

    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class ListedAs : public testing::TestWithParam<Case> {};

TEST_P(ListedAs, ReadableAndConvertingBack) {
    const Case& c = GetParam();
    Bytes record = record_of(c.source);
    ListedLine listed = list_record(record);
    EXPECT_EQ(listed.text, c.listing);
    EXPECT_TRUE(listed.converts_back);
    EXPECT_EQ(record_of(listed.text), record);
}

std::string times(const std::string& text, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += text;
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Readable, ListedAs,
    testing::Values(
        Case{"string_and_keyword", "10 PRINT \"HELLO\"", "10 PRINT \"HELLO\""},
        Case{"digits_after_keyword", "20 GOTO10", "20 GOTO 10"},
        Case{"keywords_set_apart", "10 FORI=1TO10:NEXTI", "10 FOR I=1 TO 10:NEXT I"},
        Case{"blank_after_keyword_before_colon", "20 CLEAR:DIM N$(2)*9", "20 CLEAR :DIM N$(2)*9"},
        Case{"no_blank_after_opening_characters", "10 A=SIN(PI/2)+INT X;TAB 3",
             "10 A=SIN (PI /2)+INT X;TAB 3"},
        Case{"no_blank_before_closing_characters", "10 PRINT (PI),INKEY$;",
             "10 PRINT (PI),INKEY$;"},
        Case{"keyword_after_string", "10 IF A$=\"Y\"THEN 50", "10 IF A$=\"Y\" THEN 50"},
        Case{"last_keyword_without_blank", "10 RETURN", "10 RETURN"},
        Case{"indent_and_zeros_gone", "  0010   END", "10 END"},
        Case{"lower_case_source", "10 print a", "10 PRINT A"},
        Case{"name_holding_keyword", "10 TOTAL=1", "10 TO TAL=1"},
        Case{"unlock_is_one_keyword", "10 UNLOCK", "10 UNLOCK"},
        Case{"letters_of_a_keyword_kept_apart", "10 P R I N T", "10 PRIN T"},
        Case{"letters_before_a_keyword", "10 U N LOCK", "10 UN LOCK"},
        Case{"digits_after_line_number", "10 5", "10 5"},
        Case{"digits_without_blank", "10 :5", "10 :5"},
        Case{"open_string_closed", "10 PRINT \"abc", "10 PRINT \"abc\""},
        Case{"remark_as_stored", "10 REM This is a Comment", "10 REM This is a Comment"},
        Case{"remark_after_colon", "10 A=1:REM x", "10 A=1:REM x"},
        Case{"remark_after_other_characters", "10 XREM hello World", "10 X REM HELLO WORLD"},
        Case{"remark_at_front_of_word", "10 REMarkable Thing", "10 REMARKABLE Thing"},
        Case{"remark_after_keyword", "10 GOTOREM a:b", "10 GOTO REM A:B"},
        Case{"remark_after_semicolon", "10 PRINT A;REM x", "10 PRINT A; REM X"},
        Case{"quote_in_remark", "10 REM\"x", "10 REM\"x"},
        Case{"code_bytes_typed_as_characters", "10 \xF0\x97", "10 PRINT"},
        Case{"pair_that_is_no_code", "10 A\xF1\x01", "10 A\xF1\x01"},
        Case{"high_byte_before_keyword", "10 \xE9PRINT", "10 \xE9 PRINT"},
        Case{"tab_is_a_character", "10 \tPRINT", "10 \t PRINT"}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// A readable line longer than the converter reads gives way to the shortest
// text, which is no longer than the source the record came from.
INSTANTIATE_TEST_SUITE_P(
    Shortest, ListedAs,
    testing::Values(
        // 63 keywords with a blank after each would need 316 characters.
        Case{"keywords_without_blanks", "1 " + times("GOTO", 63), "1" + times("GOTO", 63)},
        // The closing quote that the converter adds is left out.
        Case{"string_left_open", "12345" + std::string(246, 'A') + "\"ab",
             "12345" + std::string(246, 'A') + "\"ab"},
        // 126 codes typed as bytes would take 630 characters as keywords.
        Case{"codes_as_bytes", "10" + times("\xF0\x97", 126), "10" + times("\xF0\x97", 126)},
        // REM typed as its two bytes, with a code after it whose low byte is
        // a lower-case letter: as a remark that letter would come back upper-cased.
        Case{"rem_as_bytes",
             "10 \xF1\xAB"
             "STR$",
             "10\xF1\xAB"
             "STR$"}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// Records that no source line gives are listed with their bytes as stored;
// no line converts back to them.
struct ForeignCase {
    const char* name;
    const char* body;
    std::string listing;

    friend void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }
};

class ForeignRecord : public testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignRecord, IsListedAsStored) {
    const ForeignCase& c = GetParam();
    ListedLine listed = list_record(record_with_body(10, hex(c.body)));
    EXPECT_EQ(listed.text, c.listing);
    EXPECT_FALSE(listed.converts_back);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ForeignRecord,
    testing::Values(ForeignCase{"line_feed_in_string", "F0 97 22 41 0A 42 22", "10 PRINT \"A\nB\""},
                    ForeignCase{"carriage_return", "41 0D 42", "10 A\rB"},
                    ForeignCase{"zero_byte", "41 00 42", std::string("10 A\0B", 6)},
                    ForeignCase{"ctrl_z", "F1 AB 20 1A", "10 REM \x1A"},
                    ForeignCase{"lower_case_outside_string", "61 3D 31", "10 a=1"},
                    ForeignCase{"blank_outside_string", "41 20 42", "10 A B"},
                    ForeignCase{"string_not_closed", "F0 97 22 41", "10 PRINT \"A"},
                    ForeignCase{"lower_case_after_rem_in_word", "F1 AB 61 62", "10 REMab"}),
    [](const testing::TestParamInfo<ForeignCase>& p) { return std::string(p.param.name); });

TEST(Listing, EmptyBody) {
    ListedLine listed = list_record(hex("00 0A 01 0D"));
    EXPECT_EQ(listed.text, "10");
    EXPECT_TRUE(listed.converts_back);
}

}  // namespace
}  // namespace quillet::list
