// The rows of the dump for what the two-line example does not show: long
// items over several rows, and bytes a terminal cannot show.
#include "quillet-list/dump.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace quillet::list {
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

}  // namespace
}  // namespace quillet::list
