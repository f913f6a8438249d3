// The digits of a line number: the leading zeros the converter drops, and a
// line number as a user types it, the one rule that quillet-renum's options,
// the language server's rename and the web page's boxes read it by.
#include "line_conversion/line_numbers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace quillet {
namespace {

TEST(LineNumberDigits, LeadingZerosLeaveNothingOfTheNumberZero) {
    EXPECT_EQ(without_leading_zeros("0050"), "50");
    EXPECT_EQ(without_leading_zeros("50"), "50");
    EXPECT_EQ(without_leading_zeros("500"), "500");
    EXPECT_EQ(without_leading_zeros("000"), "");
    EXPECT_EQ(without_leading_zeros(""), "");
}

struct TypedCase {
    std::string_view typed;
    unsigned number;  // 0: refused
};

TEST(TypedLineNumber, DigitsUpToFiveFromOneToTheHighestLine) {
    const TypedCase cases[] = {
        {"1", 1},
        {"20", 20},
        {"050", 50},
        {"00001", 1},
        {"65279", 65279},
        {"", 0},
        {"0", 0},
        {"00000", 0},
        {"65280", 0},
        {"99999", 0},
        {"000050", 0},  // six characters, however small the
                        // number
        {"4294967306", 0},
        {"+5", 0},
        {"-5", 0},
        {" 5", 0},
        {"5 ", 0},
        {"1e3", 0},
        {"5\n", 0},
    };
    for (const TypedCase& c : cases) {
        unsigned number = 7;
        bool read = read_typed_line_number(c.typed, &number);
        EXPECT_EQ(read, c.number != 0) << "'" << c.typed << "'";
        EXPECT_EQ(number, read ? c.number : 7u) << "'" << c.typed << "'";
    }
}

// The table is kept in blocks of 256 numbers: each number at the edge of
// one holds its own value, and a number never given one holds none.
TEST(LineNumberTable, EachNumberItsOwnValueInBlocksMadeWhenUsed) {
    LineNumberTable<unsigned> table;
    const unsigned given[] = {1, 255, 256, 511, 65279};
    for (unsigned number : given) table.at(number) = number + 7;
    ++table.at(256);
    for (unsigned number : given)
        EXPECT_EQ(table.of(number), number + 7 + (number == 256)) << number;
    for (unsigned number : {0u, 2u, 254u, 257u, 512u, 30000u, 65278u})
        EXPECT_EQ(table.of(number), 0u) << number;
    table.clear();
    for (unsigned number : given) EXPECT_EQ(table.of(number), 0u) << number;
    table.at(65535) = 3;
    EXPECT_EQ(table.of(65535), 3u);
    EXPECT_EQ(table.of(1), 0u);
}

// Numbers without a block of their own read the zeros that every table
// shares: what one table is given, another does not see, and a table made
// after it starts empty too.
TEST(LineNumberTable, ATableSeesOnlyWhatItWasGiven) {
    auto first = std::make_unique<LineNumberTable<unsigned>>();
    LineNumberTable<unsigned> second;
    first->at(10) = 1;
    second.at(300) = 2;
    EXPECT_EQ(first->of(300), 0u);
    EXPECT_EQ(second.of(10), 0u);
    first.reset();
    LineNumberTable<unsigned> third;
    for (unsigned number : {10u, 11u, 300u}) EXPECT_EQ(third.of(number), 0u) << number;
    EXPECT_EQ(second.of(300), 2u);
}

}  // namespace
}  // namespace quillet
