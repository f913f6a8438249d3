// The rows of the dump for what the two-line example does not show: long
// items over several rows, bytes a terminal cannot show, a code the table
// does not know, and the bytes after a fault.
#include "listing/dump.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace quillet::listing {
namespace {

using quillet::test::hex;

TEST(Dump, LongRemarkTakesSeveralRows) {
    // 300 REM "A remark of 18 by" with a tab in it
    EXPECT_EQ(
        dump_record(1000,
                    hex("01 2C 15 F1 AB 20 41 20 72 65 6D 61 72 6B 09 6F 66 20 31 38 20 62 79 0D")),
        "  1000  01 2C                                            line 300\n"
        "  1002  15                                               length 21\n"
        "  1003  F1 AB                                            keyword REM\n"
        "  1005  20 41 20 72 65 6D 61 72 6B 09 6F 66 20 31 38 20  remark  A remark.of 18 by\n"
        "  1021  62 79\n"
        "  1023  0D                                               terminator\n");
}

TEST(Dump, CharactersAndAnOpenString) {
    EXPECT_EQ(dump_record(0, hex("00 0A 06 20 09 E9 22 61 0D")),
              "     0  00 0A                                            line 10\n"
              "     2  06                                               length 6\n"
              "     3  20                                               character blank\n"
              "     4  09                                               character 0x09\n"
              "     5  E9                                               character 0xE9\n"
              "     6  22 61                                            string \"a (not closed)\n"
              "     8  0D                                               terminator\n");
}

TEST(Dump, CodeWithNoKnownKeywordIsOneItem) {
    EXPECT_EQ(
        dump_record(0, hex("00 0A 05 F1 A3 F1 B1 0D")),
        "     0  00 0A                                            line 10\n"
        "     2  05                                               length 5\n"
        "     3  F1 A3                                            code with no known keyword\n"
        "     5  F1 B1                                            keyword TO\n"
        "     7  0D                                               terminator\n");
}

// Only the first piece of the bytes after a fault is marked; each row holds
// 16 bytes from where the fault is.
TEST(Dump, BytesOutsideAnyRecord) {
    quillet::test::Bytes bytes = hex("00 0A 00 0D 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E");
    EXPECT_EQ(dump_outside(21, bytes, true),
              "    21  00 0A 00 0D 41 42 43 44 45 46 47 48 49 4A 4B 4C  outside any record\n"
              "    37  4D 4E\n");
    EXPECT_EQ(dump_outside(277, hex("FF"), false), "   277  FF\n");
    EXPECT_EQ(dump_outside(277, {}, true), "");
}

}  // namespace
}  // namespace quillet::listing
