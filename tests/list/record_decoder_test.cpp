// Decoding a body by the image's rules: codes only where the table holds
// them, and none inside a string or after REM; a pair that begins like a code
// but is none, where both bytes would otherwise be characters.
#include "listing/record_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace quillet::listing {
namespace {

using quillet::test::hex;

// "keyword PRINT|string 2+7|character 31" for the items of a body.
std::string items_of(const char* body_hex) {
    // The bytes stay in a local because they are read twice: decode_body splits them into items,
    // and is_open_string is given the same body for each item.
    quillet::test::Bytes body = hex(body_hex);
    std::string text;
    for (const Item& item : decode_body(body)) {
        if (!text.empty()) text += '|';
        switch (item.kind) {
            // A keyword is shown by its table name alone, without its place. A wrong offset there
            // shows only through the items around it.
            case ItemKind::keyword:
                text += "keyword " + std::string(item.keyword->name);
                break;
            case ItemKind::unknown_code:
                text += "code ";
                break;
            case ItemKind::string:
                text += "string ";
                break;
            case ItemKind::remark:
                text += "remark ";
                break;
            case ItemKind::character:
                text += "character ";
                break;
        }
        // Offset and size count bytes of the body, and a string's size includes its quotes. In F0
        // 97 22 48 49 22 the keyword takes bytes 0 and 1, so the string is 2+4.
        if (item.kind != ItemKind::keyword)
            text += std::to_string(item.offset) + "+" + std::to_string(item.size);
        // Asked of every item, not just strings, so a wrong "open" on another kind would also fail
        // the comparison. For 41 22 42 the result is "string 1+2 open".
        if (item.is_open_string(body)) text += " open";
    }
    return text;
}

struct Case {
    const char* name;
    const char* body;
    const char* items;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // its raw contents.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class Decoding : public testing::TestWithParam<Case> {};

TEST_P(Decoding, FollowsTheImagesRules) {
    EXPECT_EQ(items_of(GetParam().body), GetParam().items);
}

// The high-byte cases fix which reading wins when bytes overlap. In F1 F1 B1 the first F1 stays a
// character so that F1 B1 can be TO, and in F1 22 41 22 it leaves the quote to open string 1+3. A
// REM at the very end gives no empty remark item.
INSTANTIATE_TEST_SUITE_P(
    Bodies, Decoding,
    testing::Values(Case{"empty", "", ""},
                    Case{"keyword_and_string", "F0 97 22 48 49 22", "keyword PRINT|string 2+4"},
                    Case{"code_inside_string", "22 F0 97 22 F1 92", "string 0+4|keyword GOTO"},
                    Case{"string_open_at_end", "41 22 42", "character 0+1|string 1+2 open"},
                    Case{"lone_quote_at_end", "41 22", "character 0+1|string 1+1 open"},
                    Case{"pair_no_code", "F1 01 F1 B1", "code 0+2|keyword TO"},
                    Case{"unknown_codes_of_each_high_byte", "E6 A0 E7 00 E8 FF F0 41 F1 A3",
                         "code 0+2|code 2+2|code 4+2|code 6+2|code 8+2"},
                    Case{"other_high_bytes_are_characters", "E9 41 F2 41",
                         "character 0+1|character 1+1|character 2+1|character 3+1"},
                    Case{"high_byte_before_code", "F1 F1 B1", "character 0+1|keyword TO"},
                    Case{"high_byte_before_string", "F1 22 41 22", "character 0+1|string 1+3"},
                    Case{"high_byte_at_end", "41 F1", "character 0+1|character 1+1"},
                    Case{"no_code_in_a_string", "22 F1 A3 22", "string 0+4"},
                    Case{"no_code_in_a_remark", "F1 AB F1 A3", "keyword REM|remark 2+2"},
                    Case{"rem_takes_the_rest", "F1 AB 20 22 F0 97 3A", "keyword REM|remark 2+5"},
                    Case{"rem_at_end", "41 F1 AB", "character 0+1|keyword REM"},
                    Case{"added_keywords", "F1 B6 E8 81", "keyword UNLOCK|keyword PROTOCOL"}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace quillet::listing
