#include "platform/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "fresh_directory.h"

namespace quillet::platform {
namespace {

namespace fs = std::filesystem;
using test::FreshDirectory;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool put(const ReplacingFile& file, const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) == bytes.size() &&
           std::fflush(file.stream()) == 0;
}

// Until the commit the old file, or none, is what is there, whatever has
// been written; afterwards the new bytes alone, or after a discard the old
// ones still; and never another file beside it.
TEST(ReplacingFile, ReplacesWholeOrNotAtAll) {
    for (bool there : {false, true}) {
        for (bool committed : {true, false}) {
            SCOPED_TRACE(std::string(there ? "over a file, " : "no file yet, ") +
                         (committed ? "committed" : "discarded"));
            FreshDirectory dir;
            if (there) write_file(dir / "OUT", "old bytes");
            ReplacingFile file;
            ASSERT_TRUE(file.open((dir / "OUT").string()));
            EXPECT_FALSE(file.writes_directly());
            ASSERT_TRUE(put(file, std::string(100000, 'N')));
            EXPECT_EQ(contents(dir / "OUT"), there ? "old bytes" : "");
            EXPECT_EQ(fs::exists(dir / "OUT"), there);
            EXPECT_EQ(dir.names().size(), there ? 2u : 1u) << "the new file beside it";
            if (committed) {
                ASSERT_TRUE(file.commit());
                EXPECT_EQ(contents(dir / "OUT"), std::string(100000, 'N'));
            } else {
                file.discard();
                EXPECT_EQ(contents(dir / "OUT"), there ? "old bytes" : "");
            }
            EXPECT_FALSE(file.is_open());
            EXPECT_EQ(dir.names(), committed || there ? std::vector<std::string>{"OUT"}
                                                      : std::vector<std::string>{});
        }
    }
}

TEST(ReplacingFile, DroppedUncommittedLeavesTheOldFile) {
    FreshDirectory dir;
    write_file(dir / "OUT", "old bytes");
    {
        ReplacingFile file;
        ASSERT_TRUE(file.open((dir / "OUT").string()));
        ASSERT_TRUE(put(file, "new"));
    }
    EXPECT_EQ(contents(dir / "OUT"), "old bytes");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"OUT"});
}

// What cannot be opened, and what cannot be put in place: errno says why,
// and nothing is left of the new file.
TEST(ReplacingFile, FailuresSayWhyAndLeaveNothing) {
    FreshDirectory dir;
    ReplacingFile file;
    errno = 0;
    EXPECT_FALSE(file.open((dir / "NONE/OUT").string()));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(file.is_open());

    // A directory that takes the file's place while it is written: the
    // rename cannot go over it.
    ASSERT_TRUE(file.open((dir / "OUT").string()));
    ASSERT_TRUE(put(file, "new"));
    fs::create_directory(dir / "OUT");
    write_file(dir / "OUT/KEPT", "kept");
    errno = 0;
    EXPECT_FALSE(file.commit());
    EXPECT_NE(errno, 0);
    EXPECT_EQ(contents(dir / "OUT/KEPT"), "kept");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"OUT"});
}

#ifndef _WIN32

mode_t mode_of(const fs::path& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A device is written directly, and a failure to store shows at the commit.
TEST(ReplacingFile, DeviceWrittenDirectly) {
    ReplacingFile null_device;
    ASSERT_TRUE(null_device.open("/dev/null"));
    EXPECT_TRUE(null_device.writes_directly());
    EXPECT_TRUE(put(null_device, "anything"));
    EXPECT_TRUE(null_device.commit());
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    ReplacingFile full;
    ASSERT_TRUE(full.open("/dev/full"));
    std::fputs("record", full.stream());
    errno = 0;
    EXPECT_FALSE(full.commit());
    EXPECT_EQ(errno, ENOSPC);
}

// A symbolic link stays a link: the file at the end of its chain is
// replaced, and keeps its permission bits.
TEST(ReplacingFile, LinkStaysAndModeIsKept) {
    FreshDirectory dir;
    write_file(dir / "REAL", "old bytes");
    ASSERT_EQ(::chmod((dir / "REAL").c_str(), 0604), 0);
    fs::create_symlink("REAL", dir / "LINK");
    ReplacingFile file;
    ASSERT_TRUE(file.open((dir / "LINK").string()));
    ASSERT_TRUE(put(file, "new"));
    ASSERT_TRUE(file.commit());
    EXPECT_TRUE(fs::is_symlink(dir / "LINK"));
    EXPECT_EQ(contents(dir / "REAL"), "new");
    EXPECT_EQ(mode_of(dir / "REAL"), 0604u);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"LINK", "REAL"}));
}

// For as long as it lives the process acts as an ordinary user, for whom
// file modes count; root becomes nobody (65534), and the directory becomes
// nobody's, so that only the modes the test gives decide.
class AsOrdinaryUser {
  public:
    explicit AsOrdinaryUser(const FreshDirectory& dir) {
        if (::geteuid() != 0) return;
        root_ = ::chown(dir.path().c_str(), 65534, 65534) == 0 && ::setegid(65534) == 0 &&
                ::seteuid(65534) == 0;
    }
    ~AsOrdinaryUser() {
        if (!root_) return;
        if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

  private:
    bool root_ = false;
};

// Who may replace what: a file the user may not write only with
// replace_read_only, whose mode it then keeps; a directory that takes no new
// file only with write_directly_when_refused, and only the file there the
// user may write.
TEST(ReplacingFile, RulesSayWhoMayReplaceWhat) {
    struct Case {
        const char* name;
        mode_t directory;
        mode_t file;
        ReplaceRules rules;
        bool opened;
        bool directly;
    } cases[] = {
        {"read-only file refused", 0755, 0444, {}, false, false},
        {"read-only file replaced", 0755, 0444, {.replace_read_only = true}, true, false},
        {"directory refusing a new file", 0555, 0644, {.replace_read_only = true}, false, false},
        {"directory refusing, file written directly",
         0555,
         0666,
         {.write_directly_when_refused = true},
         true,
         true},
        {"directory refusing, read-only file refused",
         0555,
         0444,
         {.write_directly_when_refused = true},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshDirectory dir;
        write_file(dir / "OUT", "old bytes");
        ASSERT_EQ(::chmod((dir / "OUT").c_str(), c.file), 0);
        {
            AsOrdinaryUser user(dir);
            ASSERT_EQ(::chmod(dir.path().c_str(), c.directory), 0);
            ReplacingFile file;
            errno = 0;
            ASSERT_EQ(file.open((dir / "OUT").string(), c.rules), c.opened);
            if (c.opened) {
                EXPECT_EQ(file.writes_directly(), c.directly);
                ASSERT_TRUE(put(file, "new"));
                EXPECT_TRUE(file.commit());
            } else {
                EXPECT_EQ(errno, EACCES);
            }
            ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        }
        EXPECT_EQ(contents(dir / "OUT"), c.opened ? "new" : "old bytes");
        EXPECT_EQ(mode_of(dir / "OUT"), c.file);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"OUT"});
    }
}

// In a process of its own: the new file written, then `signal` raised. How
// that process ended, as waitpid tells it.
int raise_while_writing(const FreshDirectory& dir, int signal, bool ignored) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (ignored) std::signal(signal, SIG_IGN);
        ReplacingFile file;
        if (!file.open((dir / "OUT").string()) || !put(file, "new")) ::_exit(101);
        ::raise(signal);
        ::_exit(file.commit() ? 0 : 102);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// A signal that ends the run removes the new file, and still ends it; one
// that the caller has the run ignore stays ignored, and the run goes on.
TEST(ReplacingFile, EndingSignalRemovesTheNewFile) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        FreshDirectory dir;
        write_file(dir / "OUT", "old bytes");
        int status = raise_while_writing(dir, signal, false);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        EXPECT_EQ(contents(dir / "OUT"), "old bytes");
        EXPECT_EQ(dir.names(), std::vector<std::string>{"OUT"});

        status = raise_while_writing(dir, signal, true);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(contents(dir / "OUT"), "new");
        EXPECT_EQ(dir.names(), std::vector<std::string>{"OUT"});
    }
}

#endif

}  // namespace
}  // namespace quillet::platform
