// Finding, opening and creating files, and what happens when that fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "e2e/run_binary.h"

namespace quillet::e2e {
namespace {

using namespace std::string_literals;

// Checks how the converter finds its source, names and opens its image, and ends when a file or
// stream fails. Each test lays out files in a temporary directory, runs the converter there and
// compares the status, standard error and the files left behind. Status 4 stands for a source that
// was not found and leaves only the echoed arguments; status 5 stands for a file that was found or
// named but could not be opened, read, written or accepted. How far the messages go shows how far
// a run came, so several tests also fix the order of its checks. Tests that need a feature of one
// platform skip themselves elsewhere.
const char program[] = "10 END\n";
const char program_image[] = "00 0A 03 F1 8E 0D FF";
// The array has 8 bytes with its terminating zero, the file 7.
constexpr unsigned long long program_size = sizeof program - 1;

// Every file below the directory, by its path from there; directories are
// not listed.
std::vector<std::string> files_below(const TempDir& dir) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (!entry.is_directory())
            files.push_back(std::filesystem::relative(entry.path(), dir.path()).generic_string());
    }
    // The directory iterator gives no fixed order, so the list is sorted to be comparable.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Search, LowerCaseFileFromLowerCaseArgument) {
    TempDir dir;
    dir.write("prog.bas", program);
    Outcome run = run_converter({"prog"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, echo_line("PROG ") + opened_lines(program_size) + written_line("PROG.IMG"));
    // A new image gets the name as derived, in upper case.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"PROG.IMG", "prog.bas"}));
    EXPECT_EQ(to_hex(dir.read("PROG.IMG")), program_image);
}

// Each part of the path is matched without regard to case, and the image lands beside the source,
// in the directories as they are spelled on disk.
TEST(Search, DirectoriesMatchedWithoutCaseAndBackslashes) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Games/Old");
    dir.write("Games/Old/Race.Bas", program);
    Outcome run = run_converter({"games\\old\\race"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(to_hex(dir.read("Games/Old/RACE.IMG")), program_image);
}

// Both files would match without regard to case. The body byte tells which was read: 41 is the A
// of PROG.BAS, 42 would be the B of prog.bas.
TEST(Search, ExactSpellingWinsOverOtherCase) {
    if (windows_target())
        GTEST_SKIP() << "Windows names are not case-sensitive: no two files differ in case only";
    TempDir dir;
    dir.write("PROG.BAS", "10 A\n");
    dir.write("prog.bas", "10 B\n");
    Outcome run = run_converter({"PROG"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(to_hex(dir.read("PROG.IMG")), "00 0A 02 41 0D FF");
}

// Of the files whose names differ in case only, the spelling typed wins
// (for a name without extension, .bas when its letters are all lower case,
// else .BAS), then the name in upper case, then in lower case, then the
// first in byte order; an existing image and each folder of a path are found
// the same way. Every message stays in upper case, and a new image gets its
// name in upper case. Rows whose names end in "as before"
// hold what does not change.
TEST(Search, SpellingTypedWinsThenUpperThenLowerCase) {
    if (windows_target())
        GTEST_SKIP() << "Windows names are not case-sensitive: no two files differ in case only";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> sources;  // each holding a program of its own, in this order
        std::vector<std::string> images;   // old images there
        const char* converted;             // the source converted
        const char* image;                 // the image written
        const char* left;
        const char* image_name;  // as the run names it
    } cases[] = {
        {"typed in lower case",
         {"game"},
         {"game.bas", "GAME.BAS"},
         {},
         "game.bas",
         "GAME.IMG",
         "GAME ",
         "GAME.IMG"},
        {"typed with its extension",
         {"game.bas"},
         {"game.bas", "GAME.BAS"},
         {},
         "game.bas",
         "GAME.IMG",
         "GAME.BAS ",
         "GAME.IMG"},
        {"typed in upper case, as before",
         {"GAME"},
         {"game.bas", "GAME.BAS"},
         {},
         "GAME.BAS",
         "GAME.IMG",
         "GAME ",
         "GAME.IMG"},
        {"typed in mixed case: upper case next, as before",
         {"Game"},
         {"game.bas", "GAME.BAS"},
         {},
         "GAME.BAS",
         "GAME.IMG",
         "GAME ",
         "GAME.IMG"},
        {"lower case before byte order",
         {"GAME"},
         {"Game.Bas", "game.bas"},
         {},
         "game.bas",
         "GAME.IMG",
         "GAME ",
         "GAME.IMG"},
        {"byte order last, as before",
         {"game"},
         {"game.BAS", "Game.bas"},
         {},
         "Game.bas",
         "GAME.IMG",
         "GAME ",
         "GAME.IMG"},
        {"an image typed in lower case",
         {"prog", "game"},
         {"prog.bas"},
         {"GAME.IMG", "game.img"},
         "prog.bas",
         "game.img",
         "PROG GAME ",
         "GAME.IMG"},
        {"an image found from the source's name",
         {"prog"},
         {"prog.bas"},
         {"PROG.IMG", "prog.img"},
         "prog.bas",
         "prog.img",
         "PROG ",
         "PROG.IMG"},
        {"a folder typed in its own case",
         {"Sub/prog"},
         {"SUB/prog.bas", "Sub/prog.bas"},
         {},
         "Sub/prog.bas",
         "Sub/PROG.IMG",
         "SUB/PROG ",
         "SUB/PROG.IMG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::map<std::string, std::string> after;
        for (std::size_t k = 0; k < c.sources.size(); ++k) {
            std::filesystem::create_directories(
                std::filesystem::path(dir / c.sources[k]).parent_path());
            after[c.sources[k]] = "10 PRINT " + std::to_string(k) + "\n";
        }
        for (const std::string& image : c.images) after[image] = "old image";
        for (const auto& [name, bytes] : after) dir.write(name, bytes);
        const std::string source = after[c.converted];
        Outcome run = run_converter(c.args, dir.path());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err,
                  echo_line(c.left) + opened_lines(source.size()) + written_line(c.image_name));
        // 10 PRINT k: line 10, PRINT, the digit, the terminator.
        after[c.image] = hex("00 0A 04 F0 97") + source[9] + hex("0D FF");
        std::vector<std::string> files;
        for (const auto& [name, bytes] : after) {
            files.push_back(name);
            EXPECT_EQ(to_hex(dir.read(name)), to_hex(bytes)) << name;
        }
        EXPECT_EQ(files_below(dir), files);
    }
}

// The image keeps the name it has on disk, and no second PROG.IMG appears beside it. The old text
// is 12 bytes and the new image 7, so an image that was not cut off would show.
TEST(Search, ExistingImageInOtherCaseIsReplaced) {
    TempDir dir;
    dir.write("prog.bas", program);
    dir.write("prog.img", "old contents");
    Outcome run = run_converter({"prog"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"prog.bas", "prog.img"}));
    EXPECT_EQ(to_hex(dir.read("prog.img")), program_image);
}

// 70000 does not fit in 16 bits: a size cut to that width would be reported as 4464. The line
// feeds after the first line only fill the file.
TEST(Search, SizeIsTheWholeFile) {
    TempDir dir;
    std::string big = "10 A\n" + std::string(70000 - 5, '\n');
    dir.write("BIG.BAS", big);
    Outcome run = run_converter({"big"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, echo_line("BIG ") + opened_lines(70000) + written_line("BIG.IMG"));
}

// Both sources are there to be matched by mistake: as patterns, P* would fit either and PRO? would
// fit PROG. The run must look for the name as typed and end with only the echo.
TEST(Search, WildcardsMatchNoOtherName) {
    TempDir dir;
    dir.write("PROG.BAS", program);
    dir.write("PAT.BAS", program);
    for (const char* typed : {"P*", "PRO?", "*"}) {
        Outcome run = run_converter({typed}, dir.path());
        EXPECT_EQ(run.status, 4) << typed;
        EXPECT_EQ(run.err, echo_line(std::string(typed) + " ")) << typed;
    }
}

// The same characters do find a file that really has them in its name, again without regard to
// case.
TEST(Search, WildcardsAreOrdinaryCharacters) {
    if (windows_target()) GTEST_SKIP() << "Windows file names cannot hold * or ?";
    TempDir dir;
    dir.write("P*.BAS", program);
    Outcome run = run_converter({"p*"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(dir.exists("P*.IMG"));
}

// ".BAS" and ".IMG" are added when the last part of the name holds no dot;
// a dot in a directory is no extension.
TEST(Names, ExtensionsLookAtTheLastPartOnly) {
    // A typed extension is kept for the source and replaced for the image, from the last dot on:
    // a.b.c is read as it stands and gives A.B.IMG. In dir.x\prog the dot belongs to the
    // directory, so both names still get their extension added.
    struct Case {
        std::vector<std::string> args;
        // Empty means the test's directory itself. The case run in sub reaches its source through
        // .. and must put the image up there too.
        const char* run_in;  // the directory the run starts in, below the test's
        const char* source;  // its path from the test's directory
        // The arguments as echoed, in upper case and with a blank after each.
        const char* left;
        const char* image;       // where the image lands, from the test's directory
        // This keeps the typed separators and is all upper case, so it can differ from the path on
        // disk: DIR.X\PROG.IMG is the file dir.x/PROG.IMG.
        const char* image_name;  // as the run names it
    } cases[] = {
        {{"./sub/prog"}, "", "sub/prog.bas", "./SUB/PROG ", "sub/PROG.IMG", "./SUB/PROG.IMG"},
        {{"..\\prog"}, "sub", "prog.bas", "..\\PROG ", "PROG.IMG", "..\\PROG.IMG"},
        {{"dir.x\\prog"},
         "",
         "dir.x/prog.bas",
         "DIR.X\\PROG ",
         "dir.x/PROG.IMG",
         "DIR.X\\PROG.IMG"},
        {{"prog", "sub.d\\out"},
         "",
         "prog.bas",
         "PROG SUB.D\\OUT ",
         "sub.d/OUT.IMG",
         "SUB.D\\OUT.IMG"},
        {{"./SUB/PROG", "./OUT"}, "", "sub/prog.bas", "./SUB/PROG ./OUT ", "OUT.IMG", "./OUT.IMG"},
        {{"prog.txt"}, "", "prog.txt", "PROG.TXT ", "PROG.IMG", "PROG.IMG"},
        {{"a.b.c"}, "", "a.b.c", "A.B.C ", "A.B.IMG", "A.B.IMG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        TempDir dir;
        // All three directories exist in every case, so an image put in the wrong one is created
        // there and shows up in the listing.
        for (const char* sub : {"sub", "dir.x", "sub.d"})
            std::filesystem::create_directory(dir / sub);
        dir.write(c.source, program);
        Outcome run = run_converter(c.args, dir / c.run_in);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err,
                  echo_line(c.left) + opened_lines(program_size) + written_line(c.image_name));
        // Exactly the source and the image may be left. They are sorted because files_below
        // returns its list sorted.
        std::vector<std::string> files{c.image, c.source};
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files_below(dir), files);
        EXPECT_EQ(to_hex(dir.read(c.image)), program_image);
    }
}

// A destination that ends in a separator, or that names an existing folder
// once its extension is added, takes the image inside that folder, named
// after the last part of the source; the message names the folder as typed,
// upper-cased, joined with that name. Rows whose names end in
// "as before" hold what does not change.
TEST(Names, DestinationThatNamesAFolder) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* run_in;               // the directory the run starts in, below the test's
        const char* source;               // its path from the test's directory
        std::vector<std::string> before;  // besides it: a name ending in "/" is a folder
        const char* left;
        int status;
        std::string after_opening;  // the messages after "open sucsess" and "file size"
        const char* image;          // where the image lands, from the test's directory, or ""
    } cases[] = {
        {"ending in a slash",
         {"sub/prog", "out/"},
         "",
         "sub/prog.bas",
         {},
         "SUB/PROG OUT/ ",
         0,
         written_line("OUT/PROG.IMG"),
         "out/PROG.IMG"},
        {"ending in a backslash",
         {"prog", "out\\"},
         "",
         "prog.bas",
         {},
         "PROG OUT\\ ",
         0,
         written_line("OUT\\PROG.IMG"),
         "out/PROG.IMG"},
        {"the current folder",
         {"prog", "."},
         "",
         "prog.bas",
         {},
         "PROG . ",
         0,
         written_line("./PROG.IMG"),
         "PROG.IMG"},
        {"the folder above",
         {"../prog", ".."},
         "sub",
         "prog.bas",
         {},
         "../PROG .. ",
         0,
         written_line("../PROG.IMG"),
         "PROG.IMG"},
        {"a folder with a dot in its name",
         {"prog.txt", "sub.d"},
         "",
         "prog.txt",
         {},
         "PROG.TXT SUB.D ",
         0,
         written_line("SUB.D/PROG.IMG"),
         "sub.d/PROG.IMG"},
        {"a folder once the extension is added",
         {"prog", "out"},
         "",
         "prog.bas",
         {"OUT.IMG/"},
         "PROG OUT ",
         0,
         written_line("OUT.IMG/PROG.IMG"),
         "OUT.IMG/PROG.IMG"},
        {"an image there in another case",
         {"prog", "out/"},
         "",
         "prog.bas",
         {"out/prog.img"},
         "PROG OUT/ ",
         0,
         written_line("OUT/PROG.IMG"),
         "out/prog.img"},
        {"no such folder, as before",
         {"prog", "nodir/"},
         "",
         "prog.bas",
         {},
         "PROG NODIR/ ",
         5,
         "",
         ""},
        {"the image would be the source",
         {"prog.img", "."},
         "",
         "prog.img",
         {},
         "PROG.IMG . ",
         5,
         "ERROR: destination ./PROG.IMG is the source file\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const char* sub : {"sub", "sub.d", "out"})
            std::filesystem::create_directory(dir / sub);
        dir.write(c.source, program);
        std::vector<std::string> files{c.source};
        for (const std::string& name : c.before) {
            if (name.back() == '/') {
                std::filesystem::create_directory(dir / name);
                continue;
            }
            dir.write(name, "old image");
            if (name != c.image) files.push_back(name);
        }
        Outcome run = run_converter(c.args, dir / c.run_in);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, echo_line(c.left) + opened_lines(program_size) + c.after_opening);
        if (*c.image != '\0') {
            EXPECT_EQ(to_hex(dir.read(c.image)), program_image);
            files.push_back(c.image);
        }
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files_below(dir), files);
    }
}

// Sources the directory search does not count as found: status 4, echo only.
TEST(Search, OnlyRegularFilesCount) {
    TempDir dir;
    std::filesystem::create_directory(dir / "DIR.BAS");
    struct Case {
        const char* typed;
        const char* left;
    } cases[] = {{"dir", "DIR "},
                 {"absent", "ABSENT "},
                 {"absent\\prog", "ABSENT\\PROG "},
                 {"dir.bas\\", "DIR.BAS\\ "}};
    for (const Case& c : cases) {
        Outcome run = run_converter({c.typed}, dir.path());
        EXPECT_EQ(run.status, 4) << c.typed;
        EXPECT_EQ(run.err, echo_line(c.left)) << c.typed;
    }
}

// Opening a FIFO for reading waits until someone opens it for writing. The search therefore has to
// pass it over by its kind; a run that tried to open it would hang.
TEST(Search, FifoDoesNotCount) {
    if (windows_target()) GTEST_SKIP() << "FIFOs are a POSIX kind of file";
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "PIPE.BAS").c_str(), 0600), 0);
    Outcome run = run_converter({"pipe"}, dir.path());
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, echo_line("PIPE "));
}

// Wine keeps the marks in the file's extended attributes (user.DOSATTRIB).
TEST(Search, WindowsHiddenAndSystemFilesDoNotCount) {
    if (!windows_target()) GTEST_SKIP() << "only Windows marks files hidden or system";
    if (runner().empty()) GTEST_SKIP() << "no QUILLET_RUNNER to run attrib with";
    // The read-only file is the counter-example: that mark must not hide a source, so it is
    // converted as usual.
    struct Case {
        const char* file;
        const char* mark;
        int status;
    } cases[] = {{"HIDDEN.BAS", "+h", 4}, {"SYSTEM.BAS", "+s", 4}, {"READONLY.BAS", "+r", 0}};
    TempDir dir;
    for (const Case& c : cases) {
        dir.write(c.file, program);
        Outcome marked = run_program({runner(), "attrib", c.mark, c.file}, dir.path());
        ASSERT_EQ(marked.status, 0) << marked.out << marked.err;
        // A negative result means the mark was not stored, and the run would then find the file.
        // That says nothing about the converter, so the test is skipped instead of failing.
        if (c.status != 0 && ::getxattr((dir / c.file).c_str(), "user.DOSATTRIB", nullptr, 0) < 0)
            GTEST_SKIP() << "this file system keeps no extended attributes for Wine";
    }
    for (const Case& c : cases) {
        // Cuts off the four characters of ".BAS"; the converter has to add them again.
        std::string name(c.file, std::strlen(c.file) - 4);
        Outcome run = run_converter({name}, dir.path());
        EXPECT_EQ(run.status, c.status) << c.file;
        std::string expected = echo_line(name + " ");
        if (c.status == 0) expected += opened_lines(program_size) + written_line(name + ".IMG");
        EXPECT_EQ(run.err, expected) << c.file;
    }
}

// The image is named after the link, not after the file it points to.
TEST(Search, LinkToAFileCounts) {
    if (windows_target()) GTEST_SKIP() << "a Unix symbolic link is no Windows file";
    TempDir dir;
    dir.write("real.bas", program);
    // A relative target is looked up from the directory of the link, so real.bas is found whatever
    // directory the test itself runs in.
    ASSERT_EQ(::symlink("real.bas", (dir / "link.bas").c_str()), 0);
    Outcome run = run_converter({"link"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(to_hex(dir.read("LINK.IMG")), program_image);
}

// A source that is found but cannot be opened: a file without read
// permission, which root reads all the same, and a link to a write-only
// kernel setting, which nobody can open for reading, root included.
TEST(Opening, UnreadableSourceGivesStatus5) {
    if (windows_target()) GTEST_SKIP() << "Unix file modes and links";
    const char write_only[] = "/proc/sys/vm/drop_caches";
    // Each entry says whether its kind of file can be made here and how to make it. The lambdas
    // capture nothing, so they convert to the plain function pointer; the path they may need comes
    // in as an argument.
    struct Case {
        const char* name;
        bool possible;
        void (*make)(const TempDir& dir, const char* write_only);
    } cases[] = {
        {"mode 0", ::geteuid() != 0,
         [](const TempDir& dir, const char*) {
             // The contents go in before the mode is taken away, as the file could not be opened
             // for writing afterwards.
             dir.write("PROG.BAS", program);
             ::chmod((dir / "PROG.BAS").c_str(), 0);
         }},
        {"link to a write-only file", std::filesystem::exists(write_only),
         [](const TempDir& dir, const char* target) {
             // A failed ASSERT leaves only this lambda; the test body goes on with the run and
             // reports its own failures as well.
             ASSERT_EQ(::symlink(target, (dir / "PROG.BAS").c_str()), 0);
         }},
    };
    // Counts the cases that could be made, so that a machine where none can reports a skip and not
    // an empty success.
    int tried = 0;
    for (const Case& c : cases) {
        if (!c.possible) continue;
        ++tried;
        TempDir dir;
        c.make(dir, write_only);
        Outcome run = run_converter({"prog"}, dir.path());
        // 5 and not 4: the search did find the file. The opening messages are missing all the
        // same, and no image is made.
        EXPECT_EQ(run.status, 5) << c.name;
        EXPECT_EQ(run.err, echo_line("PROG ")) << c.name;
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"PROG.BAS"}) << c.name;
    }
    if (tried == 0) GTEST_SKIP() << "no unreadable file can be made here";
}

// The opening messages are there, so the source is opened before the destination is tried. The
// missing directory is not created.
TEST(Opening, DestinationInMissingDirectoryGivesStatus5) {
    TempDir dir;
    dir.write("PROG.BAS", program);
    Outcome run = run_converter({"prog", "nodir/out"}, dir.path());
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.err, echo_line("PROG NODIR/OUT ") + opened_lines(program_size));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"PROG.BAS"});
}

// The comparison must be of files, not of spellings. PROG.IMG as a source gives its own name as
// the image, and ./prog.bas reaches Prog.Bas by another path and in another case.
TEST(Opening, DestinationThatIsTheSourceIsRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* file;
        const char* left;
        const char* named;
    } cases[] = {
        {{"prog.img"}, "PROG.IMG", "PROG.IMG ", "PROG.IMG"},
        {{"prog.bas", "PROG.BAS"}, "prog.bas", "PROG.BAS PROG.BAS ", "PROG.BAS"},
        {{"prog", "./prog.bas"}, "Prog.Bas", "PROG ./PROG.BAS ", "./PROG.BAS"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write(c.file, program);
        Outcome run = run_converter(c.args, dir.path());
        EXPECT_EQ(run.status, 5) << c.file;
        EXPECT_EQ(run.err, echo_line(c.left) + opened_lines(program_size) + "ERROR: destination " +
                               c.named + " is the source file\n");
        // Opening the destination for writing would empty the source, so the refusal has to come
        // before that.
        EXPECT_EQ(dir.read(c.file), program) << "the source was touched";
        EXPECT_EQ(dir.entries().size(), 1u);
    }
}

// UTF-16 text is refused once the image is known not to be the source, and
// before it is made: an image there stays as it was.
TEST(Opening, Utf16SourceIsRefused) {
    const std::string little_endian(
        "\xFF\xFE"
        "1\0"
        "0\0"
        " \0"
        "A\0"
        "\n\0",
        12);
    const std::string big_endian(
        "\xFE\xFF"
        "\0"
        "1\0"
        "0\0"
        " \0"
        "A\0"
        "\n",
        12);
    // Without a byte-order mark: a character of plain text and a zero byte.
    const std::string little_endian_unmarked = little_endian.substr(2);
    const std::string big_endian_unmarked = big_endian.substr(2);
    const std::string refused = "ERROR: PROG.BAS is UTF-16 text, not ASCII\n";
    struct Case {
        const char* name;
        std::string source;
        std::vector<std::string> args;
        std::map<std::string, std::string> before;  // besides the source
        std::string after_opening;  // the messages after "open sucsess" and "file size"
    } cases[] = {
        {"little-endian", little_endian, {"prog"}, {}, refused},
        {"big-endian over an image", big_endian, {"prog"}, {{"PROG.IMG", "old image"}}, refused},
        {"little-endian without a mark over an image",
         little_endian_unmarked,
         {"prog"},
         {{"PROG.IMG", "old image"}},
         refused},
        {"big-endian without a mark", big_endian_unmarked, {"prog"}, {}, refused},
        {"a line feed and a zero byte", "\n\0"s, {"prog"}, {}, refused},
        // Without a mark, its first character not ASCII: told by its zeros.
        {"little-endian, first character U+30A2",
         "\xA2\x30\n\0"s + little_endian.substr(2),
         {"prog"},
         {{"PROG.IMG", "old image"}},
         refused},
        {"big-endian, first character U+30A2",
         "\x30\xA2\0\n"s + big_endian.substr(2),
         {"prog"},
         {},
         refused},
        {"the image would be the source",
         little_endian,
         {"prog", "prog.bas"},
         {},
         "ERROR: destination PROG.BAS is the source file\n"},
        {"no directory for the image", big_endian, {"prog", "nodir/out"}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Expected expected{5, "", c.before};
        expected.files["PROG.BAS"] = c.source;
        for (const auto& [name, bytes] : expected.files) dir.write(name, bytes);
        std::string left;
        for (const std::string& arg : c.args) left += arg + " ";
        std::transform(left.begin(), left.end(), left.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        expected.err = echo_line(left) + opened_lines(c.source.size()) + c.after_opening;
        expect_run(dir, c.args, expected);
    }
}

// An image given to convert is refused once the image to write is known not
// to be it, and before the UTF-16 test (an image often begins with a zero
// byte and a line feed): every record sound, and after the last the end
// marker as the last byte, or nothing. A file that only begins like one is
// read as text.
TEST(Opening, ImageSourceIsRefused) {
    const std::string two_records = "00 0A 06 F0 97 22 41 22 0D 00 14 05 F1 92 31 30 0D";
    const std::string above_255 = "01 2C 06 F0 97 22 41 22 0D 01 90 06 F1 92 33 30 30 0D";
    const std::string refused = "ERROR: GAME.IMG is a program image, not BASIC text\n";
    const std::string converted = written_line("OUT.IMG");
    struct Case {
        const char* name;
        std::string image;  // hex
        std::vector<std::string> args;
        std::string after_opening;  // the messages after "open sucsess" and "file size"
        int status;
        std::string written;  // hex of OUT.IMG after the run; "old" for the old one kept
    } cases[] = {
        {"an image quillet made", two_records + " FF", {"game.img", "out"}, refused, 5, "old"},
        {"first line above 255", above_255 + " FF", {"game.img", "out"}, refused, 5, "old"},
        {"broken off: no end marker", two_records, {"game.img", "out"}, refused, 5, "old"},
        {"one record", "00 0A 01 0D FF", {"game.img", "out"}, refused, 5, "old"},
        {"the image to write is the source",
         two_records + " FF",
         {"game.img", "game.img"},
         "ERROR: destination GAME.IMG is the source file\n",
         5,
         "old"},
        {"the end marker alone", "FF", {"game.img", "out"}, converted, 0, "FF"},
        {"bytes after the end marker",
         above_255 + " FF 58",
         {"game.img", "out"},
         converted,
         0,
         "FF"},
        {"the last record cut short",
         above_255 + " 01 F4 06 F0",
         {"game.img", "out"},
         converted,
         0,
         "FF"},
        {"line numbers falling",
         "01 90 01 0D 01 2C 01 0D FF",
         {"game.img", "out"},
         converted,
         0,
         "FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Expected expected{c.status, "", {{"GAME.IMG", hex(c.image)}}};
        expected.files["OUT.IMG"] = c.written == "old" ? "old image" : hex(c.written);
        dir.write("GAME.IMG", hex(c.image));
        dir.write("OUT.IMG", "old image");
        std::string left =
            c.args.size() == 2 && c.args[1] == "out" ? "GAME.IMG OUT " : "GAME.IMG GAME.IMG ";
        expected.err = echo_line(left) + opened_lines(hex(c.image).size()) + c.after_opening;
        expect_run(dir, c.args, expected);
    }
}

// A file that is found and opened but cannot be read: a link to the memory
// of the process itself, whose first page is never mapped. The image is not
// complete, so none appears, and one that was there stays as it was.
TEST(Reading, ReadErrorIsReported) {
    if (windows_target()) GTEST_SKIP() << "a Unix symbolic link is no Windows file";
    if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
    if (!runner().empty()) GTEST_SKIP() << "the memory would be the runner's";
    for (const char* before : {"", "old image"}) {
        SCOPED_TRACE(before);
        TempDir dir;
        ASSERT_EQ(::symlink("/proc/self/mem", (dir / "MEM.BAS").c_str()), 0);
        Expected expected{
            5, echo_line("MEM OUT ") + opened_lines(0) + "ERROR: cannot read MEM.BAS\n", {}};
        // The link is listed as a link with its target, apart from the regular files; it has to be
        // left in place.
        expected.links["MEM.BAS"] = "/proc/self/mem";
        // The empty string stands for a pass without an earlier image; in that pass no OUT.IMG may
        // appear.
        if (*before != '\0') {
            dir.write("OUT.IMG", before);
            expected.files["OUT.IMG"] = before;
        }
        expect_run(dir, {"mem", "out"}, expected);
    }
}

// Here both streams are captured, so neither may carry an escape character, and standard output
// stays empty.
TEST(Console, NoControlSequenceIntoPipes) {
    TempDir dir;
    dir.write("PROG.BAS", program);
    Outcome run = run_converter({"prog"}, dir.path());
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
}

TEST(Console, ClearedOnATerminalBeforeAnyMessage) {
    if (windows_target()) GTEST_SKIP() << "a Unix terminal is no Windows console";
    TempDir dir;
    dir.write("PROG.BAS", program);
    for (const char* quiet : {"", "/q"}) {
        Outcome run;
        // If the helper cannot run the converter on a terminal it throws, and its message becomes
        // the reason for the skip.
        try {
            run = run_converter_on_terminal({"prog", quiet}, dir.path());
        } catch (const std::runtime_error& e) {
            GTEST_SKIP() << e.what();
        }
        EXPECT_EQ(run.status, 0);
        // Cursor to the top left, then erase the screen. The comparison is exact, so the sequence
        // comes once, with nothing else beside it, with /q as well as without.
        EXPECT_EQ(run.out, "\x1b[H\x1b[2J") << quiet;
    }
}

// A run started with standard streams closed must not let its files take
// their places: the messages of a line error would land inside the image.
TEST(Console, ClosedStandardStreamsKeepMessagesOutOfTheImage) {
    const char* runner = std::getenv("QUILLET_RUNNER");
    if (runner != nullptr && *runner != '\0') GTEST_SKIP() << "the streams are the runner's";
    // A newly opened file gets the lowest free descriptor. With 0 and 2 closed, an unguarded run
    // would open the source as 0 and the image as 2, where the error messages go.
    for (const char* closing : {"0<&- 2>&-", "1>&- 2>&-", "0<&- 1>&- 2>&-"}) {
        TempDir dir;
        dir.write("PROG.BAS", "10 A\n5 B\n");
        // sh -c takes the argument after the script as $0, here the converter's path, and the
        // quotes keep it whole. Through exec the converter replaces the shell, so the status is
        // its own.
        std::string script = std::string("exec \"$0\" prog ") + closing;
        Outcome run = run_program({"/bin/sh", "-c", script, converter().path()}, dir.path());
        EXPECT_EQ(run.status, 255) << closing;
        EXPECT_EQ(to_hex(dir.read("PROG.IMG")), "00 0A 02 41 0D") << closing;
    }
}

// Nobody reads the image: that is a failed write like a full disk. Nobody
// reads the messages: the image is made all the same. So it is whatever the
// caller does with SIGPIPE.
TEST(Console, ReaderGoneFromAPipe) {
    if (windows_target()) GTEST_SKIP() << "/dev/stdout is a Linux device";
    // By default, writing to a pipe without a reader kills the process through SIGPIPE. The run
    // must end with its own status in all three settings.
    for (PipeSignal pipe_signal :
         {PipeSignal::as_given, PipeSignal::ignored, PipeSignal::blocked}) {
        SCOPED_TRACE(static_cast<int>(pipe_signal));
        TempDir dir;
        dir.write("PROG.BAS", program);
        // The link sends the image to descriptor 1, the pipe nobody reads.
        ASSERT_EQ(::symlink("/dev/stdout", (dir / "OUT.IMG").c_str()), 0);
        Outcome run =
            run_converter({"prog", "out"}, dir.path(), pipe_without_reader(1, pipe_signal));
        EXPECT_EQ(run.status, 5);
        EXPECT_EQ(run.err, echo_line("PROG OUT ") + opened_lines(program_size) +
                               "ERROR: cannot write OUT.IMG\n");

        // Now descriptor 2 has no reader. The messages are lost, so only the status and the image
        // can be checked.
        run = run_converter({"prog"}, dir.path(), pipe_without_reader(2, pipe_signal));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(to_hex(dir.read("PROG.IMG")), program_image);
    }
}

}  // namespace
}  // namespace quillet::e2e
