#include "platform/binary_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace quillet::platform {
namespace {

std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Blocks of every size, a few larger than the writer's buffer among them,
// reach the file whole and in order.
TEST(BinaryWriter, StoresEveryBlockInOrder) {
    std::string path = testing::TempDir() + "quillet_binary_writer.img";
    BinaryWriter writer;
    ASSERT_TRUE(writer.create(path));
    std::mt19937 rng(1500);
    std::vector<std::uint8_t> expected;
    for (int n = 0; n < 3000; ++n) {
        std::size_t size = n % 500 == 7 ? 70000 + rng() % 70000 : rng() % 257;
        std::vector<std::uint8_t> block(size);
        for (std::uint8_t& b : block) b = static_cast<std::uint8_t>(rng());
        ASSERT_TRUE(writer.write(block.data(), block.size()));
        expected.insert(expected.end(), block.begin(), block.end());
    }
    ASSERT_TRUE(writer.close());
    EXPECT_EQ(file_bytes(path), expected);
    std::remove(path.c_str());
}

// A file that is there already is written over, and holds only the new
// bytes after the close, whether it was longer or shorter than they are.
TEST(BinaryWriter, LeavesNothingOfAFileThatWasThere) {
    std::string path = testing::TempDir() + "quillet_binary_writer_over.img";
    std::vector<std::uint8_t> bytes(300);
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(k * 7);
    for (std::size_t before : {0u, 1u, 299u, 300u, 301u, 100000u}) {
        {
            std::ofstream old(path, std::ios::binary | std::ios::trunc);
            old << std::string(before, 'Z');
        }
        BinaryWriter writer;
        ASSERT_TRUE(writer.create(path));
        ASSERT_TRUE(writer.write(bytes.data(), 120));
        ASSERT_TRUE(writer.write(bytes.data() + 120, bytes.size() - 120));
        ASSERT_TRUE(writer.close());
        EXPECT_EQ(file_bytes(path), bytes) << before << " bytes before";
    }
    std::remove(path.c_str());
}

// A full device takes nothing: the failure shows at the write that has to
// pass the gathered blocks on, or else at the close.
TEST(BinaryWriter, ReportsAFullDevice) {
    if (std::FILE* probe = std::fopen("/dev/full", "wb")) {
        std::fclose(probe);
    } else {
        GTEST_SKIP() << "no /dev/full here";
    }
    std::vector<std::uint8_t> record(200, 0x41);
    BinaryWriter small;
    ASSERT_TRUE(small.create("/dev/full"));
    EXPECT_TRUE(small.write(record.data(), record.size()));
    EXPECT_FALSE(small.close());

    BinaryWriter large;
    ASSERT_TRUE(large.create("/dev/full"));
    bool failed = false;
    for (int n = 0; n < 1000 && !failed; ++n) failed = !large.write(record.data(), record.size());
    EXPECT_TRUE(failed);
    EXPECT_FALSE(large.write(record.data(), record.size())) << "stays failed";
    EXPECT_FALSE(large.close());
}

}  // namespace
}  // namespace quillet::platform
