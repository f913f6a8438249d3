#include "quillet-lsp/positions.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet::lsp {
namespace {

// A line with characters of one to four bytes, and a byte that begins no
// character: each column as the editor counts it, in both encodings.
TEST(Positions, ColumnsOfEachCharacter) {
    // A, é (2 bytes), € (3), 𝄞 (4: two UTF-16 units), a lone 0xFF, B.
    const std::string line =
        "A\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\xFF"
        "B";
    struct Case {
        std::size_t byte, utf16, utf8;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {3, 2, 3}, {6, 3, 6}, {10, 5, 10}, {11, 6, 11}, {12, 7, 12}};
    for (const Case& c : cases) {
        EXPECT_EQ(column_of(line, c.byte, Encoding::utf16), c.utf16) << c.byte;
        EXPECT_EQ(column_of(line, c.byte, Encoding::utf8), c.utf8) << c.byte;
        EXPECT_EQ(byte_of(line, c.utf16, Encoding::utf16), c.byte) << c.byte;
        EXPECT_EQ(byte_of(line, c.utf8, Encoding::utf8), c.byte) << c.byte;
    }
}

// A place inside a character stands for the whole character: a range that
// begins there begins before it, one that ends there ends after it.
TEST(Positions, APlaceInsideACharacterTakesItWhole) {
    const std::string line =
        "A\xF0\x9D\x84\x9E"
        "B";
    EXPECT_EQ(column_of(line, 2, Encoding::utf16), 1u);
    EXPECT_EQ(end_column_of(line, 2, Encoding::utf16), 3u);
    EXPECT_EQ(end_column_of(line, 5, Encoding::utf16), 3u);
    EXPECT_EQ(end_column_of(line, 2, Encoding::utf8), 5u);
    // The second half of a surrogate pair is the pair's first byte.
    EXPECT_EQ(byte_of(line, 2, Encoding::utf16), 1u);
    // Past the end is the end.
    EXPECT_EQ(byte_of(line, 99, Encoding::utf16), line.size());
    EXPECT_EQ(column_of(line, 99, Encoding::utf16), 4u);
}

// Bytes that do not make a character count one column each: a sequence cut
// short, a continuation byte alone, an overlong lead byte.
TEST(Positions, BrokenSequencesAreOneColumnAByte) {
    const std::string line =
        "\xE2\x82"
        "A\x80\xC0\xAF";
    for (std::size_t byte = 0; byte <= line.size(); ++byte) {
        EXPECT_EQ(column_of(line, byte, Encoding::utf16), byte);
        EXPECT_EQ(byte_of(line, byte, Encoding::utf16), byte);
    }
}

}  // namespace
}  // namespace quillet::lsp
