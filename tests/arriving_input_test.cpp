#include "platform/arriving_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "scratch_stream.h"
#include "test_pipe.h"

namespace quillet::platform {
namespace {

// A pipe waits until bytes arrive, or its writer goes; a read takes what
// has arrived, fewer bytes than it asks for, without waiting for more.
TEST(ArrivingInput, APipeWaitsForItsWriter) {
    test::TestPipe pipe;
    EXPECT_FALSE(input_waiting(pipe.reader())) << "nothing written yet";
    pipe.write("Content");
    EXPECT_TRUE(input_waiting(pipe.reader()));
    char into[64] = {};
    EXPECT_EQ(read_arrived(pipe.reader(), into, sizeof into), 7u);
    EXPECT_EQ(std::string(into, 7), "Content");
    EXPECT_FALSE(input_waiting(pipe.reader())) << "all of it taken";
    pipe.close_writer();
    EXPECT_TRUE(input_waiting(pipe.reader())) << "the end is there to read";
    EXPECT_EQ(read_arrived(pipe.reader(), into, sizeof into), 0u);
}

// A file holds what it holds: reading it never waits, to its end.
TEST(ArrivingInput, AFileNeverWaits) {
    std::FILE* file = test::scratch_stream();
    ASSERT_NE(file, nullptr);
    std::fputs("10 PRINT", file);
    std::rewind(file);
    EXPECT_TRUE(input_waiting(file));
    char into[4] = {};
    EXPECT_EQ(read_arrived(file, into, sizeof into), 4u);
    EXPECT_EQ(read_arrived(file, into, sizeof into), 4u);
    EXPECT_TRUE(input_waiting(file));
    EXPECT_EQ(read_arrived(file, into, sizeof into), 0u);
    std::fclose(file);
}

}  // namespace
}  // namespace quillet::platform
