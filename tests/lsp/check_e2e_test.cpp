// quillet-lsp --check run as a user runs it: files read as quillet reads
// them, a finding a line, and the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace quillet::lsp {
namespace {

using namespace std::string_literals;
using e2e::Outcome;
using e2e::TempDir;

// Both ways of running it below, run with a list of arguments and run_script with a shell line,
// start this one program.
constexpr e2e::Program checker{"QUILLET_LSP_EXE", QUILLET_LSP_BINARY};

// One input file with the exact output and exit status expected for it.
struct Case {
    const char* name;
    // A std::string holds the zero bytes of the UTF-16 and padding cases, which a plain C string
    // would end at.
    std::string source;  // as PROG.BAS
    std::string out;
    // 1 as soon as there is an error or a warning, 0 when there are only notes or nothing at all.
    int status;
};

TEST(Check, PrintsEachFindingWithItsPlace) {
    // Places are line:column, both counted from 1: in "30 GOTO 99" as the fourth line, 99 starts
    // after eight characters, so 4:9. A line of 302 characters is reported at column 256, the
    // first one past the 255 that are read. The literals are split where a digit follows \0 or
    // \x1A, because the escape would otherwise take the digit in, and the s suffix keeps the zeros
    // inside the joined literal.
    const Case cases[] = {
        {"every wrong line, not only the first", "10 A\n20 B\n15 C\n30 GOTO 99\n",
         "PROG.BAS:3:1: error: line number 15 is not above 20, the line before it\n"
         "PROG.BAS:4:9: warning: there is no line 99\n",
         1},
        {"notes alone are no error", "10 GOTO X\n",
         "PROG.BAS:1:9: note: a computed target: renumbering cannot follow it\n", 0},
        {"a byte-order mark is no part of the first line",
         "\xEF\xBB\xBF"
         "10 GOTO 99\n",
         "PROG.BAS:1:9: warning: there is no line 99\n", 1},
        {"UTF-16 text",
         "\xFF\xFE"
         "1\0"
         "0\0\n\0"s,
         "PROG.BAS:1:1: error: UTF-16 text, not ASCII\n", 1},
        {"UTF-16 text without a mark",
         "1\0"
         "0\0 \0\n\0"s,
         "PROG.BAS:1:1: error: UTF-16 text, not ASCII\n", 1},
        {"reading stops at a Ctrl-Z",
         "10 A\n\x1A"
         "5 GOTO 99\n",
         "PROG.BAS:2:1: note: quillet stops reading here\n", 0},
        {"a program without a finding", "10 PRINT \"HI\"\r\n20 GOTO 10\r\n", "", 0},
        {"zero padding of any length is a line left out", "10 A\n" + std::string(300, '\0'),
         "PROG.BAS:2:1: warning: no line number: quillet leaves this line out\n", 1},
        {"zero padding on a numbered line is too long", "10 A\n20" + std::string(300, '\0'),
         "PROG.BAS:2:256: error: the line is 302 characters long; quillet reads 255\n", 1},
        {"UTF-16 without a mark, its first character not ASCII",
         "\xA2\x30\n\0"
         "1\0"
         "0\0 \0\n\0"s,
         "PROG.BAS:1:1: error: UTF-16 text, not ASCII\n", 1},
        {"big-endian UTF-16 without a mark, its first character not ASCII",
         "\x30\xA2\0\n\0"
         "1\0"
         "0\0 \0\n"s,
         "PROG.BAS:1:1: error: UTF-16 text, not ASCII\n", 1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("PROG.BAS", c.source);
        // Run inside the directory with a bare file name, so the findings start with PROG.BAS and
        // not with a temporary path that changes from run to run.
        Outcome run = checker.run({"--check", "PROG.BAS"}, dir.path());
        EXPECT_EQ(run.out, c.out) << c.name;
        // Findings belong on standard output; even a case with status 1 leaves standard error
        // empty.
        EXPECT_EQ(run.err, "") << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
    }
}

TEST(Check, FilesThatCannotBeReadAndWrongCommandLines) {
    TempDir dir;
    dir.write("GOOD.BAS", "10 END\n");
    // GOOD.BAS gives no finding, so the status 2 comes from the missing file alone.
    Outcome missing = checker.run({"--check", "NONE.BAS", "GOOD.BAS"}, dir.path());
    EXPECT_EQ(missing.err, "quillet-lsp: NONE.BAS: cannot read: No such file or directory\n");
    EXPECT_EQ(missing.status, 2);
    // Both wrong command lines print their own reason first and then this same text.
    const std::string usage =
        "usage: quillet-lsp                  (a language server on standard input and output)\n"
        "       quillet-lsp --check FILE...\n";
    Outcome none = checker.run({"--check"}, dir.path());
    EXPECT_EQ(none.err, "quillet-lsp: --check needs a file\n" + usage);
    EXPECT_EQ(none.status, 2);
    // The file named here exists and is fine, so only the option can be what is refused.
    Outcome unknown = checker.run({"--fix", "GOOD.BAS"}, dir.path());
    EXPECT_EQ(unknown.err, "quillet-lsp: unknown option --fix\n" + usage);
    EXPECT_EQ(unknown.status, 2);
    Outcome version = checker.run({"--version"}, dir.path());
    // QUILLET_VERSION is joined to the text at compile time, so it has to be a string literal.
    EXPECT_EQ(version.out, "quillet-lsp " QUILLET_VERSION "\n");
    EXPECT_EQ(version.status, 0);
}

// Standard input is read for "-" and named "(standard input)"; what cannot
// be read is said, the files after it are checked all the same, and the
// status is 2. An input without end is refused before it takes all memory,
// under a limit of 1 GiB of address space, which holding it all would pass.
TEST(Check, StandardInputAndWhatCannotBeRead) {
    const std::string too_large = ": larger than 256 MiB, more than any program\n";
    // In "1 RUN 99" the target starts at column 7. This warning alone would give status 1, so the
    // cases expecting 2 also show that an unread input outweighs a finding.
    const std::string bad_found = "BAD.BAS:1:7: warning: there is no line 99\n";
    struct Unread {
        const char* name;
        std::string script;  // "$@" starts quillet-lsp
        std::string out;
        std::string err;
        int status;
        // Cases that leave this out are skipped when the checker is a Windows program.
        bool windows_too = false;
    } cases[] = {
        {"standard input", "\"$@\" --check - < BAD.BAS",
         "(standard input):1:7: warning: there is no line 99\n", "", 1, true},
        {"a directory, then a file", "\"$@\" --check . BAD.BAS", bad_found,
         "quillet-lsp: .: cannot read: Is a directory\n", 2, true},
        {"a directory as standard input", "\"$@\" --check - BAD.BAS < .", bad_found,
         "quillet-lsp: cannot read standard input: Is a directory\n", 2},
        {"standard input closed", "\"$@\" --check - BAD.BAS <&-", bad_found,
         "quillet-lsp: cannot read standard input: Bad file descriptor\n", 2},
        {"endless zero bytes", "\"$@\" --check /dev/zero BAD.BAS", bad_found,
         "quillet-lsp: /dev/zero" + too_large, 2},
        {"an endless pipe", "yes | \"$@\" --check - BAD.BAS", bad_found,
         "quillet-lsp: (standard input)" + too_large, 2},
        {"a sparse file of 100 GB", "\"$@\" --check SPARSE.BAS BAD.BAS", bad_found,
         "quillet-lsp: SPARSE.BAS" + too_large, 2},
    };
    // One directory serves all cases, since the scripts only read from it.
    TempDir dir;
    dir.write("BAD.BAS", "1 RUN 99\n");
    // resize_file needs a file that exists, so an empty one is made first.
    dir.write("SPARSE.BAS", "");
    // 100ULL << 30 is 107374182400 bytes; the ULL matters, as the product does not fit a 32-bit
    // int.
    std::filesystem::resize_file(dir / "SPARSE.BAS", 100ULL << 30);
    e2e::ChildSetup limit = e2e::endless_input_limit(checker);
    for (const Unread& c : cases) {
        SCOPED_TRACE(c.name);
        if (checker.is_windows() && !c.windows_too) continue;
        Outcome run = checker.run_script(c.script, dir.path(), limit);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, c.status);
    }
}

}  // namespace
}  // namespace quillet::lsp
