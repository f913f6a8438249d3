// The lines the lister writes: the machine's layout, the blanks added where
// letters would run together, the shortest text where neither does, and
// records from elsewhere listed as stored, with the reason no line gives them.
#include "listing/listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "line_conversion/line_framing.h"
#include "listing/listing_messages.h"
#include "test_support.h"

namespace quillet::listing {
namespace {

using namespace std::string_literals;

using quillet::test::Bytes;
using quillet::test::bytes_of;
using quillet::test::hex;

Bytes record_of(std::string_view line) {
    LineState st;
    LineResult r = convert_line(st, line);
    EXPECT_EQ(r.outcome, LineOutcome::record) << line;
    return bytes_of(r.record);
}

Bytes record_with_body(unsigned number, const Bytes& body) {
    Bytes record(3 + body.size() + 1);
    record[0] = static_cast<std::uint8_t>(number >> 8);
    record[1] = static_cast<std::uint8_t>(number);
    record[2] = static_cast<std::uint8_t>(body.size() + 1);
    std::copy(body.begin(), body.end(), record.begin() + 3);
    record.back() = 0x0D;
    return record;
}

std::string times(const std::string& text, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += text;
    return out;
}

const char* form_name(LineForm form) {
    switch (form) {
        case LineForm::layout:
            return "layout";
        case LineForm::spaced:
            return "spaced";
        case LineForm::shortest:
            return "shortest";
        case LineForm::as_stored:
            return "as_stored";
    }
    return "?";
}

struct Case {
    const char* name;
    std::string source;   // a line the converter takes
    std::string listing;  // what the lister writes for its record
    LineForm form;

    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class ListedAs : public testing::TestWithParam<Case> {};

TEST_P(ListedAs, ItsFormAndConvertingBack) {
    const Case& c = GetParam();
    Bytes record = record_of(c.source);
    Lister lister;
    ListedLine listed = lister.list(record);
    EXPECT_EQ(listed.text, c.listing);
    EXPECT_STREQ(form_name(listed.form), form_name(c.form));
    EXPECT_EQ(listed.reason, nullptr);
    EXPECT_EQ(record_of(listed.text), record);
}

constexpr LineForm layout = LineForm::layout;
constexpr LineForm spaced = LineForm::spaced;
constexpr LineForm shortest = LineForm::shortest;

INSTANTIATE_TEST_SUITE_P(
    Layout, ListedAs,
    testing::Values(
        Case{"keyword_then_string", "10 PRINT \"HELLO\"", "   10 PRINT \"HELLO\"", layout},
        Case{"blank_after_keyword", "20 GOTO10", "   20 GOTO 10", layout},
        Case{"no_blank_before_keyword", "10 FORI=1TO10:NEXTI", "   10 FOR I=1TO 10:NEXT I", layout},
        Case{"blank_after_keyword_before_colon", "20 CLEAR:DIM N$(2)*9", "   20 CLEAR :DIM N$(2)*9",
             layout},
        Case{"blank_after_keyword_before_anything", "10 PRINT (PI),INKEY$;",
             "   10 PRINT (PI ),INKEY$ ;", layout},
        Case{"blank_after_keyword_before_opening_characters", "10 A=SIN(PI/2)+INT X;TAB 3",
             "   10 A=SIN (PI /2)+INT X;TAB 3", layout},
        Case{"digits_without_blank", "20 :5", "   20 :5", layout},
        Case{"remark_after_semicolon", "10 PRINT A;REM x", "   10 PRINT A;REM X", layout},
        Case{"keyword_after_string", "10 IF A$=\"Y\" THEN 50", "   10 IF A$=\"Y\"THEN 50", layout},
        Case{"keyword_ends_the_line", "10 RETURN", "   10 RETURN", layout},
        Case{"number_of_one_digit", "1 END", "    1 END", layout},
        Case{"number_of_five_digits_widens", "10000 \"LBL\" CLS:WAIT 0",
             " 10000 \"LBL\"CLS :WAIT 0", layout},
        Case{"empty_body_is_the_number_alone", "10", "   10", layout},
        Case{"indent_and_zeros_gone", "  0010   END", "   10 END", layout},
        Case{"lower_case_source", "10 print a", "   10 PRINT A", layout},
        Case{"name_holding_keyword", "10 TOTAL=1", "   10 TO TAL=1", layout},
        Case{"keyword_blank_keeps_letters_apart", "10 DEG R E E", "   10 DEG REE", layout},
        Case{"unlock_is_one_keyword", "10 UNLOCK", "   10 UNLOCK", layout},
        Case{"digits_first", "10 5", "   10 5", layout},
        Case{"open_string_closed", "10 PRINT \"abc", "   10 PRINT \"abc\"", layout},
        Case{"remark_as_stored", "10 REM This is a Comment", "   10 REM This is a Comment", layout},
        Case{"remark_without_blank", "10 REM\"x", "   10 REM\"x", layout},
        Case{"remark_after_colon", "10 A=1:REM x", "   10 A=1:REM x", layout},
        Case{"remark_upper_cased_after_characters", "10 XREM hello World", "   10 XREM HELLO WORLD",
             layout},
        Case{"remark_at_front_of_word", "10 REMarkable Thing", "   10 REMARKABLE Thing", layout},
        Case{"remark_after_keyword", "10 GOTOREM a:b", "   10 GOTO REM A:B", layout},
        Case{"code_bytes_typed_as_characters", "10 \xF0\x97", "   10 PRINT", layout},
        Case{"pair_that_is_no_code", "10 A\xF1\x01", "   10 A\xF1\x01", layout},
        Case{"high_byte_before_keyword", "10 \xE9PRINT", "   10 \xE9PRINT", layout},
        Case{"tab_is_a_character", "10 \tPRINT", "   10 \tPRINT", layout}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// A blank only where letters would otherwise run together into another
// keyword, or where REM must begin its word for the remark to come back.
INSTANTIATE_TEST_SUITE_P(
    Spaced, ListedAs,
    testing::Values(Case{"letters_of_a_keyword_kept_apart", "10 P R I N T", "   10 PRIN T", spaced},
                    Case{"letters_before_a_keyword", "10 U N LOCK", "   10 UN LOCK", spaced},
                    Case{"letter_that_would_take_r_of_rem", "10 O REM X", "   10 O REM X", spaced},
                    Case{"lower_case_remark_after_letters", "10 X REM hi", "   10 X REM hi",
                         spaced}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// Where the layout is longer than the converter reads, or still does not
// give the record, the shortest text does, which is no longer than the
// source the record came from.
INSTANTIATE_TEST_SUITE_P(
    Shortest, ListedAs,
    testing::Values(
        // 63 keywords with a blank after each would need 321 characters.
        Case{"keywords_without_blanks", "1 " + times("GOTO", 63), "1" + times("GOTO", 63),
             shortest},
        // Blanks only where needed: P I would be PI.
        Case{"one_blank_where_needed", "1 P I" + times("GOTO", 60), "1P I" + times("GOTO", 60),
             shortest},
        // The closing quote that the converter adds is left out.
        Case{"string_left_open", "12345" + std::string(246, 'A') + "\"ab",
             "12345" + std::string(246, 'A') + "\"ab", shortest},
        Case{"digits_first", "1 2" + std::string(250, 'A'), "1 2" + std::string(250, 'A'),
             shortest},
        // 126 codes typed as bytes would take 630 characters as keywords.
        Case{"codes_as_bytes", "10" + times("\xF0\x97", 126), "10" + times("\xF0\x97", 126),
             shortest},
        // REM typed as its two bytes, with a code after it whose low byte is
        // a lower-case letter: as a remark that letter would come back upper-cased.
        Case{"rem_as_bytes",
             "10 \xF1\xAB"
             "STR$",
             "10\xF1\xAB"
             "STR$",
             shortest}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// Records that no source line gives are listed in the layout with their
// bytes as stored, with the first reason found from the front.
struct ForeignCase {
    const char* name;
    unsigned number;
    std::string body;  // hex
    std::string listing;
    const char* reason;

    friend void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }
};

class ForeignRecord : public testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignRecord, IsListedAsStoredWithItsReason) {
    const ForeignCase& c = GetParam();
    Lister lister;
    ListedLine listed = lister.list(record_with_body(c.number, hex(c.body)));
    EXPECT_EQ(listed.text, c.listing);
    EXPECT_STREQ(form_name(listed.form), "as_stored");
    EXPECT_STREQ(listed.reason, c.reason);
}

std::string letters(std::size_t n) {
    return times("41 ", static_cast<int>(n));
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ForeignRecord,
    testing::Values(
        ForeignCase{"line_feed_in_string", 10, "F0 97 22 41 0A 42 22", "   10 PRINT \"A\nB\"",
                    msg::line_feed_in_body},
        ForeignCase{"carriage_return", 10, "41 0D 42", "   10 A\rB", msg::carriage_return_in_body},
        ForeignCase{"zero_byte", 10, "41 00 42", "   10 A\0B"s, msg::zero_byte_in_body},
        ForeignCase{"ctrl_z_in_remark", 10, "F1 AB 20 1A", "   10 REM \x1A", msg::ctrl_z_in_body},
        ForeignCase{"lower_case_outside_string", 10, "61 3D 31", "   10 a=1", msg::lower_case},
        ForeignCase{"lower_case_after_rem_in_its_word", 10, "F1 AB 61 62", "   10 REMab",
                    msg::lower_case_after_rem},
        ForeignCase{"lower_case_right_after_rem", 10, "F1 AB 69", "   10 REMi",
                    msg::lower_case_after_rem},
        ForeignCase{"lower_case_in_unknown_code", 10, "F1 69",
                    "   10 \xF1"
                    "i",
                    msg::lower_case},
        ForeignCase{"string_not_closed", 10, "F0 97 22 41", "   10 PRINT \"A",
                    msg::unclosed_string},
        ForeignCase{"first_reason_from_the_front", 10, "61 22 0A", "   10 a\"\n", msg::lower_case},
        ForeignCase{"line_feed_before_the_open_end", 10, "22 0A", "   10 \"\n",
                    msg::line_feed_in_body},
        ForeignCase{"blank_outside_string", 10, "41 20 42", "   10 A B", msg::no_line_fits.data()},
        ForeignCase{"longer_than_a_line", 65279, letters(252), " 65279 " + std::string(252, 'A'),
                    msg::no_line_fits.data()}),
    [](const testing::TestParamInfo<ForeignCase>& p) { return std::string(p.param.name); });

// The lister keeps nothing of one record for the next.
TEST(Lister, ListsEachRecordOnItsOwn) {
    Lister lister;
    Bytes long_one = record_of("1 " + times("GOTO", 63));
    Bytes foreign = record_with_body(2, hex("61"));
    Bytes short_one = record_of("3 END");
    EXPECT_EQ(lister.list(long_one).text, "1" + times("GOTO", 63));
    EXPECT_EQ(lister.list(foreign).text, "    2 a");
    ListedLine listed = lister.list(short_one);
    EXPECT_EQ(listed.text, "    3 END");
    EXPECT_TRUE(listed.converts_back());
}

// A checked build (the debug and sanitizer builds, the fuzz targets) stops
// at a write past a line's room, whichever way the line is written.
TEST(LineTextDeathTest, AWritePastItsRoomStops) {
    if (!checks_room) GTEST_SKIP() << "a Release build checks no room";
    auto full = [] {
        static LineText line;
        line.clear();
        line.put(std::string(max_listed_chars, 'A'));
        return &line;
    };
    EXPECT_DEATH(full()->put('B'), "outgrew its buffer");
    EXPECT_DEATH(full()->put(std::string_view("B")), "outgrew its buffer");
    EXPECT_DEATH(full()->put_name(keyword_table[0]), "outgrew its buffer");
    const std::uint8_t body[] = {'B'};
    BodyReader reader(body);
    EXPECT_DEATH(full()->take_characters(reader), "outgrew its buffer");
    EXPECT_DEATH(full()->cut_to(max_listed_chars + 1), "outgrew its buffer");
    // A line filled to its room, and no further, is a line like any other.
    EXPECT_EQ(full()->size(), max_listed_chars);
}

}  // namespace
}  // namespace quillet::listing
