// quillet-list run as a user runs it: the machine's layout, damaged images
// with the exact message and status each gets and their whole dump, records
// that do not convert back, the command line, the dump of the two-line
// example, and programs that go through quillet, quillet-list and quillet
// again.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_binary.h"
#include "list/source_generator.h"

namespace quillet::list {
namespace {

using namespace std::string_literals;

using e2e::hex;
using e2e::Outcome;
using e2e::TempDir;
using e2e::to_hex;

// The lister under test: QUILLET_LIST_EXE, or the build's own.
constexpr e2e::Program lister{"QUILLET_LIST_EXE", QUILLET_LIST_BINARY};

Outcome run_lister(const std::vector<std::string>& args, const std::string& dir) {
    return lister.run(args, dir);
}

// Runs the lister from a shell, its arguments and redirections written as
// shell words: run_shell("- < PROG.IMG", dir).
Outcome run_shell(const std::string& args, const std::string& dir) {
    return lister.run_in_shell(args, dir);
}

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

const std::string two_lines = "00 0A 0A F0 97 22 48 45 4C 4C 4F 22 0D 00 14 05 F1 92 31 30 0D";
const std::string two_lines_listed = "   10 PRINT \"HELLO\"\n   20 GOTO 10\n";

// Source lines and the lines their records list as, in the machine's layout.
struct LayoutRow {
    std::string source;
    std::string listed;
};

const LayoutRow layout_rows[] = {
    {"10 PRINT \"HELLO\"", "   10 PRINT \"HELLO\""},
    {"20 FOR I=0 TO 9", "   20 FOR I=0TO 9"},
    {"30 IF (A AND B)>0 GOSUB 500", "   30 IF (AAND B)>0GOSUB 500"},
    {"40 K$=INKEY$:IF K$=\"\" THEN 40", "   40 K$=INKEY$ :IF K$=\"\"THEN 40"},
    {"50 CLEAR:N=2:RETURN", "   50 CLEAR :N=2:RETURN"},
    {"60 REM SHOW IT", "   60 REM SHOW IT"},
    {"1000 DATA \"0F1F3F\"", " 1000 DATA \"0F1F3F\""},
    {"10000 \"LBL\" CLS:WAIT 0", " 10000 \"LBL\"CLS :WAIT 0"},
    // The layout would be 257 characters long; the shortest text, exactly
    // the 255 quillet reads, is written instead, with no warning.
    {"10001" + std::string(250, 'A'), "10001" + std::string(250, 'A')},
};

// The program through quillet, its listing through quillet-list, the listing
// through quillet again: the layout, and the same image back.
TEST(Layout, TheMachinesOwnLines) {
    std::string source, listed;
    for (const LayoutRow& row : layout_rows) {
        source += row.source + "\r\n";
        listed += row.listed + "\n";
    }
    TempDir dir;
    dir.write("PROG.BAS", source);
    ASSERT_EQ(e2e::run_converter({"PROG", "/Q"}, dir.path()).status, 0);
    Outcome run = run_lister({"PROG.IMG"}, dir.path());
    EXPECT_EQ(run.out, listed);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    dir.write("BACK.BAS", run.out);
    ASSERT_EQ(e2e::run_converter({"BACK", "/Q"}, dir.path()).status, 0);
    EXPECT_EQ(to_hex(dir.read("BACK.IMG")), to_hex(dir.read("PROG.IMG")));
}

struct DamageCase {
    const char* name;
    std::string image;  // hex
    std::string listed;
    std::string fault;           // after "quillet-list: PROG.IMG: "
    const char* dump = nullptr;  // the golden dump in tests/data/list, for each kind of fault

    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedImage : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedImage, ListsTheGoodRecordsThenSaysWhatIsWrong) {
    const DamageCase& c = GetParam();
    TempDir dir;
    dir.write("PROG.IMG", hex(c.image));
    Outcome run = run_lister({"PROG.IMG"}, dir.path());
    EXPECT_EQ(run.out, c.listed);
    EXPECT_EQ(run.err, c.fault.empty() ? "" : "quillet-list: PROG.IMG: " + c.fault + "\n");
    EXPECT_EQ(run.status, c.fault.empty() ? 0 : 1);
}

std::string body_of(std::size_t n) {
    std::string text;
    for (std::size_t k = 0; k < n; ++k) text += "41 ";
    return text;
}

std::vector<DamageCase> damage_cases() {
    return {
        DamageCase{"sound", two_lines + " FF", two_lines_listed, ""},
        DamageCase{"only_the_end_marker", "FF", "", ""},
        DamageCase{"empty_file", "", "", "no end marker at byte offset 0", "empty_file.dump"},
        DamageCase{"no_end_marker", two_lines, two_lines_listed, "no end marker at byte offset 21",
                   "no_end_marker.dump"},
        DamageCase{"cut_short_in_body", two_lines.substr(0, 17 * 3 - 1), "   10 PRINT \"HELLO\"\n",
                   "record at byte offset 13 cut short: length 5 runs past the end of the file "
                   "at byte offset 17",
                   "cut_short_in_body.dump"},
        DamageCase{"cut_short_in_header", two_lines.substr(0, 15 * 3 - 1),
                   "   10 PRINT \"HELLO\"\n",
                   "record at byte offset 13 cut short: the file ends after 2 of its 3 header "
                   "bytes",
                   "cut_short_in_header.dump"},
        DamageCase{"length_byte_past_the_end", "00 0A FD 41 0D FF", "",
                   "record at byte offset 0 cut short: length 253 runs past the end of the file "
                   "at byte offset 6",
                   "length_byte_past_the_end.dump"},
        DamageCase{"missing_terminator", two_lines.substr(0, 13 * 3) + "00 14 02 41 42 0D FF",
                   "   10 PRINT \"HELLO\"\n",
                   "record at byte offset 13: no terminator 0x0D at byte offset 17, where length "
                   "2 ends (found 0x42)",
                   "missing_terminator.dump"},
        DamageCase{"length_zero", "00 0A 00 0D FF", "",
                   "record at byte offset 0: length 0 leaves no room for the terminator",
                   "length_zero.dump"},
        DamageCase{"length_above_a_record", "00 01 FE " + body_of(253) + "0D FF", "",
                   "record at byte offset 0: length 254 is more than the 253 a record can hold",
                   "length_above_a_record.dump"},
        DamageCase{"longest_record", "00 01 FD " + body_of(252) + "0D FF",
                   "1" + std::string(252, 'A') + "\n", ""},
        DamageCase{"falling_line_number", "00 14 01 0D 00 0A 01 0D FF", "   20\n",
                   "record at byte offset 4: line number 10 is not above line number 20 before "
                   "it",
                   "falling_line_number.dump"},
        DamageCase{"repeated_line_number", "00 14 01 0D 00 14 01 0D FF", "   20\n",
                   "record at byte offset 4: line number 20 is not above line number 20 before "
                   "it",
                   "repeated_line_number.dump"},
        DamageCase{"line_number_zero", "00 00 01 0D FF", "",
                   "record at byte offset 0: line number 0 is below 1", "line_number_zero.dump"},
        DamageCase{"highest_line_number", "FE FF 01 0D FF", " 65279\n", ""},
        DamageCase{"bytes_after_the_end_marker", two_lines + " FF 00 0A 01 0D FF", two_lines_listed,
                   "the end marker at byte offset 21 is followed by more bytes",
                   "bytes_after_the_end_marker.dump"},
        DamageCase{"two_end_markers", "FF FF", "",
                   "the end marker at byte offset 0 is followed by more bytes",
                   "two_end_markers.dump"},
    };
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedImage, testing::ValuesIn(damage_cases()),
                         [](const testing::TestParamInfo<DamageCase>& p) {
                             return std::string(p.param.name);
                         });

// The dump shows every byte of the image: the good records, and from the
// fault on the rest of the file, outside any record.
TEST(DamagedImage, DumpShowsEveryByte) {
    for (const DamageCase& c : damage_cases()) {
        if (c.dump == nullptr) continue;
        TempDir dir;
        dir.write("PROG.IMG", hex(c.image));
        Outcome run = run_lister({"--dump", "PROG.IMG"}, dir.path());
        EXPECT_EQ(run.out, read_file(std::string(QUILLET_TEST_DATA "/list/") + c.dump)) << c.name;
        EXPECT_EQ(run.err, "quillet-list: PROG.IMG: " + c.fault + "\n") << c.name;
        EXPECT_EQ(run.status, 1) << c.name;
    }
}

// The lister reads an image a window of 64 KB at a time: a fault far past
// the first window is found at its true offset, in the record that crosses
// byte 65536 as well as in a later one, and every record before it is listed
// as it would be in a sound image.
TEST(DamagedImage, FaultBeyondTheReadWindow) {
    constexpr std::size_t record_size = 204;  // a body of 200 characters
    std::string records;
    for (unsigned n = 1; n <= 500; ++n) {  // 102,000 bytes
        records += static_cast<char>(n >> 8);
        records += static_cast<char>(n & 0xFF);
        records += static_cast<char>(record_size - 3);
        records += std::string(record_size - 4, 'X');
        records += '\x0D';
    }
    const std::size_t crossing = 65536 / record_size;  // the record that holds byte 65536
    struct WindowCase {
        const char* name;
        std::size_t good_records;
        std::string damaged;
        std::string fault;
    } cases[] = {
        {"terminator missing across byte 65536", crossing,
         records.substr(0, (crossing + 1) * record_size - 1) + "X\xFF",
         "record at byte offset 65484: no terminator 0x0D at byte offset 65687, where length 201 "
         "ends (found 0x58)"},
        {"header cut short at byte 89964", 441,
         records.substr(0, 441 * record_size) + std::string(1, '\0'),
         "record at byte offset 89964 cut short: the file ends after 1 of its 3 header bytes"},
    };
    for (const WindowCase& c : cases) {
        TempDir dir;
        dir.write("GOOD.IMG", records.substr(0, c.good_records * record_size) + "\xFF");
        dir.write("PROG.IMG", c.damaged);
        Outcome sound = run_lister({"GOOD.IMG"}, dir.path());
        ASSERT_EQ(sound.status, 0) << sound.err;
        Outcome run = run_lister({"PROG.IMG"}, dir.path());
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.out, sound.out) << c.name;
        EXPECT_EQ(run.err, "quillet-list: PROG.IMG: " + c.fault + "\n") << c.name;
    }
}

// The bytes of the dump's rows from the one marked as outside any record
// on; each row must hold 16 bytes, but the last, at the offset where the row
// before it ends.
std::string bytes_outside_records(const std::string& dump, std::size_t& first_offset) {
    std::size_t marked = dump.rfind('\n', dump.find("outside any record")) + 1;
    std::istringstream rows(dump.substr(marked));
    std::string bytes, row;
    for (bool first = true; std::getline(rows, row); first = false) {
        std::size_t offset = std::stoul(row.substr(0, 6));
        if (first) first_offset = offset;
        if (offset != first_offset + bytes.size() || bytes.size() % 16 != 0)
            return "row at " + std::to_string(offset);
        bytes += hex(row.substr(8, 47));
    }
    return bytes;
}

// After a fault the dump shows the rest of the file, read a window at a time,
// in rows of 16: every byte once, at its offset.
TEST(Dump, TheRestOfALargeImageRowByRow) {
    std::string image = hex("00 14 01 0D 00 0A 01 0D");  // line 10 after line 20
    for (std::size_t k = 0; k < 150000; ++k) image += static_cast<char>(k * 7 % 251);
    TempDir dir;
    dir.write("PROG.IMG", image);
    Outcome run = run_lister({"--dump", "PROG.IMG"}, dir.path());
    std::size_t first_offset = 0;
    std::string rest = bytes_outside_records(run.out, first_offset);
    EXPECT_EQ(first_offset, 4u);
    EXPECT_TRUE(rest == image.substr(4)) << rest.substr(0, 40);
    EXPECT_EQ(run.status, 1);
}

TEST(Dump, TheTwoLineExample) {
    TempDir dir;
    Outcome run = run_lister({"--dump", QUILLET_TEST_DATA "/list/two_lines.IMG"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, read_file(QUILLET_TEST_DATA "/list/two_lines.dump"));
}

// Pairs that begin like a code but are no keyword of the table: one item in
// the dump, two characters in the listing, which convert back to them. Not
// where the second byte opens a string or begins a known code.
TEST(Dump, CodesWithNoKnownKeyword) {
    TempDir dir;
    std::string image = read_file(QUILLET_TEST_DATA "/list/unknown_codes.IMG");
    dir.write("PROG.IMG", image);
    Outcome run = run_lister({"--dump", "PROG.IMG"}, dir.path());
    EXPECT_EQ(run.out, read_file(QUILLET_TEST_DATA "/list/unknown_codes.dump"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    run = run_lister({"PROG.IMG"}, dir.path());
    EXPECT_EQ(to_hex(run.out), to_hex("   10 \xF1\xA3\"\xF1\xA3\"\xE8\n"
                                      "   20 \xE6TO\n"
                                      "   30 \xF0"
                                      "A\n"));
    EXPECT_EQ(run.err, "");
    dir.write("BACK.BAS", run.out);
    ASSERT_EQ(e2e::run_converter({"BACK", "/Q"}, dir.path()).status, 0);
    EXPECT_EQ(to_hex(dir.read("BACK.IMG")), to_hex(image));
}

TEST(Dump, WritesTheGoodRecordsBeforeAFault) {
    TempDir dir;
    dir.write("PROG.IMG", hex(two_lines));
    Outcome run = run_lister({"PROG.IMG", "--dump"}, dir.path());
    std::string golden = read_file(QUILLET_TEST_DATA "/list/two_lines.dump");
    EXPECT_EQ(run.out, golden.substr(0, golden.rfind("    21")));
    EXPECT_EQ(run.err, "quillet-list: PROG.IMG: no end marker at byte offset 21\n");
    EXPECT_EQ(run.status, 1);
}

struct ArgumentCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
    bool out_begins_only = false;  // the help text is checked by its start

    friend void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }
};

class Arguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(Arguments, GiveTheirOutputAndStatus) {
    const ArgumentCase& c = GetParam();
    TempDir dir;
    dir.write("PROG.IMG", hex(two_lines + " FF"));
    dir.write("-dash.img", hex("00 05 01 0D FF"));
    Outcome run = run_lister(c.args, dir.path());
    EXPECT_EQ(c.out_begins_only ? run.out.substr(0, c.out.size()) : run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
}

const std::string usage = "usage: quillet-list [--dump] IMAGE\n";

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Arguments,
    testing::Values(
        ArgumentCase{"help", {"--help"}, usage + "\nWrites the PC-1500 BASIC program", "", 0, true},
        ArgumentCase{"version", {"--version"}, "quillet-list " QUILLET_VERSION "\n", "", 0},
        ArgumentCase{"help_wins_over_the_image", {"PROG.IMG", "--help"}, usage, "", 0, true},
        ArgumentCase{"no_image", {}, "", "quillet-list: no image given\n" + usage, 2},
        ArgumentCase{"only_dump", {"--dump"}, "", "quillet-list: no image given\n" + usage, 2},
        ArgumentCase{"unknown_option",
                     {"--list", "PROG.IMG"},
                     "",
                     "quillet-list: unknown option --list\n" + usage,
                     2},
        ArgumentCase{"two_images",
                     {"PROG.IMG", "OTHER.IMG"},
                     "",
                     "quillet-list: one image at a time, not also OTHER.IMG\n" + usage,
                     2},
        ArgumentCase{"missing_file",
                     {"NONE.IMG"},
                     "",
                     "quillet-list: NONE.IMG: cannot read: No such file or directory\n",
                     2},
        ArgumentCase{"directory", {"."}, "", "quillet-list: .: cannot read: Is a directory\n", 2},
        ArgumentCase{"name_after_double_dash", {"--", "-dash.img"}, "    5\n", "", 0},
        ArgumentCase{"dash_name_is_an_option",
                     {"-dash.img"},
                     "",
                     "quillet-list: unknown option -dash.img\n" + usage,
                     2}),
    [](const testing::TestParamInfo<ArgumentCase>& p) { return std::string(p.param.name); });

TEST(StandardStreams, DashReadsStandardInput) {
    TempDir dir;
    dir.write("PROG.IMG", hex(two_lines + " FF"));
    Outcome run = run_shell("- < PROG.IMG", dir.path());
    EXPECT_EQ(run.out, two_lines_listed);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    run = run_shell("--dump - < PROG.IMG", dir.path());
    EXPECT_EQ(run.out, read_file(QUILLET_TEST_DATA "/list/two_lines.dump"));
}

// An image that cannot be read at all writes nothing to standard output,
// not even the dump's heading; standard input is named as such.
TEST(StandardStreams, WhatCannotBeReadWritesNothing) {
    struct Unread {
        const char* name;
        std::string args;  // shell words
        std::string err;
        bool windows_too = false;
    } cases[] = {
        {"a directory dumped", "--dump .", "quillet-list: .: cannot read: Is a directory\n", true},
        {"a directory as standard input", "--dump - < .",
         "quillet-list: cannot read standard input: Is a directory\n"},
        {"standard input closed", "- <&-",
         "quillet-list: cannot read standard input: Bad file descriptor\n"},
        {"standard input closed, dumped", "--dump - <&-",
         "quillet-list: cannot read standard input: Bad file descriptor\n"},
    };
    TempDir dir;
    for (const Unread& c : cases) {
        SCOPED_TRACE(c.name);
        if (lister.is_windows() && !c.windows_too) continue;
        Outcome run = run_shell(c.args, dir.path());
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, 2);
    }
}

TEST(StandardStreams, FaultOnStandardInputNamesIt) {
    TempDir dir;
    dir.write("PROG.IMG", hex(two_lines));
    Outcome run = run_shell("- < PROG.IMG", dir.path());
    EXPECT_EQ(run.out, two_lines_listed);
    EXPECT_EQ(run.err, "quillet-list: -: no end marker at byte offset 21\n");
    EXPECT_EQ(run.status, 1);
}

// Bytes that a stream in text mode would change: CR LF pairs in the image and
// in a listed record, a Ctrl-Z, a line feed of its own.
TEST(StandardStreams, EveryBytePassesUnchanged) {
    TempDir dir;
    dir.write("PROG.IMG", hex("0D 0A 02 1A 0D 0D 0B 03 0D 0A 0D FF"));
    for (std::string name : {"PROG.IMG", "-"}) {
        Outcome run = run_shell(name == "-" ? "- < PROG.IMG" : name, dir.path());
        EXPECT_EQ(to_hex(run.out), to_hex(" 3338 \x1A\n 3339 \r\n\n")) << name;
        EXPECT_EQ(run.err, "quillet-list: " + name +
                               ": line 3338 does not convert back: a Ctrl-Z in its body\n"
                               "quillet-list: " +
                               name +
                               ": line 3339 does not convert back: a carriage return in its body\n")
            << name;
        EXPECT_EQ(run.status, 0) << name;
    }
}

// A record from elsewhere that no line gives is listed as stored, with one
// warning that says why; the image is sound all the same.
TEST(NotConvertingBack, OneWarningForEachRecordWithItsReason) {
    struct Foreign {
        const char* body;  // hex
        std::string listed;
        const char* reason;
    } records[] = {
        {"41 0A 42", "A\nB", "a line feed in its body"},
        {"22 0D 22", "\"\r\"", "a carriage return in its body"},
        {"F1 AB 20 00", "REM \0"s, "a zero byte in its body"},
        {"1A", "\x1A", "a Ctrl-Z in its body"},
        {"61", "a", "lower case outside a string"},
        {"F1 AB 69", "REMi", "lower case right after REM"},
        {"22 61", "\"a", "an unclosed string"},
        {"41 20 42", "A B", "no text of 255 characters gives it"},
    };
    std::string image, listed, warnings;
    unsigned number = 10;
    for (const Foreign& r : records) {
        std::string body = hex(r.body);
        image += std::string{'\0', static_cast<char>(number), static_cast<char>(body.size() + 1)} +
                 body + "\r";
        listed += "   " + std::to_string(number) + " " + r.listed + "\n";
        warnings += "quillet-list: PROG.IMG: line " + std::to_string(number) +
                    " does not convert back: " + r.reason + "\n";
        number += 10;
    }
    TempDir dir;
    dir.write("PROG.IMG", image + "\xFF");
    Outcome run = run_lister({"PROG.IMG"}, dir.path());
    EXPECT_EQ(to_hex(run.out), to_hex(listed));
    EXPECT_EQ(run.err, warnings);
    EXPECT_EQ(run.status, 0);
    // The dump has no listing to warn about.
    run = run_lister({"--dump", "PROG.IMG"}, dir.path());
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

// Standard output closed, or its reader gone. A reader that goes away ends
// the run as it ends a filter: by SIGPIPE, or where that cannot end it
// (Windows has none, or the signal is blocked) with status 2, and without a
// word: no fault and no warning after it either.
struct StreamCase {
    const char* name;
    std::string image;  // hex
    e2e::ChildSetup setup;
    std::string err;
    int status;      // -1 when a signal ends the run
    int signal = 0;  // the signal that ends it
    bool windows_too = false;

    friend void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }
};

class ClosedOrGoneOutput : public testing::TestWithParam<StreamCase> {};

TEST_P(ClosedOrGoneOutput, GivesTheMessageAndTheStatus) {
    const StreamCase& c = GetParam();
    if (lister.is_windows() && !c.windows_too)
        GTEST_SKIP() << "closed streams and signals of Linux";
    TempDir dir;
    dir.write("PROG.IMG", hex(c.image));
    Outcome run = lister.run({"PROG.IMG"}, dir.path(), c.setup);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.signal, c.signal);
}

const std::string sound = two_lines + " FF";
const std::string lower_case_record = two_lines + " 00 1E 02 61 0D FF";

INSTANTIATE_TEST_SUITE_P(
    StandardStreams, ClosedOrGoneOutput,
    testing::Values(
        StreamCase{"closed_as_before", sound, e2e::closed_stream(1),
                   "quillet-list: cannot write the output: Bad file descriptor\n", 2},
        StreamCase{"reader_gone_ends_the_run_by_sigpipe_as_before", sound,
                   e2e::pipe_without_reader(1), "", -1, SIGPIPE},
        StreamCase{"reader_gone_ends_the_run_by_sigpipe_though_the_caller_ignores_it", sound,
                   e2e::pipe_without_reader(1, e2e::PipeSignal::ignored), "", -1, SIGPIPE},
        StreamCase{"reader_gone_ends_the_run_quietly_where_sigpipe_cannot", sound,
                   e2e::pipe_without_reader(1, e2e::PipeSignal::blocked), "", 2, 0, true},
        StreamCase{"reader_gone_before_a_fault_ends_the_run_quietly", two_lines,
                   e2e::pipe_without_reader(1, e2e::PipeSignal::blocked), "", 2, 0, true},
        StreamCase{"reader_gone_before_a_warning_ends_the_run_quietly", lower_case_record,
                   e2e::pipe_without_reader(1, e2e::PipeSignal::blocked), "", 2, 0, true}),
    [](const testing::TestParamInfo<StreamCase>& p) { return std::string(p.param.name); });

TEST(StandardStreams, FullDeviceIsNoSuccess) {
    // A short listing fails when it is flushed, a long one while it is written.
    std::string long_image;
    for (int line = 1; line <= 2000; ++line)
        long_image += std::string{static_cast<char>(line >> 8), static_cast<char>(line), 101} +
                      std::string(100, 'A') + "\r";
    for (const std::string& image : {hex(two_lines + " FF"), long_image + "\xFF"}) {
        TempDir dir;
        dir.write("PROG.IMG", image);
        for (const char* mode : {"", "--dump "}) {
            Outcome run = run_shell(std::string(mode) + "PROG.IMG > /dev/full", dir.path());
            EXPECT_EQ(run.err, "quillet-list: cannot write the output: No space left on device\n");
            EXPECT_EQ(run.status, 2);
        }
    }
}

// A size limit (ulimit -f) that the listing passes, standard output being a
// file: the bytes up to the limit reach it, and the write that meets the
// limit fails as a full disk would.
TEST(StandardStreams, FileSizeLimitIsNoSuccess) {
    if (lister.is_windows()) GTEST_SKIP() << "SIGXFSZ, which a Windows program does not handle";
    TempDir dir;
    dir.write("PROG.IMG", hex(two_lines + " FF"));
    struct LimitCase {
        std::vector<std::string> args;
        std::string output;  // all of it, without a limit
    } cases[] = {
        {{"PROG.IMG"}, two_lines_listed},
        {{"--dump", "PROG.IMG"}, read_file(QUILLET_TEST_DATA "/list/two_lines.dump")},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.args[0]);
        Outcome run = lister.run(c.args, dir.path(), e2e::size_limit(10, "OUT.BAS"));
        EXPECT_EQ(run.err, "quillet-list: cannot write the output: File too large\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(dir.read("OUT.BAS"), c.output.substr(0, 10));
    }
}

// The lister makes no scratch file: run with TMPDIR naming an empty folder
// and killed part-way through the listing of a large image, it leaves that
// folder empty, as it always has.
TEST(StandardStreams, KilledRunLeavesTmpdirEmptyAsBefore) {
    if (lister.is_windows()) GTEST_SKIP() << "a Windows program takes its folder from TEMP";
    TempDir dir, scratch;
    std::string source;
    const std::string digits(200, '7');
    for (unsigned n = 1; n <= 65279; ++n)
        source += std::to_string(n) + " PRINT \"" + digits + "\"\n";
    dir.write("PROG.BAS", source);
    ASSERT_EQ(e2e::run_converter({"PROG", "/Q"}, dir.path()).status, 0);
    std::vector<std::string> argv = {"env", "TMPDIR=" + scratch.path(), "/bin/sh",
                                     "-c",  "exec \"$@\" > OUT.BAS",    "sh"};
    for (const std::string& word : lister.command({"PROG.IMG"})) argv.push_back(word);
    e2e::SignalledRun run = e2e::signal_when(e2e::start_program(argv, dir.path()), SIGKILL, [&] {
        std::error_code none;
        return std::filesystem::file_size(dir / "OUT.BAS", none) >= 100'000;
    });
    ASSERT_TRUE(run.ended_by(SIGKILL)) << "the run ended before the kill";
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{});
}

// quillet, then quillet-list, then quillet on the listing: the same image.
// Returns the image's size.
std::size_t expect_same_image_again(const std::string& source) {
    TempDir dir;
    dir.write("PROG.BAS", source);
    EXPECT_EQ(e2e::run_converter({"PROG", "/Q"}, dir.path()).status, 0);
    Outcome listed = run_shell("PROG.IMG > BACK.BAS", dir.path());
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(e2e::run_converter({"BACK", "/Q"}, dir.path()).status, 0);
    std::string image = dir.read("PROG.IMG");
    EXPECT_EQ(to_hex(dir.read("BACK.IMG")), to_hex(image));
    return image.size();
}

TEST(RoundTripThroughBinaries, BundledExample) {
    expect_same_image_again(read_file(QUILLET_EXAMPLES "/biorhythm.bas"));
}

// A generated program large enough that the image is read in several parts.
TEST(RoundTripThroughBinaries, LargeGeneratedProgram) {
    test::SourceGenerator gen(77);
    std::string source;
    for (unsigned number = 10; source.size() < 300000; number += 1 + gen.below(20))
        source += std::to_string(number) + " " + gen.statement(200) + "\r\n";
    EXPECT_GT(expect_same_image_again(source), 200000u);
}

}  // namespace
}  // namespace quillet::list
