// The image appears whole or not at all: it is written to a new file beside
// the old one and put in place when the run ends, so a run that is killed,
// or fails to write, leaves the image that was there byte for byte.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace quillet::e2e {
namespace {

const char program[] = "10 END\n";
const char program_image[] = "00 0A 03 F1 8E 0D FF";
const std::string old_image = hex("00 05 02 41 0D 00 06 02 42 0D FF");

const std::string out_of_order =
    "ERROR: next Linenumber NOT higher then MAX Linenumber\nERROR: MAX linenumber:, 10\n"
    "ERROR: Newlinenumber:, 5\n";

// Every line number the machine allows, each line with a long string: a
// source of 14 MB, and an image of almost as much.
std::string largest_program() {
    std::string source;
    const std::string digits(200, '7');
    for (unsigned n = 1; n <= 65279; ++n)
        source += std::to_string(n) + " PRINT \"" + digits + "\"\n";
    return source;
}

// 8000 short lines: an image of more than a write buffer.
std::string many_records() {
    std::string source;
    for (unsigned n = 1; n <= 8000; ++n) source += std::to_string(n) + " PRINT N\n";
    return source;
}

std::uintmax_t size_of(const std::string& path) {
    std::error_code gone;
    std::uintmax_t size = std::filesystem::file_size(path, gone);
    return gone ? 0 : size;
}

// In the started process: no file may grow beyond 0 bytes, and a write
// past that fails with EFBIG instead of ending the process.
void no_file_may_grow() {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit none = {0, 0};
    ::setrlimit(RLIMIT_FSIZE, &none);
}

// How much of an image the run in `dir` has written so far: what a new file
// holds, or what `image` holds once it is no longer `old_size` long (a
// converter that writes over the old image in place).
std::uintmax_t written_so_far(const TempDir& dir, const std::string& image,
                              std::uintmax_t old_size) {
    std::uintmax_t written = 0;
    for (const std::string& name : dir.new_files())
        written = std::max(written, size_of(dir / name));
    std::uintmax_t in_place = size_of(dir / image);
    return in_place == old_size ? written : std::max(written, in_place);
}

// Starts `args` in `dir` and sends the run `signal` once it has written
// `bytes` of the image `image`, which holds `old_size` bytes before; tells
// how the run ended.
SignalledRun signal_when_written(const TempDir& dir, const std::vector<std::string>& args,
                                 const std::string& image, std::uintmax_t old_size,
                                 std::uintmax_t bytes, int signal) {
    return signal_when(start_converter(args, dir.path()), signal,
                       [&] { return written_so_far(dir, image, old_size) >= bytes; });
}

// Killed part-way through the largest program, once its new file holds some
// of the image: whatever was there under the image's name stays as it was,
// and only the new file may be left beside it. A run that ended before the
// kill proves nothing, so the kill comes earlier in the next try.
TEST(WholeImage, KilledRunLeavesTheOldImage) {
    TempDir dir;
    dir.write("PROG.BAS", largest_program());
    const std::string large_old_image(3'000'000, 'Z');
    SignalledRun run;
    for (std::uintmax_t bytes : {1'000'000u, 100'000u, 1u}) {
        for (const std::string& name : dir.new_files()) std::remove((dir / name).c_str());
        dir.write("PROG.IMG", large_old_image);
        run =
            signal_when_written(dir, {"prog"}, "PROG.IMG", large_old_image.size(), bytes, SIGKILL);
        if (run.ended_by(SIGKILL)) break;
    }
    ASSERT_TRUE(run.ended_by(SIGKILL)) << "the run ended before the kill";
    EXPECT_TRUE(dir.read("PROG.IMG") == large_old_image) << "the old image was touched";
    std::vector<std::string> left = dir.new_files();
    EXPECT_LE(left.size(), 1u);
    std::vector<std::string> expected = {"PROG.BAS", "PROG.IMG"};
    expected.insert(expected.end(), left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.entries(), expected);
}

// The converter makes no scratch file: run with TMPDIR naming an empty
// folder and killed part-way through the largest program, it leaves that
// folder empty, as it always has.
TEST(WholeImage, KilledRunLeavesTmpdirEmptyAsBefore) {
    if (windows_target()) GTEST_SKIP() << "a Windows program takes its folder from TEMP";
    TempDir dir, scratch;
    dir.write("PROG.BAS", largest_program());
    std::vector<std::string> argv = {"env", "TMPDIR=" + scratch.path()};
    for (const std::string& word : converter().command({"prog"})) argv.push_back(word);
    SignalledRun run = signal_when(start_program(argv, dir.path()), SIGKILL,
                                   [&] { return written_so_far(dir, "PROG.IMG", 0) >= 100'000; });
    ASSERT_TRUE(run.ended_by(SIGKILL)) << "the run ended before the kill";
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{});
}

// Ended by a signal that can be caught, once its new file holds some of the
// image: the run removes the new file, whatever was there under the image's
// name stays as it was, and the signal still ends the run. Of these Wine
// passes SIGINT alone to a Windows program, as Ctrl-C.
TEST(WholeImage, InterruptedRunRemovesItsNewFile) {
    TempDir dir;
    dir.write("PROG.BAS", largest_program());
    const std::string large_old_image(3'000'000, 'Z');
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        if (windows_target() && signal != SIGINT) {
            std::printf("skipped here: %s, which Wine passes to no Windows program\n",
                        strsignal(signal));
            continue;
        }
        SignalledRun run;
        bool ended_first = true;
        for (std::uintmax_t bytes : {1'000'000u, 100'000u, 1u}) {
            for (const std::string& name : dir.new_files()) std::remove((dir / name).c_str());
            dir.write("PROG.IMG", large_old_image);
            run = signal_when_written(dir, {"prog"}, "PROG.IMG", large_old_image.size(), bytes,
                                      signal);
            // A run that ended before the signal proves nothing, so the
            // signal comes earlier in the next try.
            ended_first = run.finished_first || dir.read("PROG.IMG") != large_old_image;
            if (!ended_first) break;
        }
        ASSERT_FALSE(ended_first) << "the run ended before the signal";
        if (!windows_target()) {
            EXPECT_TRUE(run.ended_by(signal)) << run.wait_status;
        }
        EXPECT_TRUE(dir.read("PROG.IMG") == large_old_image) << "the old image was touched";
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"PROG.BAS", "PROG.IMG"}));
    }
}

// Where the image is to go there is no room: the full device, written
// directly, takes the file but refuses every byte; a file system full to the
// last byte takes the new file beside the old image but none of its bytes,
// and the new file goes again; so does a run that may make no file larger
// than 0 bytes (its writes fail with EFBIG), which needs no mount, whether the
// test has SIGXFSZ ignored or leaves it to the converter. Each way
// the run fails as a write does, no image is reported written, and an image
// that was there stays. The failure shows at a record's write when the
// records fill the write buffer, else only when the image is flushed at its
// close. The image's name always has an extension, so the device is named
// through a link.
enum class NoRoom { full_device, full_file_system, no_file_may_grow, size_limit_signalled };

void expect_no_room(NoRoom room) {
    const std::string records = many_records();
    const std::string refused = "ERROR: cannot write OUT.IMG\n";
    struct Case {
        const char* name;
        std::string source;
        int status;
        std::string after_opening;  // the messages after "open sucsess" and "file size"
    } cases[] = {
        {"failing at a record", records, 5, refused},
        {"failing at the close", program, 5, refused},
        // The line error ends the run; the records before it still do not reach the disk.
        {"failing at the close after a line error", "10 A\n5 B\n", 255, out_of_order + refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::optional<Mount> small;
        if (room == NoRoom::full_file_system) {
            small.emplace(Mount::tmpfs(dir.path(), 256 * 1024));
            if (!small->mounted()) GTEST_SKIP() << small->refusal();
        }
        Expected expected{c.status,
                          echo_line("PROG OUT ") + opened_lines(c.source.size()) + c.after_opening,
                          {{"PROG.BAS", c.source}}};
        dir.write("PROG.BAS", c.source);
        ChildSetup setup;
        if (room == NoRoom::full_device) {
            ASSERT_EQ(::symlink("/dev/full", (dir / "OUT.IMG").c_str()), 0);
            expected.links["OUT.IMG"] = "/dev/full";
        } else {
            dir.write("OUT.IMG", old_image);
            expected.files["OUT.IMG"] = old_image;
        }
        if (room == NoRoom::full_file_system) expected.files["FILLER"] = fill_up(dir, "FILLER");
        if (room == NoRoom::no_file_may_grow) setup = no_file_may_grow;
        if (room == NoRoom::size_limit_signalled) setup = size_limit(0);
        expect_run(dir, {"prog", "out"}, expected, setup);
    }
}

TEST(WholeImage, FullDiskIsReported) {
    const bool has_full_device = !windows_target() && std::filesystem::exists("/dev/full");
    for (NoRoom room :
         {NoRoom::full_device, NoRoom::no_file_may_grow, NoRoom::size_limit_signalled}) {
        const char* where = room == NoRoom::full_device        ? "full device"
                            : room == NoRoom::no_file_may_grow ? "no file may grow"
                                                               : "no file may grow, SIGXFSZ left";
        if (room == NoRoom::full_device && !has_full_device) {
            std::printf("skipped here: the full device\n");
            continue;
        }
        if (room == NoRoom::size_limit_signalled && windows_target()) {
            std::printf("skipped here: SIGXFSZ, which a Windows program does not handle\n");
            continue;
        }
        SCOPED_TRACE(where);
        expect_no_room(room);
    }
}

// The same on a file system full to the last byte, which needs a mount.
TEST(WholeImage, FullFileSystemIsReported) {
    expect_no_room(NoRoom::full_file_system);
}

// The image cannot take the old one's place when that is a mount point: the
// rename fails, the new file goes, and the status is that of a failed write,
// except after a line error, which keeps its own.
TEST(WholeImage, RenameThatFailsKeepsTheOldImage) {
    struct Case {
        const char* name;
        std::string source;
        int status;
        std::string after_opening;
    } cases[] = {
        {"after the whole program", program, 5, "ERROR: cannot write OUT.IMG\n"},
        {"after a line error", "10 A\n5 B\n", 255, out_of_order + "ERROR: cannot write OUT.IMG\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir, elsewhere;
        elsewhere.write("OLD.IMG", old_image);
        dir.write("PROG.BAS", c.source);
        dir.write("OUT.IMG", "");
        Mount over_image = Mount::bind(elsewhere / "OLD.IMG", dir / "OUT.IMG");
        if (!over_image.mounted()) GTEST_SKIP() << over_image.refusal();
        expect_run(dir, {"prog", "out"},
                   {c.status,
                    echo_line("PROG OUT ") + opened_lines(c.source.size()) + c.after_opening,
                    {{"PROG.BAS", c.source}, {"OUT.IMG", old_image}}});
    }
}

mode_t mode_of(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// An image that is replaced keeps its permission bits, and its owner and
// group where the user may give them (root may); a new one gets what the
// user's umask leaves of 0666.
TEST(WholeImage, PermissionsKept) {
    if (windows_target()) GTEST_SKIP() << "Unix file modes";
    struct Case {
        const char* name;
        bool image_there;
        mode_t mode;   // of the image there, or the umask for a new one
        mode_t after;  // the image's mode afterwards
    } cases[] = {
        {"0640 kept", true, 0640, 0640},  {"0604 kept", true, 0604, 0604},
        {"0750 kept", true, 0750, 0750},  {"new, umask 027", false, 027, 0640},
        {"new, umask 0", false, 0, 0666},
    };
    const bool root = ::geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("PROG.BAS", program);
        if (c.image_there) {
            dir.write("PROG.IMG", old_image);
            ASSERT_EQ(::chmod((dir / "PROG.IMG").c_str(), c.mode), 0);
            if (root) {
                ASSERT_EQ(::chown((dir / "PROG.IMG").c_str(), 65534, 65534), 0);
            }
        }
        mode_t mask = c.image_there ? 022 : c.mode;
        Outcome run = run_converter({"prog", "/q"}, dir.path(), [mask] { ::umask(mask); });
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(to_hex(dir.read("PROG.IMG")), program_image);
        EXPECT_EQ(mode_of(dir / "PROG.IMG"), c.after);
        struct stat info;
        ASSERT_EQ(::stat((dir / "PROG.IMG").c_str(), &info), 0);
        if (root && c.image_there) {
            EXPECT_EQ(info.st_uid, 65534u);
            EXPECT_EQ(info.st_gid, 65534u);
        }
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"PROG.BAS", "PROG.IMG"}));
    }
}

// Every entry below `dir`, links as links: "name -> target" for a link, the
// name alone for anything else.
std::vector<std::string> entries_below(const TempDir& dir) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        std::string name = entry.path().lexically_relative(dir.path()).string();
        if (entry.is_symlink())
            name += " -> " + std::filesystem::read_symlink(entry.path()).string();
        found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A link to the image stays a link: the file at the end of its chain is the
// one replaced, by a new file made beside it, and keeps its mode.
TEST(WholeImage, SymbolicLinkStaysALink) {
    if (windows_target()) GTEST_SKIP() << "a Unix symbolic link is no Windows file";
    struct Link {
        const char* name;
        std::string target;
    };
    std::string long_way = "real/T.IMG";
    while (long_way.size() <= 300) long_way = "./" + long_way;
    struct Case {
        const char* name;
        std::vector<Link> links;  // made in this order
        bool file_there;          // real/T.IMG exists before the run
        std::vector<std::string> after;
    } cases[] = {
        {"relative link",
         {{"PROG.IMG", "real/T.IMG"}},
         true,
         {"PROG.BAS", "PROG.IMG -> real/T.IMG", "real", "real/T.IMG"}},
        {"chain of links",
         {{"real/L.IMG", "T.IMG"}, {"PROG.IMG", "real/L.IMG"}},
         true,
         {"PROG.BAS", "PROG.IMG -> real/L.IMG", "real", "real/L.IMG -> T.IMG", "real/T.IMG"}},
        {"link in another case",
         {{"prog.img", "real/T.IMG"}},
         true,
         {"PROG.BAS", "prog.img -> real/T.IMG", "real", "real/T.IMG"}},
        {"link of more than 300 characters",
         {{"PROG.IMG", long_way}},
         true,
         {"PROG.BAS", "PROG.IMG -> " + long_way, "real", "real/T.IMG"}},
        {"link to a file not there yet",
         {{"PROG.IMG", "real/T.IMG"}},
         false,
         {"PROG.BAS", "PROG.IMG -> real/T.IMG", "real", "real/T.IMG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::filesystem::create_directory(dir / "real");
        dir.write("PROG.BAS", program);
        if (c.file_there) {
            dir.write("real/T.IMG", old_image);
            ASSERT_EQ(::chmod((dir / "real/T.IMG").c_str(), 0640), 0);
        }
        for (const Link& link : c.links)
            ASSERT_EQ(::symlink(link.target.c_str(), (dir / link.name).c_str()), 0);
        Outcome run = run_converter({"prog"}, dir.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(to_hex(dir.read("real/T.IMG")), program_image);
        if (c.file_there) {
            EXPECT_EQ(mode_of(dir / "real/T.IMG"), 0640u);
        }
        EXPECT_EQ(entries_below(dir), c.after);
    }
}

// A folder that takes no new file from the user: the image there, when the
// user may write it, is made in memory and written over the old one at the
// end, so that it is the old image or the new one whole, never a mix; room
// that cannot be had leaves the old image as it was. The user is an
// ordinary one, for whom file modes count, who owns the folder; its mode is
// 0555, but in the row of an image the user may not write in a folder that
// takes new files. Rows whose names end in "as before" hold what does not
// change.
struct ReadOnlyFolderCase {
    const char* name;
    std::string source;
    std::vector<std::string> args;
    bool image_there;
    mode_t image_mode;
    std::string old;  // the image there
    ChildSetup setup;
    int status;
    std::string after_opening;  // the messages after "open sucsess" and "file size"
    std::string image;          // PROG.IMG afterwards
    mode_t folder_mode = 0555;  // 0777 for a folder that takes new files
};

// The image the converter makes of `source`, in a folder of its own.
std::string image_of(const std::string& source) {
    TempDir scratch;
    scratch.write("PROG.BAS", source);
    run_converter({"prog", "/q"}, scratch.path());
    return scratch.read("PROG.IMG");
}

// Runs the case in `dir` (a folder of the test's or a mount), its file
// system first filled to the last byte when `fill` says so, and checks all
// it says.
void expect_in_read_only_folder(const TempDir& dir, const ReadOnlyFolderCase& c,
                                bool fill = false) {
    dir.write("PROG.BAS", c.source);
    if (c.image_there) {
        dir.write("PROG.IMG", c.old);
        ASSERT_EQ(::chmod((dir / "PROG.IMG").c_str(), c.image_mode), 0);
        give_to_ordinary_user(dir / "PROG.IMG");
    }
    const std::string filler = fill ? fill_up(dir, "FILLER") : "";
    const std::string left = "PROG ";
    CopyForOrdinaryUser copy(converter());
    give_to_ordinary_user(dir.path());
    ASSERT_EQ(::chmod(dir.path().c_str(), c.folder_mode), 0);
    Outcome run = run_program(copy.command(c.args), dir.path(), c.setup);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err,
              copy.path() + " " + left + "\n\n" + opened_lines(c.source.size()) + c.after_opening);
    std::vector<std::string> entries = {"PROG.BAS"};
    if (!filler.empty()) entries.push_back("FILLER");
    if (c.image_there) {
        entries.push_back("PROG.IMG");
        EXPECT_TRUE(dir.read("PROG.IMG") == c.image)
            << to_hex(dir.read("PROG.IMG").substr(0, 32)) << " ...";
        EXPECT_EQ(mode_of(dir / "PROG.IMG"), c.image_mode);
    }
    if (!filler.empty()) {
        EXPECT_TRUE(dir.read("FILLER") == filler);
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(dir.entries(), entries);
}

TEST(ReadOnlyFolder, ImageWrittenOverWholeOrNotAtAll) {
    if (windows_target()) GTEST_SKIP() << "Unix file modes";
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run as another user through setpriv";
    const std::string records = many_records();
    const std::string records_image = image_of(records);
    const std::string written = written_line("PROG.IMG");
    const std::string refused = "ERROR: cannot write PROG.IMG\n";
    const std::string long_old(100000, 'Z');
    ReadOnlyFolderCase cases[] = {
        {"written over an image longer than it",
         program,
         {"prog"},
         true,
         0644,
         long_old,
         {},
         0,
         written,
         hex(program_image)},
        {"written over an image shorter than it",
         records,
         {"prog"},
         true,
         0600,
         old_image,
         {},
         0,
         written,
         records_image},
        {"a line error: the lines before it, as before",
         "10 A\n5 B\n",
         {"prog"},
         true,
         0644,
         long_old,
         {},
         255,
         out_of_order,
         hex("00 0A 02 41 0D")},
        {"no room under the user's size limit",
         records,
         {"prog"},
         true,
         0644,
         old_image,
         [] {
             ::signal(SIGXFSZ, SIG_IGN);
             size_limit(4096)();
         },
         5,
         refused,
         old_image},
        {"no room under the user's size limit, the signal left to the run",
         records,
         {"prog"},
         true,
         0644,
         old_image,
         [] {
             ::signal(SIGXFSZ, SIG_DFL);
             size_limit(4096)();
         },
         5,
         refused,
         old_image},
        {"UTF-16 text refused, as before",
         "\xFF\xFE"
         "1",
         {"prog"},
         true,
         0644,
         old_image,
         {},
         5,
         "ERROR: PROG.BAS is UTF-16 text, not ASCII\n",
         old_image},
        {"an image the user may not write, as before",
         program,
         {"prog"},
         true,
         0444,
         old_image,
         {},
         5,
         "",
         old_image},
        {"no image yet, as before", program, {"prog"}, false, 0, "", {}, 5, "", ""},
        {"an image the user may not write, in a folder that takes new files, as before",
         program,
         {"prog"},
         true,
         0444,
         old_image,
         {},
         5,
         "",
         old_image,
         0777},
    };
    for (const ReadOnlyFolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        expect_in_read_only_folder(dir, c);
    }
}

// A file system full to the last byte cannot give the image written over
// the old one the room it needs: the run fails as a write does and the old
// image stays as it was. A ramfs, which reserves no room ahead, gets the new
// image by growing the old one.
TEST(ReadOnlyFolder, RoomOnAFileSystemOfItsOwn) {
    if (windows_target()) GTEST_SKIP() << "Unix file modes and mounts";
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to mount and to run as another user";
    const std::string records = many_records();
    const std::string records_image = image_of(records);
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "a full tmpfs" : "a ramfs");
        TempDir dir;
        Mount mount = full ? Mount::tmpfs(dir.path(), 256 * 1024) : Mount::ramfs(dir.path());
        if (!mount.mounted()) GTEST_SKIP() << mount.refusal();
        ReadOnlyFolderCase c{"",
                             records,
                             {"prog"},
                             true,
                             0644,
                             old_image,
                             {},
                             full ? 5 : 0,
                             full ? "ERROR: cannot write PROG.IMG\n" : written_line("PROG.IMG"),
                             full ? old_image : records_image};
        expect_in_read_only_folder(dir, c, full);
    }
}

// Started, then ended by SIGINT, SIGTERM or SIGHUP at many moments, among
// them just as the image begins to change: the image is the old one whole,
// or the new one whole, never a mix. Ended before the writing, the run
// leaves the old one; once the writing has begun, the signal waits until
// it is over.
TEST(ReadOnlyFolder, InterruptedAtAnyMomentLeavesAWholeImage) {
    if (windows_target()) GTEST_SKIP() << "Unix file modes";
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run as another user through setpriv";
    TempDir dir;
    dir.write("PROG.BAS", largest_program());
    const std::string old(3'000'000, 'Z');
    CopyForOrdinaryUser copy(converter());
    give_to_ordinary_user(dir.path());
    Interruptions seen = interrupt_runs(
        [&] {
            dir.write("PROG.IMG", old);
            give_to_ordinary_user(dir / "PROG.IMG");
            ::chmod(dir.path().c_str(), 0555);
            return start_program(copy.command({"prog"}), dir.path());
        },
        dir / "PROG.IMG", old, 24, 6,
        [&] {
            EXPECT_EQ(dir.entries(), (std::vector<std::string>{"PROG.BAS", "PROG.IMG"}));
        });
    EXPECT_TRUE(seen.renewed == image_of(dir.read("PROG.BAS")));
}

}  // namespace
}  // namespace quillet::e2e
