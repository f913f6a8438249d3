#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "fresh_directory.h"

namespace quillet::platform {
namespace {

using test::FreshDirectory;

// A scratch file is new, in the directory asked for, under a name no other
// has, and takes what is written to it back; on a system with permission
// bits nobody but its owner may read it.
TEST(ScratchFile, NewInItsDirectoryOwnersAloneAndReadBack) {
    FreshDirectory dir;
    NewFile first = create_scratch_file(dir.path().string());
    NewFile second = create_scratch_file(dir.path().string() + "/");
    ASSERT_NE(first.file, nullptr);
    ASSERT_NE(second.file, nullptr);
    EXPECT_NE(first.path, second.path);
    EXPECT_EQ(std::filesystem::path(first.path).parent_path(), dir.path());
    EXPECT_EQ(dir.names().size(), 2u);
    ASSERT_GE(std::fputs("marks", first.file), 0);
    std::rewind(first.file);
    char read[8] = {};
    EXPECT_EQ(std::fread(read, 1, sizeof read, first.file), 5u);
    EXPECT_STREQ(read, "marks");
#ifndef _WIN32
    struct stat info;
    ASSERT_EQ(::stat(first.path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif
    std::fclose(first.file);
    std::fclose(second.file);
}

TEST(ScratchFile, NoneInADirectoryThatIsNot) {
    FreshDirectory dir;
    NewFile made = create_scratch_file((dir / "NONE").string());
    EXPECT_EQ(made.file, nullptr);
    EXPECT_TRUE(made.path.empty());
    EXPECT_TRUE(dir.names().empty());
}

}  // namespace
}  // namespace quillet::platform
