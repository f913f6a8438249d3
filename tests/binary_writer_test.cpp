#include "platform/binary_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fresh_directory.h"
#include "platform/buffered_output.h"

namespace quillet::platform {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

using test::FreshDirectory;

// Blocks of every size, a few larger than the writer's buffer among them,
// reach the file whole and in order.
TEST(BinaryWriter, StoresEveryBlockInOrder) {
    FreshDirectory dir;
    BinaryWriter writer;
    ASSERT_TRUE(writer.create((dir / "OUT.IMG").string()));
    std::mt19937 rng(1500);
    std::vector<std::uint8_t> expected;
    for (int n = 0; n < 3000; ++n) {
        std::size_t size = n % 500 == 7 ? 70000 + rng() % 70000 : rng() % 257;
        std::vector<std::uint8_t> block(size);
        for (std::uint8_t& b : block) b = static_cast<std::uint8_t>(rng());
        ASSERT_TRUE(writer.write(block.data(), block.size()));
        expected.insert(expected.end(), block.begin(), block.end());
    }
    ASSERT_TRUE(writer.commit());
    EXPECT_EQ(file_bytes(dir / "OUT.IMG"), expected);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"OUT.IMG"});
}

// A file that is there already keeps its contents while the new image is
// written, however much of it is written; it holds the new bytes alone once
// they are committed, and its old ones still when they are discarded.
TEST(BinaryWriter, ReplacesAFileWholeOrNotAtAll) {
    std::vector<std::uint8_t> bytes(300000);
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(k * 7);
    for (std::size_t before : {0u, 1u, 299u, 300u, 301u, 100000u}) {
        for (bool committed : {true, false}) {
            SCOPED_TRACE(std::to_string(before) + " bytes before, " +
                         (committed ? "committed" : "discarded"));
            FreshDirectory dir;
            std::string old(before, 'Z');
            write_file(dir / "OUT.IMG", old);
            BinaryWriter writer;
            ASSERT_TRUE(writer.create((dir / "OUT.IMG").string()));
            ASSERT_TRUE(writer.write(bytes.data(), 120));
            ASSERT_TRUE(writer.write(bytes.data() + 120, bytes.size() - 120));
            EXPECT_EQ(file_bytes(dir / "OUT.IMG"),
                      std::vector<std::uint8_t>(old.begin(), old.end()));
            EXPECT_EQ(dir.names().size(), 2u) << "the new file beside the old one";
            if (committed) {
                ASSERT_TRUE(writer.commit());
                EXPECT_EQ(file_bytes(dir / "OUT.IMG"), bytes);
            } else {
                writer.discard();
                EXPECT_EQ(file_bytes(dir / "OUT.IMG"),
                          std::vector<std::uint8_t>(old.begin(), old.end()));
            }
            EXPECT_EQ(dir.names(), std::vector<std::string>{"OUT.IMG"});
        }
    }
}

// A writer dropped before its image is committed leaves nothing behind.
TEST(BinaryWriter, UncommittedImageLeavesNoFile) {
    FreshDirectory dir;
    {
        BinaryWriter writer;
        ASSERT_TRUE(writer.create((dir / "NEW.IMG").string()));
        std::uint8_t record[] = {0x00, 0x0A, 0x01, 0x0D};
        ASSERT_TRUE(writer.write(record, sizeof record));
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

// A full device takes nothing: the failure shows at the write that has to
// pass the gathered blocks on, or else at the commit.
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
    EXPECT_FALSE(small.commit());

    BinaryWriter large;
    ASSERT_TRUE(large.create("/dev/full"));
    bool failed = false;
    // Two blocks' worth: the first full one is handed on and fails.
    for (std::size_t n = 0; n * record.size() < 2 * BufferedOutput::block_bytes && !failed; ++n)
        failed = !large.write(record.data(), record.size());
    EXPECT_TRUE(failed);
    EXPECT_FALSE(large.write(record.data(), record.size())) << "stays failed";
    EXPECT_FALSE(large.commit());
}

}  // namespace
}  // namespace quillet::platform
