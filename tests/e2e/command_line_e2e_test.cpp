// The command line as a user types it: usage text, echo line, switches.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "e2e/run_binary.h"
#include "usage_text.h"

namespace quillet::e2e {
namespace {

std::string usage_text() {
    std::string name = converter_argv0();
    return test::usage_text(name.substr(name.find_last_of("/\\") + 1));
}

const char program[] = "10 END\n";
const char program_image[] = "00 0A 03 F1 8E 0D FF";

struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    bool usage;
    const char* left;    // the command line as echoed
    const char* source;  // file the run converts, or ""
    const char* image;   // the image it writes, or ""

    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class Switches : public testing::TestWithParam<Case> {};

TEST_P(Switches, EndToEnd) {
    const Case& c = GetParam();
    TempDir dir;
    Expected expected{c.status, (c.usage ? usage_text() : "") + echo_line(c.left), {}};
    if (*c.source != '\0') {
        dir.write(c.source, program);
        expected.files[c.source] = program;
    }
    if (c.status == 0) {
        expected.err += opened_lines(sizeof program - 1) + written_line(c.image);
        expected.files[c.image] = hex(program_image);
    }
    if (c.status == 3) expected.err += "only PC1500 included now\n";
    expect_run(dir, c.args, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Switches,
    testing::Values(
        Case{"no_arguments", {}, 4, true, "", "", ""},
        Case{"no_arguments_finds_dot_bas", {}, 0, true, "", ".BAS", ".IMG"},
        Case{"help_then_name", {"/?", "prog"}, 0, true, "PROG ", "PROG.BAS", "PROG.IMG"},
        Case{"name_then_help", {"prog", "-h"}, 4, true, "", "PROG.BAS", ""},
        Case{"help_inside_name", {"my-house"}, 0, true, "OUSE ", "OUSE.BAS", "OUSE.IMG"},
        Case{"model_1500",
             {"prog", "/pc:1500", "out"},
             0,
             false,
             "PROG OUT ",
             "PROG.BAS",
             "OUT.IMG"},
        Case{"model_1600", {"prog", "/PC:1600"}, 3, false, "PROG ", "PROG.BAS", ""},
        Case{"model_checked_before_search", {"missing", "/PC:1600"}, 3, false, "MISSING ", "", ""},
        Case{"model_beyond_16_bits", {"prog", "/PC:67036"}, 3, false, "PROG ", "PROG.BAS", ""},
        Case{"model_after_blank",
             {"prog", "/PC:", "1500"},
             0,
             false,
             "PROG 1500 ",
             "PROG.BAS",
             "1500.IMG"},
        // The whitespace deleted after the switch: between two arguments it
        // joins them, inside one the name stays one.
        Case{"model_switch_joins_arguments",
             {"PROG/PC:1500", "OUT"},
             0,
             false,
             "PROGOUT ",
             "progout.bas",
             "PROGOUT.IMG"},
        Case{"model_switch_inside_argument",
             {"prog /pc:1500 out"},
             0,
             false,
             "PROG OUT ",
             "prog out.bas",
             "PROG OUT.IMG"},
        Case{"minus_q_is_a_name", {"prog", "-q"}, 0, false, "PROG -Q ", "PROG.BAS", "-Q.IMG"},
        Case{"six_arguments",
             {"prog", "out", "c", "d", "e", "f"},
             0,
             true,
             "PROG OUT C D E F ",
             "PROG.BAS",
             "OUT.IMG"},
        Case{"missing_source", {"nothing"}, 4, false, "NOTHING ", "", ""}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// "/Q" is the quiet switch only where a word ends after it; inside a name,
// as in a folder whose name begins with Q, it is part of the name. Rows
// whose names end in "as before" hold what does not change.
TEST(Quiet, SwitchEndsAWord) {
    struct QuietWordCase {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> folders;           // made before the run
        std::map<std::string, std::string> before;  // besides PROG.BAS
        bool quiet;
        int status;
        const char* left;
        const char* image_name;                      // as the run names it
        std::map<std::string, std::string> written;  // the files the run makes or changes
    } cases[] = {
        {"a folder q_ beside an image of its name",
         {"prog", "backup/q1.img"},
         {"backup"},
         {{"backup.img", "old image"}},
         false,
         0,
         "PROG BACKUP/Q1.IMG ",
         "BACKUP/Q1.IMG",
         {{"backup/Q1.IMG", hex(program_image)}}},
        {"a folder q inside a path",
         {"prog", "sub/q/out"},
         {"sub", "sub/q"},
         {},
         false,
         0,
         "PROG SUB/Q/OUT ",
         "SUB/Q/OUT.IMG",
         {{"sub/q/OUT.IMG", hex(program_image)}}},
        {"a name beginning with q",
         {"prog", "sub/quiz"},
         {"sub"},
         {},
         false,
         0,
         "PROG SUB/QUIZ ",
         "SUB/QUIZ.IMG",
         {{"sub/QUIZ.IMG", hex(program_image)}}},
        {"the switch after such a name",
         {"prog", "backup/q1.img", "/q"},
         {"backup"},
         {{"backup.img", "old image"}},
         true,
         0,
         "",
         "",
         {{"backup/Q1.IMG", hex(program_image)}}},
        {"the switch ending an argument, as before",
         {"prog/q"},
         {},
         {},
         true,
         0,
         "",
         "",
         {{"PROG.IMG", hex(program_image)}}},
        {"the switch first, as before", {"/q", "prog"}, {}, {}, true, 4, "", "", {}},
        {"the switch before more words, as before",
         {"prog", "out", "/q", "c", "d", "e"},
         {},
         {},
         true,
         0,
         "",
         "",
         {{"OUT.IMG", hex(program_image)}}},
    };
    for (const QuietWordCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const std::string& folder : c.folders) std::filesystem::create_directory(dir / folder);
        std::map<std::string, std::string> after = c.before;
        after["PROG.BAS"] = program;
        for (const auto& [name, bytes] : after) dir.write(name, bytes);
        for (const auto& [name, bytes] : c.written) after[name] = bytes;
        Outcome run = run_converter(c.args, dir.path());
        EXPECT_EQ(run.status, c.status);
        std::string err;
        if (!c.quiet) {
            err = echo_line(c.left) + opened_lines(sizeof program - 1) + written_line(c.image_name);
        }
        EXPECT_EQ(run.err, err);
        std::map<std::string, std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
            if (entry.is_directory()) continue;
            std::string name = entry.path().lexically_relative(dir.path()).generic_string();
            found[name] = dir.read(name);
        }
        EXPECT_EQ(found, after);
    }
}

// What a case of the quiet runs needs mounted, which only root can do.
enum class Scene {
    plain,
    full_file_system,   // the test's directory is a tmpfs filled to the last byte
    image_mount_point,  // OUT.IMG is a file mounted over, which no rename replaces
};

// Sets the scene up in `dir`; the mount holds nothing when it could not be made.
std::optional<Mount> set_scene(Scene scene, const TempDir& dir, const TempDir& elsewhere) {
    switch (scene) {
        case Scene::full_file_system:
            return Mount::tmpfs(dir.path(), 64 * 1024);
        case Scene::image_mount_point:
            elsewhere.write("OLD.IMG", "old image");
            dir.write("OUT.IMG", "");
            return Mount::bind(elsewhere / "OLD.IMG", dir / "OUT.IMG");
        case Scene::plain:
            break;
    }
    return std::nullopt;
}

// A case of the quiet runs: what is there before, the command line, and
// what must be there afterwards.
struct QuietCase {
    const char* name;
    bool possible;  // what the case needs is there
    Scene scene;
    std::map<std::string, std::string> before;
    // Symbolic links made before the run, by name, with where each points;
    // they are to be there afterwards.
    std::map<std::string, std::string> links;
    std::vector<std::string> args;
    int status;
    std::map<std::string, std::string> after;

    friend void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }
};

// The files of the case put in `dir`, whose scene is set, the run, and all
// the case says checked.
void expect_quiet_run(const QuietCase& c, const TempDir& dir) {
    for (const auto& [name, bytes] : c.before) dir.write(name, bytes);
    for (const auto& [name, target] : c.links)
        ASSERT_EQ(::symlink(target.c_str(), (dir / name).c_str()), 0) << name;
    std::map<std::string, std::string> after = c.after;
    if (c.scene == Scene::full_file_system) after["FILLER"] = fill_up(dir, "FILLER");
    expect_run(dir, c.args, {c.status, "", after, c.links});
}

// Every way a run can end, in quiet mode: the status and the files are those
// of the same run with messages, and nothing reaches any stream.
TEST(Quiet, EveryEndOfARunWritesNothing) {
    const bool posix = !windows_target();
    const bool no_runner = runner().empty();
    const std::string unreadable = "/proc/sys/vm/drop_caches";  // write-only, for root too
    const QuietCase cases[] = {
        {"converted",
         true,
         Scene::plain,
         {{"PROG.BAS", program}},
         {},
         {"prog", "out", "/q"},
         0,
         {{"PROG.BAS", program}, {"OUT.IMG", hex(program_image)}}},
        {"other model",
         true,
         Scene::plain,
         {{"PROG.BAS", program}},
         {},
         {"prog", "/pc:1600", "/q"},
         3,
         {{"PROG.BAS", program}}},
        {"source not found", true, Scene::plain, {}, {}, {"nothing", "/q"}, 4, {}},
        {"source cannot be opened",
         posix && std::filesystem::exists(unreadable),
         Scene::plain,
         {},
         {{"PROG.BAS", unreadable}},
         {"prog", "out", "/q"},
         5,
         {}},
        {"image cannot be created",
         true,
         Scene::plain,
         {{"PROG.BAS", program}},
         {},
         {"prog", "nodir/out", "/q"},
         5,
         {{"PROG.BAS", program}}},
        {"source is UTF-16 text",
         true,
         Scene::plain,
         {{"PROG.BAS",
           "\xFF\xFE"
           "1"},
          {"OUT.IMG", "old image"}},
         {},
         {"prog", "out", "/q"},
         5,
         {{"PROG.BAS",
           "\xFF\xFE"
           "1"},
          {"OUT.IMG", "old image"}}},
        {"image would overwrite the source",
         true,
         Scene::plain,
         {{"PROG.BAS", program}},
         {},
         {"prog.bas", "prog.bas", "/q"},
         5,
         {{"PROG.BAS", program}}},
        // The memory of the process itself, whose first page is never mapped.
        {"source cannot be read",
         posix && no_runner,
         Scene::plain,
         {},
         {{"PROG.BAS", "/proc/self/mem"}},
         {"prog", "out", "/q"},
         5,
         {}},
        {"image cannot be written",
         posix && std::filesystem::exists("/dev/full"),
         Scene::plain,
         {{"PROG.BAS", program}},
         {{"FULL.IMG", "/dev/full"}},
         {"prog", "full", "/q"},
         5,
         {{"PROG.BAS", program}}},
        {"converted, the switch inside the name's argument",
         true,
         Scene::plain,
         {{"PROG.BAS", program}},
         {},
         {"prog /q"},
         0,
         {{"PROG.BAS", program}, {"PROG.IMG", hex(program_image)}}},
        {"line error",
         true,
         Scene::plain,
         {{"PROG.BAS", "10 A\n5 B\n"}},
         {},
         {"prog", "/q"},
         255,
         {{"PROG.BAS", "10 A\n5 B\n"}, {"PROG.IMG", hex("00 0A 02 41 0D")}}},
    };
    for (const QuietCase& c : cases) {
        if (!c.possible) {
            std::printf("skipped here: %s\n", c.name);
            continue;
        }
        SCOPED_TRACE(c.name);
        TempDir dir;
        expect_quiet_run(c, dir);
    }
}

// The ways that need a file system mounted for the run, which only root can
// do: each a test of its own, skipped where the mount cannot be made.
class QuietOnAMount : public testing::TestWithParam<QuietCase> {};

TEST_P(QuietOnAMount, WritesNothing) {
    const QuietCase& c = GetParam();
    TempDir dir, elsewhere;
    std::optional<Mount> mount = set_scene(c.scene, dir, elsewhere);
    if (!mount->mounted()) GTEST_SKIP() << mount->refusal();
    expect_quiet_run(c, dir);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuietOnAMount,
    testing::Values(QuietCase{"no_room_for_the_image",
                              true,
                              Scene::full_file_system,
                              {{"PROG.BAS", program}, {"OUT.IMG", "old image"}},
                              {},
                              {"prog", "out", "/q"},
                              5,
                              {{"PROG.BAS", program}, {"OUT.IMG", "old image"}}},
                    QuietCase{"image_cannot_take_the_old_ones_place",
                              true,
                              Scene::image_mount_point,
                              {{"PROG.BAS", program}},
                              {},
                              {"prog", "out", "/q"},
                              5,
                              {{"PROG.BAS", program}, {"OUT.IMG", "old image"}}},
                    QuietCase{"line_error_and_the_image_cannot_take_the_old_ones_place",
                              true,
                              Scene::image_mount_point,
                              {{"PROG.BAS", "10 A\n5 B\n"}},
                              {},
                              {"prog", "out", "/q"},
                              255,
                              {{"PROG.BAS", "10 A\n5 B\n"}, {"OUT.IMG", "old image"}}}),
    [](const testing::TestParamInfo<QuietCase>& p) { return std::string(p.param.name); });

// "--help" and "--version" as the one argument, spelled exactly so: the
// usage text alone, or the version, on standard output, and status 0. Any
// other spelling is read by the switches' own rule.
TEST(CommandLine, HelpAndVersionOnStandardOutput) {
    const bool linux_streams = !windows_target() && runner().empty();
    const ChildSetup full_output = [] {
        int full = ::open("/dev/full", O_WRONLY);
        if (full < 0 || ::dup2(full, 1) != 1) ::_exit(125);
    };
    struct AskedCase {
        const char* name;
        std::vector<std::string> args;
        bool possible;
        ChildSetup setup;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {"help", {"--help"}, true, {}, 0, usage_text(), ""},
        {"version", {"--version"}, true, {}, 0, "quillet " QUILLET_VERSION "\n", ""},
        {"help into a closed standard output",
         {"--help"},
         linux_streams,
         closed_stream(1),
         5,
         "",
         "ERROR: cannot write standard output\n"},
        {"version into a full device",
         {"--version"},
         linux_streams && std::filesystem::exists("/dev/full"),
         full_output,
         5,
         "",
         "ERROR: cannot write standard output\n"},
        {"help in upper case is the switch inside a name, as before",
         {"--HELP"},
         true,
         {},
         4,
         "",
         usage_text() + echo_line("ELP ")},
        {"help with a name is the switch inside a name, as before",
         {"--help", "prog"},
         true,
         {},
         4,
         "",
         usage_text() + echo_line("ELP PROG ")},
        {"version with a name is a name, as before",
         {"prog", "--version"},
         true,
         {},
         4,
         "",
         echo_line("PROG --VERSION ")},
    };
    for (const AskedCase& c : cases) {
        if (!c.possible) continue;
        SCOPED_TRACE(c.name);
        TempDir dir;
        Outcome run = run_converter(c.args, dir.path(), c.setup);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{});
    }
}

// On a terminal too the help is the usage text alone: no clear sequence.
TEST(CommandLine, HelpOnATerminalClearsNothing) {
    if (windows_target()) GTEST_SKIP() << "a Unix terminal is no Windows console";
    TempDir dir;
    Outcome run;
    try {
        run = run_converter_on_terminal({"--help"}, dir.path());
    } catch (const std::runtime_error& e) {
        GTEST_SKIP() << e.what();
    }
    EXPECT_EQ(run.status, 0);
    // The terminal gives each line feed a carriage return.
    std::string out = run.out;
    for (std::size_t at; (at = out.find("\r\n")) != std::string::npos;) out.erase(at, 1);
    EXPECT_EQ(out, usage_text());
    EXPECT_EQ(run.err, "");
}

TEST(Quiet, HelpBeforeItCancelsIt) {
    TempDir dir;
    dir.write("PROG.BAS", program);
    Outcome run = run_converter({"/Q", "/?", "prog"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, usage_text() + echo_line("PROG ") + opened_lines(sizeof program - 1) +
                           written_line("PROG.IMG"));
}

TEST(CommandLine, LongNamesAreNotCut) {
    TempDir dir;
    std::string name(150, 'p');
    std::string upper(150, 'P');
    dir.write(name + ".bas", program);
    Outcome run = run_converter({name}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(to_hex(dir.read(upper + ".IMG")), program_image);
}

// Command lines of thousands of characters are taken whole. Names the system
// cannot hold end as a missing source does.
TEST(CommandLine, ThousandsOfCharacters) {
    std::vector<std::string> many{"prog", "out"};
    std::string many_left = "PROG OUT ";
    for (int k = 0; k < 3000; ++k) {
        many.push_back("x" + std::to_string(k));
        many_left += "X" + std::to_string(k) + " ";
    }
    // ./././.../prog.bas: a path of 3808 characters, within what the system
    // allows, and one of twice that length, beyond it.
    std::string deep;
    for (int k = 0; k < 1900; ++k) deep += "./";
    std::string deeper = deep + deep;
    std::string long_name(5000, 'n');
    std::string long_upper(5000, 'N');
    std::string digits(3000, '7');
    struct LongCase {
        const char* name;
        std::vector<std::string> args;
        int status;
        bool usage;
        std::string left;
        std::string image;  // the name it is written under
        bool posix_only;    // Windows paths end at 260 characters
    } cases[] = {
        {"3000 arguments", many, 0, true, many_left, "OUT.IMG", false},
        {"a long path", {deep + "prog.bas"}, 0, false, deep + "PROG.BAS ", deep + "PROG.IMG", true},
        {"a path too long", {deeper + "prog.bas"}, 4, false, deeper + "PROG.BAS ", "", false},
        {"a name of 5000 characters", {long_name}, 4, false, long_upper + " ", "", false},
        {"a model of 3000 digits", {"prog", "/PC:" + digits}, 3, false, "PROG ", "", false},
    };
    for (const auto& c : cases) {
        if (c.posix_only && windows_target()) continue;
        TempDir dir;
        dir.write("prog.bas", program);
        Outcome run = run_converter(c.args, dir.path());
        EXPECT_EQ(run.status, c.status) << c.name;
        std::string expected = (c.usage ? usage_text() : "") + echo_line(c.left);
        if (c.status == 0) expected += opened_lines(sizeof program - 1) + written_line(c.image);
        if (c.status == 3) expected += "only PC1500 included now\n";
        EXPECT_EQ(run.err, expected) << c.name;
        if (c.status == 0) {
            EXPECT_EQ(to_hex(dir.read(c.image)), program_image) << c.name;
        }
    }
}

// A name is what one argument holds: blanks and tabs inside it are part of
// it. Bytes above 0x7F are part of a name and kept as they are; only the
// letters a to z are matched without regard to case.
TEST(CommandLine, NamesWithBlanksAndBytesAbove0x7F) {
    struct NameCase {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> sources;  // the files in the directory, each holding the program
        int status;
        const char* left;
        const char* image;  // the image written, or ""
        // Windows hands a program its arguments through the system's code
        // page, so bytes above 0x7F do not arrive as they were typed; and no
        // Windows name holds a tab.
        bool posix_only;
    } cases[] = {
        {"blank inside an argument",
         {"my prog"},
         {"my prog.bas"},
         0,
         "MY PROG ",
         "MY PROG.IMG",
         false},
        {"blanks in both names",
         {"my prog", "out file"},
         {"my prog.bas"},
         0,
         "MY PROG OUT FILE ",
         "OUT FILE.IMG",
         false},
        {"blank before the name", {" PROG"}, {"prog.bas"}, 0, " PROG ", "PROG.IMG", false},
        // Once the words of this name were two names, and prog.bas, a
        // program, became the image of my.bas.
        {"the words of one name are not two names",
         {"my prog.bas"},
         {"my.bas", "prog.bas"},
         4,
         "MY PROG.BAS ",
         "",
         false},
        {"tab inside an argument",
         {"my\tprog"},
         {"my\tprog.bas"},
         0,
         "MY\tPROG ",
         "MY\tPROG.IMG",
         true},
        {"utf-8", {"pr\xC3\xB6g"}, {"pr\xC3\xB6g.bas"}, 0, "PR\xC3\xB6G ", "PR\xC3\xB6G.IMG", true},
        {"latin-1",
         {"caf\xE9", "\xFF\x80"},
         {"caf\xE9.bas"},
         0,
         "CAF\xE9 \xFF\x80 ",
         "\xFF\x80.IMG",
         true},
        {"no case beyond a to z",
         {"pr\xC3\xB6g"},
         {"PR\xC3\x96G.BAS"},
         4,
         "PR\xC3\xB6G ",
         "",
         true},
    };
    for (const auto& c : cases) {
        if (c.posix_only && windows_target()) continue;
        SCOPED_TRACE(c.name);
        TempDir dir;
        Expected expected{c.status, echo_line(c.left), {}};
        for (const std::string& source : c.sources) {
            dir.write(source, program);
            expected.files[source] = program;
        }
        if (c.status == 0) {
            expected.err += opened_lines(sizeof program - 1) + written_line(c.image);
            expected.files[c.image] = hex(program_image);
        }
        expect_run(dir, c.args, expected);
    }
}

// The README's first conversion, run as it shows it: from the PATH, in a
// folder with a game.bas of the size it shows. What the run writes is what
// the README shows after the command, line for line.
TEST(Readme, FirstConversionIsWhatAUserSees) {
    if (windows_target()) GTEST_SKIP() << "a Windows program sees its path otherwise";
    const std::string readme = read_file(QUILLET_README);
    const std::string start = "### A first conversion\n\n```sh\n$ quillet game\n";
    std::size_t at = readme.find(start);
    ASSERT_NE(at, std::string::npos) << "no first conversion in the README";
    at += start.size();
    std::size_t end = readme.find("```\n", at);
    ASSERT_NE(end, std::string::npos);
    const std::string shown = readme.substr(at, end - at);
    const std::string size_line = "file size ";
    std::size_t size_at = shown.find(size_line);
    ASSERT_NE(size_at, std::string::npos);
    std::size_t size = std::stoul(shown.substr(size_at + size_line.size()));
    // One line, then lines without a number, which are passed over, to the size.
    std::string source = "10 PRINT \"HELLO\"\n";
    ASSERT_LE(source.size(), size);
    source.resize(size, '\n');
    TempDir dir;
    dir.write("game.bas", source);
    std::string folder = std::filesystem::path(converter().path()).parent_path().string();
    Outcome run = run_program(
        {"/bin/sh", "-c", "PATH=\"$1:$PATH\" exec quillet game", "sh", folder}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, shown);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"GAME.IMG", "game.bas"}));
}

}  // namespace
}  // namespace quillet::e2e
