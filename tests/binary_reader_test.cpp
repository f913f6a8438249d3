#include "platform/binary_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fresh_directory.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace quillet::platform {
namespace {

using test::FreshDirectory;

constexpr std::size_t most = 1000;

struct WholeRead {
    bool read = false;
    bool too_large = false;
    std::vector<std::uint8_t> bytes;
};

WholeRead read_whole(BinaryReader& reader, std::vector<std::uint8_t> before = {}) {
    WholeRead whole;
    whole.bytes = std::move(before);
    whole.read = reader.read_to_end(whole.bytes, most);
    whole.too_large = reader.too_large();
    return whole;
}

std::vector<std::uint8_t> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

// A file is read up to `most` bytes whole and refused past them without a
// byte read; what was held before is kept in front.
TEST(BinaryReader, ReadToEndHoldsAnOrdinaryFileUpToTheLimit) {
    FreshDirectory dir;
    for (std::size_t size : {std::size_t{0}, most - 1, most, most + 1, 10 * most}) {
        SCOPED_TRACE(size);
        std::string content(size, 'A');
        for (std::size_t k = 0; k < size; ++k) content[k] = static_cast<char>('A' + k % 26);
        std::ofstream((dir / "FILE.BAS"), std::ios::binary) << content;
        BinaryReader reader;
        ASSERT_TRUE(reader.open((dir / "FILE.BAS").string()));
        WholeRead whole = read_whole(reader, bytes_of("before"));
        EXPECT_EQ(whole.read, size <= most);
        EXPECT_EQ(whole.too_large, size > most);
        EXPECT_EQ(whole.bytes, bytes_of(size <= most ? "before" + content : "before"));
    }
}

#ifndef _WIN32
// A pipe says nothing of its size: it is read as it comes, and refused once
// one byte more than the limit has come.
TEST(BinaryReader, ReadToEndHoldsAPipeUpToTheLimit) {
    for (std::size_t size : {std::size_t{0}, most, most + 1, 3 * most}) {
        SCOPED_TRACE(size);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        std::string content(size, 'P');
        ASSERT_EQ(::write(ends[1], content.data(), size), static_cast<ssize_t>(size));
        ::close(ends[1]);
        std::FILE* stream = ::fdopen(ends[0], "rb");
        BinaryReader reader;
        reader.attach(stream);
        WholeRead whole = read_whole(reader);
        EXPECT_EQ(whole.read, size <= most);
        EXPECT_EQ(whole.too_large, size > most);
        EXPECT_EQ(whole.bytes, bytes_of(size <= most ? content : ""));
        std::fclose(stream);
    }
}
#endif

TEST(BinaryReader, DirectoryIsRefusedAtItsOpening) {
    FreshDirectory dir;
    BinaryReader reader;
    EXPECT_FALSE(reader.open(dir.path().string()));
    EXPECT_EQ(reader.error_text(), "Is a directory");
    EXPECT_FALSE(reader.open((dir / "NONE.BAS").string()));
    EXPECT_EQ(reader.error_text(), "No such file or directory");
}

}  // namespace
}  // namespace quillet::platform
