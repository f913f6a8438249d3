// A line converted by a global constructor. It runs before main, before or
// after the initialisation of the libraries' own files, in whatever order
// the linker chose (this file comes first in the test program), so it
// fails, or crashes, when any table the scan relies on is filled by code at
// start-up instead of by the compiler.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "quillet/line_conversion/line_framing.h"
#include "test_support.h"

namespace quillet {
namespace {

std::vector<std::uint8_t> convert_at_start_up() {
    LineState st;
    LineResult r = convert_line(st, "10 FORI=1TO9:PRINT \"Hi\";I:NEXTI:REM done\n");
    if (r.outcome != LineOutcome::record) return {};
    return test::bytes_of(r.record);
}

const std::vector<std::uint8_t> record_at_start_up = convert_at_start_up();

TEST(StartUp, ALineConvertsBeforeMain) {
    EXPECT_EQ(record_at_start_up,
              test::hex("00 0A 1E F1 A5 49 3D 31 F1 B1 39 3A F0 97 22 48 69 22 3B 49 3A F1 9A 49 "
                        "3A F1 AB 20 64 6F 6E 65 0D"));
}

}  // namespace
}  // namespace quillet
