#include "platform/buffered_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace quillet::platform {
namespace {

// A failed write is kept with the system's reason, and every write after it
// fails too, so that the caller can say why once, wherever it notices.
TEST(BufferedOutput, KeepsTheReasonOfTheFirstFailedWrite) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
    BufferedOutput out(full);
    EXPECT_TRUE(out.put(std::string(100, 'A'))) << "gathered, not yet written";
    EXPECT_FALSE(out.flush());
    EXPECT_EQ(out.error(), ENOSPC);
    EXPECT_FALSE(out.put("B"));
    EXPECT_FALSE(out.flush());
    EXPECT_EQ(out.error(), ENOSPC);
    // A piece larger than a block is handed on at once, and fails at once.
    out.attach(full);
    EXPECT_FALSE(out.put(std::string(BufferedOutput::block_bytes + 1, 'C')));
    EXPECT_EQ(out.error(), ENOSPC);
    std::fclose(full);
}

TEST(BufferedOutput, WithoutAStreamEveryWriteFails) {
    BufferedOutput out;
    EXPECT_TRUE(out.flush()) << "nothing to hand on";
    EXPECT_TRUE(out.put("A"));
    EXPECT_FALSE(out.flush());
    EXPECT_EQ(out.error(), EBADF);
}

}  // namespace
}  // namespace quillet::platform
