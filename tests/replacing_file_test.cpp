#include "platform/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "fresh_directory.h"
#include "platform/file_replace.h"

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

// The bytes handed on at once, as far as the file lets them go before the
// commit.
bool put(ReplacingFile& file, const std::string& bytes) {
    return file.output().put(bytes) && file.output().flush();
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
    full.output().put("record");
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
// replace_read_only, whose mode it then keeps; in a directory that takes no
// new file, the file there that the user may write is written over at the
// commit, and a file the user may not write, or none, is refused.
TEST(ReplacingFile, RulesSayWhoMayReplaceWhat) {
    struct Case {
        const char* name;
        mode_t directory;
        mode_t file;  // 0: there is none
        ReplaceRules rules;
        bool opened;
        bool over;               // written over at the commit
        bool directory_refused;  // refused for want of a new file
    } cases[] = {
        {"read-only file refused", 0755, 0444, {}, false, false, false},
        {"read-only file replaced", 0755, 0444, {.replace_read_only = true}, true, false, false},
        {"directory refusing, file written over", 0555, 0666, {}, true, true, false},
        {"directory refusing, file written over, read-only files replaced",
         0555,
         0666,
         {.replace_read_only = true},
         true,
         true,
         false},
        {"directory refusing, read-only file refused", 0555, 0444, {}, false, false, false},
        {"directory refusing, read-only file refused even where read-only files are replaced",
         0555,
         0444,
         {.replace_read_only = true},
         false,
         false,
         false},
        {"directory refusing, no file there", 0555, 0, {}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshDirectory dir;
        if (c.file != 0) {
            write_file(dir / "OUT", "old bytes");
            ASSERT_EQ(::chmod((dir / "OUT").c_str(), c.file), 0);
        }
        {
            AsOrdinaryUser user(dir);
            ASSERT_EQ(::chmod(dir.path().c_str(), c.directory), 0);
            ReplacingFile file;
            errno = 0;
            ASSERT_EQ(file.open((dir / "OUT").string(), c.rules), c.opened);
            EXPECT_EQ(file.writes_over(), c.over);
            EXPECT_EQ(file.directory_refused(), c.directory_refused);
            if (c.opened) {
                ASSERT_TRUE(put(file, "new"));
                EXPECT_EQ(contents(dir / "OUT"), "old bytes") << "before the commit";
                EXPECT_TRUE(file.commit());
            } else {
                EXPECT_EQ(errno, EACCES);
            }
            ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        }
        if (c.file == 0) {
            EXPECT_EQ(dir.names(), std::vector<std::string>{});
            continue;
        }
        EXPECT_EQ(contents(dir / "OUT"), c.opened ? "new" : "old bytes");
        EXPECT_EQ(mode_of(dir / "OUT"), c.file);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"OUT"});
    }
}

ino_t inode_of(const fs::path& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Written over, the file stays the same file: it holds the new bytes alone,
// cut to their length whether they are more or fewer than the old ones, or
// after a discard the old ones still.
TEST(ReplacingFile, WrittenOverWholeOrNotAtAll) {
    const std::string old_bytes(70000, 'O');
    for (std::size_t size : {0u, 3u, 69999u, 70000u, 70001u, 300000u}) {
        for (bool committed : {true, false}) {
            SCOPED_TRACE(std::to_string(size) +
                         (committed ? " bytes, committed" : " bytes, discarded"));
            FreshDirectory dir;
            write_file(dir / "OUT", old_bytes);
            ASSERT_EQ(::chmod((dir / "OUT").c_str(), 0666), 0);
            ino_t before = inode_of(dir / "OUT");
            std::string bytes(size, 'N');
            for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<char>('a' + k % 26);
            {
                AsOrdinaryUser user(dir);
                ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
                ReplacingFile file;
                ASSERT_TRUE(file.open((dir / "OUT").string()));
                ASSERT_TRUE(file.writes_over());
                ASSERT_TRUE(put(file, bytes));
                EXPECT_TRUE(contents(dir / "OUT") == old_bytes) << "before the commit";
                if (committed) {
                    EXPECT_TRUE(file.commit());
                } else {
                    file.discard();
                }
                EXPECT_FALSE(file.is_open());
                ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
            }
            EXPECT_TRUE(contents(dir / "OUT") == (committed ? bytes : old_bytes));
            EXPECT_EQ(inode_of(dir / "OUT"), before);
            EXPECT_EQ(dir.names(), std::vector<std::string>{"OUT"});
        }
    }
}

// `work` in a process of its own, its result the exit status.
int in_a_process(const std::function<int()>& work) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(work());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In the process that runs it, no file may grow beyond `bytes`, and a write
// past that fails (EFBIG) instead of ending the process.
void limit_file_size(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// A write that fails, in the new file beside the old one or, where the
// directory takes no new file, for want of room to write the old one over:
// the commit fails with the reason, the old file is as it was, and no new
// file is left beside it.
TEST(ReplacingFile, CommitAfterAFailedWriteKeepsTheOldFile) {
    for (bool over : {false, true}) {
        SCOPED_TRACE(over ? "written over" : "a new file beside it");
        FreshDirectory dir;
        write_file(dir / "OUT", "old bytes");
        ASSERT_EQ(::chmod((dir / "OUT").c_str(), 0666), 0);
        if (over && ::geteuid() == 0) {
            ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
        }
        if (over) {
            ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
        }
        int result = in_a_process([&] {
            if (over && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                return 10;
            limit_file_size(1000);
            ReplacingFile file;
            if (!file.open((dir / "OUT").string()) || file.writes_over() != over) return 11;
            file.output().put(std::string(100000, 'N'));
            errno = 0;
            if (file.commit()) return 12;
            return errno == EFBIG ? 0 : 13;
        });
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(contents(dir / "OUT"), "old bytes");
        EXPECT_EQ(dir.names(), std::vector<std::string>{"OUT"});
    }
}

// The current directory for as long as it lives.
class InDirectory {
  public:
    explicit InDirectory(const fs::path& dir) : before_(fs::current_path()) {
        fs::current_path(dir);
    }
    ~InDirectory() { fs::current_path(before_); }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

  private:
    fs::path before_;
};

// A link whose target is written relative to the link's own directory,
// named from another directory: the target is found from the link, stays as
// it was until the commit, and is then replaced whole; nothing appears where
// the target's words would lead from the current directory.
TEST(ReplacingFile, RelativeLinkFromAnotherDirectory) {
    FreshDirectory dir;
    fs::create_directories(dir / "sub");
    write_file(dir / "sub/T", "old bytes");
    fs::create_symlink("T", dir / "sub/LINK");
    InDirectory here(dir.path());
    ReplacingFile file;
    ASSERT_TRUE(file.open("sub/LINK"));
    ASSERT_TRUE(put(file, std::string(100000, 'N')));
    EXPECT_EQ(contents(dir / "sub/T"), "old bytes") << "before the commit";
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(contents(dir / "sub/T"), std::string(100000, 'N'));
    EXPECT_EQ(fs::read_symlink(dir / "sub/LINK"), "T");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"sub"});
    std::vector<std::string> in_sub;
    for (const auto& entry : fs::directory_iterator(dir / "sub"))
        in_sub.push_back(entry.path().filename().string());
    std::sort(in_sub.begin(), in_sub.end());
    EXPECT_EQ(in_sub, (std::vector<std::string>{"LINK", "T"}));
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

// A thread started for the run holds the ending signals back from its first
// instruction on, so that the handler never runs beside a change to the
// table of new files; the thread that started it takes them again after.
TEST(ReplacingFile, ThreadsStartedForARunLeaveTheEndingSignalsToIt) {
    sigset_t in_thread, after;
    sigemptyset(&in_thread);
    std::thread thread;
    start_threads_without_ending_signals([&] {
        thread = std::thread([&in_thread] { ::pthread_sigmask(SIG_BLOCK, nullptr, &in_thread); });
    });
    thread.join();
    ::pthread_sigmask(SIG_BLOCK, nullptr, &after);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        EXPECT_TRUE(sigismember(&in_thread, signal));
        EXPECT_FALSE(sigismember(&after, signal));
    }
}

#endif

}  // namespace
}  // namespace quillet::platform
