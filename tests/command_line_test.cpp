/*
 * Checks how a list of program arguments becomes the joined command line, the switches taken out
 * of it, the two file names and the messages written on the way. Each test builds a CommandLine
 * over its arguments and calls run(), which edits the run state in place; derive_file_names then
 * works on what the edits left, so it has to come after. Messages go to a temporary file that is
 * read back at the end. The question whether only help or the version was asked for is put to the
 * state before run().
 */
#include "quillet/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "argument_ends.h"
#include "quillet/file_names.h"
#include "usage_text.h"

namespace quillet {
namespace {

// A run state over an argument list, its messages caught in a temporary file.
class CommandLine {
  public:
    // The program's path goes in front before any pointer is taken, since inserting moves the
    // strings and would leave earlier c_str() pointers dangling. The closing null pointer is not
    // counted in the argument count, as with the argv of main.
    explicit CommandLine(std::vector<std::string> args) : args_(std::move(args)) {
        args_.insert(args_.begin(), "C:\\TOOLS\\QUILLET.EXE");
        for (const std::string& a : args_) argv_.push_back(a.c_str());
        argv_.push_back(nullptr);
        state_ = std::make_unique<RunState>(static_cast<int>(args_.size()), argv_.data());
        // The stream is held twice because the quiet switch sets dest to null; capture_ still
        // reaches the file for reading and closing.
        state_->dest = capture_ = std::tmpfile();
    }
    ~CommandLine() { std::fclose(capture_); }

    // Carries out the edits and hands the state back for changes, so that a test can go on to
    // derive the file names from it.
    RunState& run() {
        read_command_line(*state_);
        return *state_;
    }
    // The state without reading the command line first, for what is decided from the arguments as
    // they were given.
    const RunState& state() const { return *state_; }

    // The stream was last written to, so it is flushed and set back to its start before it is
    // read. An int holds each character, which keeps EOF apart from the byte FF.
    std::string messages() {
        std::fflush(capture_);
        std::rewind(capture_);
        std::string text;
        for (int c; (c = std::fgetc(capture_)) != EOF;) text += static_cast<char>(c);
        return text;
    }

  private:
    std::vector<std::string> args_;
    std::vector<const char*> argv_;
    std::unique_ptr<RunState> state_;
    std::FILE* capture_;
};

// One argument list and what has to be left of it. The names are in capitals here, as ein_puffer
// is; the spelling as typed has its own test.
struct SwitchCase {
    const char* name;
    std::vector<std::string> args;
    const char* left;  // ein_puffer afterwards, '|' for the end of an argument
    // 1500 when no model switch is given, and 0 when the switch has no number after it.
    long long pc_type;
    bool help;
    // Seen in the state as a null dest, not as a flag of its own.
    bool quiet;
    const char* source;
    const char* destination;

    // Made by a call, so that a row of the table stays on one or two lines.
    SwitchCase(const char* name_, std::vector<std::string> args_, const char* left_,
               long long pc_type_, bool help_, bool quiet_, const char* source_,
               const char* destination_)
        : name(name_),
          args(std::move(args_)),
          left(left_),
          pc_type(pc_type_),
          help(help_),
          quiet(quiet_),
          source(source_),
          destination(destination_) {}

    // GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
    // instead of the raw bytes of the struct.
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class Switches : public testing::TestWithParam<SwitchCase> {};

TEST_P(Switches, AreFoundAndTakenOut) {
    const SwitchCase& c = GetParam();
    CommandLine line(c.args);
    RunState& st = line.run();
    // The remaining text is compared whole, argument ends included, because these decide where one
    // name stops and the next begins.
    EXPECT_EQ(st.ein_puffer, test::argument_ends(c.left));
    EXPECT_EQ(st.pc_type, c.pc_type);
    EXPECT_EQ(st.i_help, c.help ? 1 : 0);
    EXPECT_EQ(st.dest == nullptr, c.quiet);
    // A single name serves for both files: PROG alone gives PROG.BAS and PROG.IMG. An extension is
    // added only where the name has none, so BACKUP/Q1.IMG stays as it is.
    derive_file_names(st);
    EXPECT_EQ(st.wasein, c.source);
    EXPECT_EQ(st.wasaus, c.destination);
}

// Help drops all text up to and including its last spelling, so MY-HOUSE leaves OUSE and a quiet
// switch before it is lost. Quiet drops everything from itself to the end. The model switch takes
// only itself and the whitespace after it. 67036 is 65536 + 1500 and would pass for 1500 if the
// number wrapped at 16 bits; a huge number stops at 1000000000. The row names become test names,
// so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Switches,
    testing::Values(
        SwitchCase("plain", {"prog"}, "PROG|", 1500, false, false, "PROG.BAS", "PROG.IMG"),
        SwitchCase("model_switch_deleted", {"PROG", "/PC:1500", "OUT"}, "PROG|OUT|", 1500, false,
                   false, "PROG.BAS", "OUT.IMG"),
        SwitchCase("help_first", {"/?", "PROG"}, "PROG|", 1500, true, false, "PROG.BAS",
                   "PROG.IMG"),
        SwitchCase("help_last_loses_name", {"PROG", "/?"}, "", 1500, true, false, ".BAS", ".IMG"),
        SwitchCase("help_inside_name", {"MY-HOUSE"}, "OUSE|", 1500, true, false, "OUSE.BAS",
                   "OUSE.IMG"),
        SwitchCase("last_help_spelling_wins", {"A/?B", "C-HD", "E"}, "D|E|", 1500, true, false,
                   "D.BAS", "E.IMG"),
        SwitchCase("quiet_first_drops_all", {"/Q", "PROG"}, "", 1500, false, true, ".BAS", ".IMG"),
        SwitchCase("quiet_last", {"PROG", "OUT", "/Q"}, "PROG|OUT|", 1500, false, true, "PROG.BAS",
                   "OUT.IMG"),
        SwitchCase("help_drops_quiet", {"/Q", "/?", "PROG"}, "PROG|", 1500, true, false, "PROG.BAS",
                   "PROG.IMG"),
        SwitchCase("lower_case_quiet", {"prog", "/q"}, "PROG|", 1500, false, true, "PROG.BAS",
                   "PROG.IMG"),
        SwitchCase("other_model", {"PROG", "/PC:1600"}, "PROG|", 1600, false, false, "PROG.BAS",
                   "PROG.IMG"),
        SwitchCase("model_without_number", {"PROG", "/PC:"}, "PROG|", 0, false, false, "PROG.BAS",
                   "PROG.IMG"),
        SwitchCase("model_1500_prefix", {"PROG", "/PC:15000"}, "PROG|", 1500, false, false,
                   "PROG.BAS", "PROG.IMG"),
        SwitchCase("model_after_blank", {"PROG", "/PC:", "1500"}, "PROG|1500|", 1500, false, false,
                   "PROG.BAS", "1500.IMG"),
        SwitchCase("lower_case_model", {"/pc:1500", "prog"}, "PROG|", 1500, false, false,
                   "PROG.BAS", "PROG.IMG"),
        SwitchCase("minus_model_wins", {"/PC:1500", "-PC:1600", "P"}, "/PC:1500|P|", 1600, false,
                   false, "/PC:1500.BAS", "P.IMG"),
        SwitchCase("model_never_wraps", {"PROG", "/PC:67036"}, "PROG|", 67036, false, false,
                   "PROG.BAS", "PROG.IMG"),
        SwitchCase("model_huge", {"PROG", "/PC:99999999999999999999999"}, "PROG|", 1000000000,
                   false, false, "PROG.BAS", "PROG.IMG"),
        SwitchCase("model_negative", {"PROG", "-PC:-1500"}, "PROG|", -1500, false, false,
                   "PROG.BAS", "PROG.IMG"),
        SwitchCase("minus_q_is_no_switch", {"PROG", "-Q"}, "PROG|-Q|", 1500, false, false,
                   "PROG.BAS", "-Q.IMG"),
        // A name is what one argument holds: split only where an argument ended.
        SwitchCase("argument_with_blank", {"my prog"}, "MY PROG|", 1500, false, false,
                   "MY PROG.BAS", "MY PROG.IMG"),
        SwitchCase("two_arguments_with_blanks", {"my prog", "out\tfile"}, "MY PROG|OUT\tFILE|",
                   1500, false, false, "MY PROG.BAS", "OUT\tFILE.IMG"),
        SwitchCase("whitespace_around_names", {" PROG", "OUT \n"}, " PROG|OUT \n|", 1500, false,
                   false, "PROG.BAS", "OUT.IMG"),
        SwitchCase("empty_arguments_are_no_names", {"", "PROG", " ", "OUT"}, "|PROG| |OUT|", 1500,
                   false, false, "PROG.BAS", "OUT.IMG"),
        // The whitespace deleted after the switch may be where an argument
        // ended: the two arguments around it become one.
        SwitchCase("model_switch_joins_arguments", {"PROG/PC:1500", "OUT"}, "PROGOUT|", 1500, false,
                   false, "PROGOUT.BAS", "PROGOUT.IMG"),
        SwitchCase("model_switch_inside_argument", {"prog /pc:1500 out"}, "PROG OUT|", 1500, false,
                   false, "PROG OUT.BAS", "PROG OUT.IMG"),
        SwitchCase("model_number_in_next_argument", {"PROG", "/PC:", "1600"}, "PROG|1600|", 1600,
                   false, false, "PROG.BAS", "1600.IMG"),
        SwitchCase("quiet_inside_argument", {"prog /q"}, "PROG ", 1500, false, true, "PROG.BAS",
                   "PROG.IMG"),
        SwitchCase("help_inside_argument_keeps_the_rest_whole", {"my-house prog", "out"},
                   "OUSE PROG|OUT|", 1500, true, false, "OUSE PROG.BAS", "OUT.IMG"),
        // "/Q" is the quiet switch only where a word ends after it.
        SwitchCase("quiet_inside_a_path_is_a_name", {"new", "backup/q1.img"}, "NEW|BACKUP/Q1.IMG|",
                   1500, false, false, "NEW.BAS", "BACKUP/Q1.IMG"),
        SwitchCase("quiet_at_the_front_of_a_name_is_a_name", {"prog", "sub/quiz"}, "PROG|SUB/QUIZ|",
                   1500, false, false, "PROG.BAS", "SUB/QUIZ.IMG"),
        SwitchCase("quiet_doubled_is_a_name", {"/qq"}, "/QQ|", 1500, false, false, "/QQ.BAS",
                   "/QQ.IMG"),
        SwitchCase("quiet_after_a_name_that_holds_one", {"new", "backup/q1.img", "/q"},
                   "NEW|BACKUP/Q1.IMG|", 1500, false, true, "NEW.BAS", "BACKUP/Q1.IMG"),
        SwitchCase("quiet_ending_an_argument", {"prog/q"}, "PROG", 1500, false, true, "PROG.BAS",
                   "PROG.IMG"),
        SwitchCase("quiet_before_a_tab", {"prog /q\tmore"}, "PROG ", 1500, false, true, "PROG.BAS",
                   "PROG.IMG"),
        SwitchCase("quiet_drops_what_follows_as_it_did", {"prog", "out", "/q", "c", "d", "e"},
                   "PROG|OUT|", 1500, false, true, "PROG.BAS", "OUT.IMG")),
    [](const testing::TestParamInfo<SwitchCase>& p) { return std::string(p.param.name); });

// The text as typed goes through every edit of the switches, so that the
// names taken from it are the names taken from ein_puffer in their own case.
TEST(CommandLine, TypedCopyFollowsEveryEdit) {
    // The extension follows the case of its own name: with a capital in the name it is .BAS or
    // .IMG, without one .bas or .img. So Prog and out give Prog.BAS beside out.img, and
    // prog/pc:1500 joined to Out gives progOut.BAS.
    struct Case {
        std::vector<std::string> args;
        const char* left;  // ein_puffer_typed afterwards, '|' for the end of an argument
        const char* source;
        const char* destination;
    } cases[] = {
        {{"Prog", "Out"}, "Prog|Out|", "Prog.BAS", "Out.IMG"},
        {{"my-house", "out"}, "ouse|out|", "ouse.bas", "out.img"},
        {{"a/?b", "c-hD", "e"}, "D|e|", "D.BAS", "e.img"},
        {{"Prog", "/pc:1500", "out"}, "Prog|out|", "Prog.BAS", "out.img"},
        {{"prog/pc:1500", "Out"}, "progOut|", "progOut.BAS", "progOut.IMG"},
        {{"/q", "/?", "prog"}, "prog|", "prog.bas", "prog.img"},
        {{"Backup/q1.img", "new/q"}, "Backup/q1.img|new", "Backup/q1.img", "new.img"},
        {{"prog", "out", "/Q"}, "prog|out|", "prog.bas", "out.img"},
    };
    for (const Case& c : cases) {
        // Names the row in a failure, as the rows of this table have no name of their own.
        SCOPED_TRACE(c.left);
        CommandLine line(c.args);
        RunState& st = line.run();
        EXPECT_EQ(st.ein_puffer_typed, test::argument_ends(c.left));
        derive_file_names(st);
        EXPECT_EQ(st.wasein_typed, c.source);
        EXPECT_EQ(st.wasaus_typed, c.destination);
    }
}

// Only "--help" or "--version" as the one argument, spelled exactly so; any
// other "-H" is the help switch.
TEST(CommandLine, HelpAndVersionAskedForAlone) {
    // Capitals, a second argument on either side or a trailing blank each turn the request back
    // into an ordinary conversion, and so does an empty list.
    struct Case {
        std::vector<std::string> args;
        Asked asked;
    } cases[] = {
        {{"--help"}, Asked::help},
        {{"--version"}, Asked::version},
        {{"--HELP"}, Asked::conversion},
        {{"--Version"}, Asked::conversion},
        {{"--help", "prog"}, Asked::conversion},
        {{"prog", "--version"}, Asked::conversion},
        {{"--help "}, Asked::conversion},
        {{"-h"}, Asked::conversion},
        {{}, Asked::conversion},
    };
    for (const Case& c : cases) {
        CommandLine line(c.args);
        // The state is asked without run(), so the arguments are still as typed. The message
        // guards against the empty list, which has no args[0].
        EXPECT_EQ(asked_for(line.state()), c.asked) << (c.args.empty() ? "" : c.args[0]);
    }
}

TEST(CommandLine, LongLinesAreKeptWhole) {
    // 300 characters must come through the buffer and the derived name uncut, which makes a source
    // name of 304 with its extension.
    std::string name(300, 'A');
    CommandLine line({name});
    RunState& st = line.run();
    EXPECT_EQ(st.ein_puffer, test::argument_ends(name + "|"));
    derive_file_names(st);
    EXPECT_EQ(st.wasein, name + ".BAS");
}

TEST(Usage, WrittenForNoArgumentsHelpOrTooMany) {
    // Six names are too many, while the next test shows that five are accepted. The echo follows
    // the usage text and shows the line after the edits: /h is gone and prog is in capitals.
    struct Case {
        std::vector<std::string> args;
        const char* echo;
    } cases[] = {
        {{}, "C:\\TOOLS\\QUILLET.EXE \n\n"},
        {{"/h", "prog"}, "C:\\TOOLS\\QUILLET.EXE PROG \n\n"},
        {{"A", "B", "C", "D", "E", "F"}, "C:\\TOOLS\\QUILLET.EXE A B C D E F \n\n"},
    };
    for (const Case& c : cases) {
        CommandLine line(c.args);
        line.run();
        // The usage text names the program by the last part of its path, while the echo shows the
        // path in full.
        EXPECT_EQ(line.messages(), test::usage_text("QUILLET.EXE") + c.echo);
    }
}

TEST(Usage, EchoAloneOtherwise) {
    // Five names are the most that bring no usage text, so the echo is all that is written.
    CommandLine line({"a", "b", "c", "d", "e"});
    line.run();
    EXPECT_EQ(line.messages(), "C:\\TOOLS\\QUILLET.EXE A B C D E \n\n");
}

// The echo line shows the end of each argument as the blank it was joined with.
TEST(Usage, EchoShowsArgumentEndsAsBlanks) {
    // The empty argument adds only its own end, hence the two blanks between PROG and OUT.
    CommandLine line({"my prog", "", "out"});
    line.run();
    EXPECT_EQ(line.messages(), "C:\\TOOLS\\QUILLET.EXE MY PROG  OUT \n\n");
}

TEST(Usage, QuietWritesNothing) {
    // With /q taken out no argument is left, which would otherwise bring the usage text; quiet has
    // to suppress that and the echo too.
    CommandLine line({"/q"});
    RunState& st = line.run();
    EXPECT_EQ(st.dest, nullptr);
    EXPECT_EQ(line.messages(), "");
}

// Both separators count on every platform, also mixed in one path, and a name without any comes
// back whole.
TEST(LastPathPart, AfterLastBackslashOrSlash) {
    EXPECT_EQ(last_path_part("C:\\BIN\\QUILLET.EXE"), "QUILLET.EXE");
    EXPECT_EQ(last_path_part("./build/quillet"), "quillet");
    EXPECT_EQ(last_path_part("quillet"), "quillet");
    EXPECT_EQ(last_path_part("dir\\sub/x"), "x");
}

}  // namespace
}  // namespace quillet
