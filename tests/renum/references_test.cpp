// The reference finder on single lines, through the converter's own scan:
// which targets each kind of statement has, what each is judged to be, and
// where its digits stand.
#include "renumbering/references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_conversion/line_framing.h"
#include "tools/keywords.h"

namespace quillet::renumbering {
namespace {

// Each target as "GOTO ref 100 [8,11)", "GOSUB computed N*100", "GOTO label "A"".
std::vector<std::string> targets_of(const std::string& statement) {
    std::string line = "10 " + statement + "\n";
    LineState st;
    StatementItems items;
    LineResult r = convert_line_marked(st, line, LineRead::whole, items);
    EXPECT_EQ(r.outcome, LineOutcome::record) << statement;
    std::vector<Target> targets;
    find_targets(st, 2, items.items(), targets);
    std::vector<std::string> text;
    for (const Target& t : targets) {
        std::string d(keyword_name(t.keyword));
        std::string written = line.substr(t.begin, t.end - t.begin);
        switch (t.kind) {
            case TargetKind::reference:
                d += " ref " + std::to_string(t.number) + " '" + written + "' " +
                     std::to_string(t.digits);
                break;
            case TargetKind::computed:
                d += " computed " + written;
                break;
            case TargetKind::label:
                d += " label " + std::string(label_name(st, t));
                break;
        }
        text.push_back(d);
    }
    return text;
}

struct Case {
    const char* statement;
    std::vector<std::string> targets;
};

TEST(References, EveryKindOfTarget) {
    const Case cases[] = {
        {"GOTO 100", {"GOTO ref 100 '100' 3"}},
        {"GOTO100:GOSUB 2 00", {"GOTO ref 100 '100' 3", "GOSUB ref 200 '2 00' 3"}},
        {"gosub 0050", {"GOSUB ref 50 '0050' 4"}},
        {"ON X GOTO 100,A,300",
         {"GOTO ref 100 '100' 3", "GOTO computed A", "GOTO ref 300 '300' 3"}},
        {"ON X GOSUB A(1,2),5", {"GOSUB computed A(1,2)", "GOSUB ref 5 '5' 1"}},
        {"LLIST 100,200", {"LLIST ref 100 '100' 3", "LLIST ref 200 '200' 3"}},
        {"RESTORE 10,20", {"RESTORE ref 10 '10' 2"}},
        {"RUN 30:LIST 40", {"RUN ref 30 '30' 2", "LIST ref 40 '40' 2"}},
        {"RUN:LIST", {}},
        {"IF A THEN 100", {"THEN ref 100 '100' 3"}},
        {"IF A THEN PRINT 100", {}},
        {"IF A THEN GOTO 100", {"GOTO ref 100 '100' 3"}},
        {"IF A THEN 100+B", {"THEN computed 100+B"}},
        {"IF ERL=100 THEN 200", {"ERL ref 100 '100' 3", "THEN ref 200 '200' 3"}},
        {"IF ERL <> 100 GOTO 9", {"ERL ref 100 '100' 3", "GOTO ref 9 '9' 1"}},
        {"A=(ERL>=10)+(ERL<20),ERL>3",
         {"ERL ref 10 '10' 2", "ERL ref 20 '20' 2", "ERL ref 3 '3' 1"}},
        {"IF ERL=100+X THEN 1", {"ERL computed 100+X", "THEN ref 1 '1' 1"}},
        {"IF ERL=RND 5 THEN 1", {"ERL computed RND 5", "THEN ref 1 '1' 1"}},
        {"PRINT ERL;100", {}},
        {"GOTO \"START\"", {"GOTO label START"}},
        {"GOTO \"A\"+B$", {"GOTO computed \"A\"+B$"}},
        {"GOSUB N*100", {"GOSUB computed N*100"}},
        {"RESTORE 999+RND 16", {"RESTORE computed 999+RND 16"}},
        {"GOTO 100 REM x", {"GOTO ref 100 '100' 3"}},
        {"GOTO 99999", {"GOTO ref 0 '99999' 5"}},
        {"GOTO 1234567", {"GOTO ref 0 '1234567' 7"}},
        {"GOTO 65279", {"GOTO ref 65279 '65279' 5"}},
        {"PRINT \"GOTO 10\";A", {}},
        {"REM GOTO 10", {}},
        {"DATA 1,GOTO 10,\"A:B\":GOTO 20", {"GOTO ref 20 '20' 2"}},
        {"DATA GOTO 5 REM x", {}},
        {"GOTO", {}},
        {"ON X GOTO 10,,20", {"GOTO ref 10 '10' 2", "GOTO ref 20 '20' 2"}},
    };
    for (const Case& c : cases) EXPECT_EQ(targets_of(c.statement), c.targets) << c.statement;
}

// A tab is a blank wherever a target is looked for; the record keeps a tab
// between digits, so it counts among the bytes of the reference.
TEST(References, TabIsABlank) {
    const Case cases[] = {
        {"GOTO\t100", {"GOTO ref 100 '100' 3"}},
        {"GOTO 20\t:GOSUB\t 30\t", {"GOTO ref 20 '20' 2", "GOSUB ref 30 '30' 2"}},
        {"GOTO 1\t00", {"GOTO ref 100 '1\t00' 4"}},
        {"ON X GOTO\t10\t,\t20", {"GOTO ref 10 '10' 2", "GOTO ref 20 '20' 2"}},
        {"IF A THEN\t100", {"THEN ref 100 '100' 3"}},
        {"IF A THEN\tPRINT 100", {}},
        {"IF ERL\t=\t100\tTHEN 1", {"ERL ref 100 '100' 3", "THEN ref 1 '1' 1"}},
        {"GOTO\tA", {"GOTO computed A"}},
        {"GOTO\t\"A\"\t", {"GOTO label A"}},
    };
    for (const Case& c : cases) EXPECT_EQ(targets_of(c.statement), c.targets) << c.statement;
}

// ERL compared with a number by each comparison the machine reads, the
// number on either side.
TEST(References, ErlComparedOnEitherSide) {
    const std::vector<std::string> both = {"ERL ref 100 '100' 3", "THEN ref 1 '1' 1"};
    for (const char* op : {"=", "<>", "><", "<", ">", "<=", "=<", ">=", "=>"}) {
        for (const std::string& comparison :
             {std::string("ERL") + op + "100", std::string("100") + op + "ERL"}) {
            std::string statement = "IF " + comparison + " THEN 1";
            EXPECT_EQ(targets_of(statement), both) << statement;
        }
    }
}

// A number before the comparison is a reference when the start of the
// statement, a keyword, a colon, a comma, an opening parenthesis or another
// comparison comes before it; anything else there makes it part of
// something else, which is no target.
TEST(References, NumberLeftOfErl) {
    const Case cases[] = {
        {"IF 1 00 = ERL THEN 1", {"ERL ref 100 '1 00' 3", "THEN ref 1 '1' 1"}},
        {"IF 1\t00\t=\tERL", {"ERL ref 100 '1\t00' 4"}},
        {"IF ERL< >100 THEN 1", {"ERL ref 100 '100' 3", "THEN ref 1 '1' 1"}},
        {"IF 100>\t=ERL THEN 1", {"ERL ref 100 '100' 3", "THEN ref 1 '1' 1"}},
        {"100=ERL", {"ERL ref 100 '100' 3"}},
        {"A=1:100=ERL", {"ERL ref 100 '100' 3"}},
        {"A=(100=ERL)*2", {"ERL ref 100 '100' 3"}},
        {"PRINT 100=ERL", {"ERL ref 100 '100' 3"}},
        {"F=100=ERL", {"ERL ref 100 '100' 3"}},
        {"IF A AND 100<>ERL GOTO 5", {"ERL ref 100 '100' 3", "GOTO ref 5 '5' 1"}},
        {"ON 100=ERL GOTO 10,20",
         {"ERL ref 100 '100' 3", "GOTO ref 10 '10' 2", "GOTO ref 20 '20' 2"}},
        {"B=ERL=1,2=ERL", {"ERL ref 1 '1' 1", "ERL ref 2 '2' 1"}},
        {"A=ERL=100 AND 200=ERL", {"ERL ref 100 '100' 3", "ERL ref 200 '200' 3"}},
        {"PRINT ERL 5=ERL", {"ERL ref 5 '5' 1"}},
        {"IF 99999=ERL", {"ERL ref 0 '99999' 5"}},
        {"IF X+100=ERL THEN 1", {"THEN ref 1 '1' 1"}},
        {"IF -100=ERL", {}},
        {"IF A100=ERL", {}},
        {"IF A(100)=ERL", {}},
        {"IF 1.5=ERL", {}},
        {"IF \"100\"=ERL", {}},
        {"A$=\"X\"100=ERL", {}},
        {"E=ERL", {}},
        {"FOR I=ERL TO 100", {}},
        {"PRINT 100;ERL", {}},
        {"PRINT 100 ERL", {}},
        {"IF 100==ERL", {}},
        // Text that a target before took in is not looked at again.
        {"IF ERL=100=ERL THEN 1", {"ERL computed 100=", "THEN ref 1 '1' 1"}},
        {"GOTO 100=ERL", {"GOTO computed 100=ERL"}},
        {"DATA 100=ERL", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(targets_of(c.statement), c.targets) << c.statement;
}

// The string that begins a line's statement, which defines a label, and one
// right after a colon that begins it, which does not; null for none.
TEST(References, StringsAtTheStart) {
    struct LabelCase {
        const char* line;
        const char* defined;
        const char* after_colon;
    } cases[] = {
        {"10 \"START\" PRINT\n", "START", nullptr},
        {"10   \"Open\n", "Open", nullptr},
        {"10\"\":END\n", "", nullptr},
        {"10 PRINT \"A\"\n", nullptr, nullptr},
        {"10\t\"A\"\n", nullptr, nullptr},  // the record keeps the tab before the string
        {"40: \"UHR\" PRINT\n", nullptr, "UHR"},
        {"40 :\"Uhr\n", nullptr, "Uhr"},
        {"40:\"\"\n", nullptr, ""},
        {"40 A=1:\"UHR\"\n", nullptr, nullptr},
        {"40::\"UHR\"\n", nullptr, nullptr},
        {"40:\t\"UHR\"\n", nullptr, nullptr},
        {"40:PRINT \"UHR\"\n", nullptr, nullptr},
    };
    // "[text]", or "none".
    auto shown = [](bool is, std::string_view text) {
        return is ? "[" + std::string(text) + "]" : std::string("none");
    };
    for (const LabelCase& c : cases) {
        LineState st;
        StatementItems items;
        convert_line_marked(st, c.line, LineRead::whole, items);
        bool defines = false;
        std::string_view name = defined_label(st, 2, items.items(), &defines);
        EXPECT_EQ(shown(defines, name), shown(c.defined != nullptr, c.defined ? c.defined : ""))
            << c.line;
        bool has = false;
        std::string_view after_colon = string_after_colon(st, 2, items.items(), &has);
        EXPECT_EQ(shown(has, after_colon),
                  shown(c.after_colon != nullptr, c.after_colon ? c.after_colon : ""))
            << c.line;
    }
}

// The keywords a completion offers line numbers after: those whose
// target find_targets reads as a line, and no other.
TEST(References, KeywordsThatLeadToALine) {
    for (std::string_view name : {"GOTO", "GOSUB", "RESTORE", "RUN", "LIST", "LLIST", "THEN"})
        EXPECT_TRUE(leads_to_line(keyword_code(name))) << name;
    for (std::string_view name : {"ERL", "DATA", "PRINT", "REM", "ON", "TO"})
        EXPECT_FALSE(leads_to_line(keyword_code(name))) << name;
    EXPECT_FALSE(leads_to_line(0));
    EXPECT_FALSE(leads_to_line(0x4142));
}

}  // namespace
}  // namespace quillet::renumbering
