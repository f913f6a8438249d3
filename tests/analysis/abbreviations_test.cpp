// The machine's reading of abbreviated keywords, held to what the machine
// stores for them: the first entry, in the order of its tables and then the
// modules', whose name the letters typed begin; and the expansion that
// makes quillet store the same.
#include "analysis/abbreviations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/document.h"
#include "analysis_support.h"
#include "tools/keywords.h"

namespace quillet::analysis {
namespace {

// Each abbreviation as "place:letters=KEYWORD".
std::vector<std::string> abbreviations_in(const std::string& statement) {
    std::vector<Abbreviation> found;
    find_abbreviations(statement, found);
    std::vector<std::string> out;
    for (const Abbreviation& a : found) {
        out.push_back(std::to_string(a.begin) + ":" + statement.substr(a.begin, a.end - a.begin) +
                      "=" + std::string(keyword_name(a.code)));
    }
    return out;
}

struct Case {
    const char* statement;
    std::vector<std::string> found;
};

TEST(Abbreviations, TheFirstEntryTheLettersBegin) {
    const Case cases[] = {
        {"P.5", {"0:P.=PRINT"}},
        {"G.100", {"0:G.=GOTO"}},
        {"GOS.", {"0:GOS.=GOSUB"}},
        {"I.", {"0:I.=INPUT"}},
        {"N.", {"0:N.=NEXT"}},
        {"R.", {"0:R.=RUN"}},
        {"RE.", {"0:RE.=RETURN"}},
        {"RES.", {"0:RES.=RESTORE"}},
        {"T.", {"0:T.=THEN"}},
        {"F.", {"0:F.=FOR"}},
        {"E.", {"0:E.=END"}},
        {"L.", {"0:L.=LIST"}},
        {"W.", {"0:W.=WAIT"}},
        {"B.", {"0:B.=BEEP"}},
        {"C.", {"0:C.=CONT"}},
        {"CL.", {"0:CL.=CLEAR"}},
        {"D.", {"0:D.=DIM"}},
        {"DA.", {"0:DA.=DATA"}},
        {"A.", {"0:A.=AREAD"}},
        {"S.", {"0:S.=STOP"}},
        {"ST.", {"0:ST.=STOP"}},
        {"STA.", {"0:STA.=STATUS"}},
        {"U.", {"0:U.=USING"}},
        {"V.", {"0:V.=VAL"}},
        {"M.", {"0:M.=MEM"}},
        {"O.", {"0:O.=ON"}},
        // A longer name stored first takes the abbreviation.
        {"DEG.", {"0:DEG.=DEGREE"}},
        {"PEEK.", {"0:PEEK.=PEEK#"}},
        {"POKE.", {"0:POKE.=POKE#"}},
        {"CH.", {"0:CH.=CHR$"}},
        // The modules' tables after the system's, in their order.
        {"CHA.", {"0:CHA.=CHAIN"}},
        {"LP.", {"0:LP.=LPRINT"}},
        {"TE.", {"0:TE.=TEST"}},
        {"TER.", {"0:TER.=TERMINAL"}},
        {"Z.", {"0:Z.=ZONE"}},
        // A name that ends before the period is taken whole, the period after it.
        {"TO.", {}},
        {"IF.", {}},
        {"LN.", {}},
        {"ON.", {}},
        {"OR.", {}},
        {"PI.", {}},
        {"RUN.", {}},
        {"VAL.", {}},
        {"GOTO.", {}},
        // Letters no entry begins are stored as they are, and the search goes on.
        {"PX.", {}},
        {"AP.", {"1:P.=PRINT"}},
        {"TOP.", {"2:P.=PRINT"}},
        {"X1.5", {}},
        {"A$.", {}},
        {"1.5", {}},
        // Blanks inside a match are passed over.
        {"P .", {"0:P .=PRINT"}},
        {"G O S.", {"0:G O S.=GOSUB"}},
        // Strings and remarks are not read for keywords; lower case begins none.
        {"\"P.\"", {}},
        {"REM P.", {}},
        {"REMP.", {}},
        {"p.", {}},
        {"Pr.", {}},
        {"DATA P.,\"G.\"", {"5:P.=PRINT"}},
        {"P.:G.", {"0:P.=PRINT", "3:G.=GOTO"}},
    };
    for (const Case& c : cases) EXPECT_EQ(abbreviations_in(c.statement), c.found) << c.statement;
}

// The whole line with each abbreviation expanded.
std::string expanded(const std::string& line) {
    Document doc(line);
    for (const CodeAction& action : doc.actions({})) {
        if (action.title == "Expand the machine's abbreviations")
            return test::apply(line,
                               std::get<std::vector<TextEdit>>(doc.action_edits(action.change)));
    }
    return line;
}

struct Expansion {
    const char* line;
    const char* expanded;  // as the edits make it
    const char* typed;     // the line with the keywords' names, which gives the machine's tokens
};

TEST(Abbreviations, ExpandedTheyGiveTheMachinesTokens) {
    const Expansion cases[] = {
        {"10 P.5", "10 PRINT5", "10 PRINT 5"},
        {"10 AP.", "10 APRINT", "10 A PRINT"},
        {"10 FOR I=1TO 9:N.I", "10 FOR I=1TO 9:NEXTI", "10 FOR I=1 TO 9:NEXT I"},
        {"10 IF A THEN G.100", "10 IF A THEN GOTO100", "10 IF A THEN GOTO 100"},
        {"10 DEG.", "10 DEGREE", "10 DEGREE"},
        {"10 TOP.\"X\"", "10 TOPRINT\"X\"", "10 TO PRINT \"X\""},
        {"10 A=PEEK.5", "10 A=PEEK#5", "10 A=PEEK# 5"},
        {"10 LP.A:L.", "10 LPRINTA:LIST", "10 LPRINT A:LIST"},
        {"10 G O S.100", "10 GOSUB100", "10 GOSUB 100"},
        // A small letter is no keyword's start to the machine; a blank keeps
        // quillet from reading it as one with the name after it.
        {"10 oN.", "10 o NEXT", "10 o NEXT"},
    };
    for (const Expansion& c : cases) {
        std::string line = expanded(c.line);
        EXPECT_EQ(line, c.expanded) << c.line;
        EXPECT_EQ(test::converted(line), test::converted(c.typed)) << c.line;
        EXPECT_NE(test::converted(c.line), test::converted(c.typed)) << c.line;
    }
}

}  // namespace
}  // namespace quillet::analysis
