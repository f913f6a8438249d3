#include "quillet/file_names.h"

#include <gtest/gtest.h>

#include <string>

#include "argument_ends.h"
#include "quillet/command_line.h"

namespace quillet {
namespace {

struct NameCase {
    const char* left;  // what the command line left as typed, '|' for the end of an argument
    const char* source;
    const char* destination;
    // The names as typed, for the search; null where they are the names.
    const char* source_typed = nullptr;
    const char* destination_typed = nullptr;

    // GoogleTest finds this by argument-dependent lookup and shows a failing row by its text;
    // without it the struct would print as raw bytes.
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.left; }
};

class FileNames : public testing::TestWithParam<NameCase> {};

TEST_P(FileNames, AreDerivedWithTheirExtensions) {
    const NameCase& c = GetParam();
    RunState st(0, nullptr);
    st.ein_puffer = st.ein_puffer_typed = test::argument_ends(c.left);
    upper_case(st.ein_puffer);
    derive_file_names(st);
    EXPECT_EQ(st.wasein, c.source);
    EXPECT_EQ(st.wasaus, c.destination);
    EXPECT_EQ(st.wasein_typed, c.source_typed ? c.source_typed : c.source);
    EXPECT_EQ(st.wasaus_typed, c.destination_typed ? c.destination_typed : c.destination);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileNames,
    testing::Values(
        NameCase{"PROG|", "PROG.BAS", "PROG.IMG"}, NameCase{"PROG.TXT|", "PROG.TXT", "PROG.IMG"},
        NameCase{"PROG|OUT|", "PROG.BAS", "OUT.IMG"},
        NameCase{"PROG|OUT.BIN|", "PROG.BAS", "OUT.BIN"}, NameCase{"PROG.|", "PROG.", "PROG.IMG"},
        // Only the last part of a path can hold an extension.
        NameCase{"..\\PROG|", "..\\PROG.BAS", "..\\PROG.IMG"},
        NameCase{"A:\\DIR.X\\PROG|", "A:\\DIR.X\\PROG.BAS", "A:\\DIR.X\\PROG.IMG"},
        NameCase{"./SUB/PROG|./OUT|", "./SUB/PROG.BAS", "./OUT.IMG"},
        NameCase{"PROG|SUB.D\\OUT|", "PROG.BAS", "SUB.D\\OUT.IMG"},
        NameCase{"D.X/P.Y.Z|", "D.X/P.Y.Z", "D.X/P.Y.IMG"},
        NameCase{"D.X/|", "D.X/.BAS", "D.X/.IMG"}, NameCase{"A.B.C|", "A.B.C", "A.B.IMG"},
        NameCase{"", ".BAS", ".IMG"}, NameCase{"PROG|OUT|MORE|", "PROG.BAS", "OUT.IMG"},
        // Names are split only where an argument ended.
        NameCase{"MY PROG|OUT\tFILE|", "MY PROG.BAS", "OUT\tFILE.IMG"},
        NameCase{"MY PROG", "MY PROG.BAS", "MY PROG.IMG"},
        NameCase{"PROG\t|\r OUT\n|", "PROG.BAS", "OUT.IMG"},
        NameCase{"| PROG|", "PROG.BAS", "PROG.IMG"},
        NameCase{"|| \t|PROG|  |OUT|", "PROG.BAS", "OUT.IMG"}, NameCase{" \t|", ".BAS", ".IMG"},
        // A destination that ends in a separator is a folder, which takes the
        // image named after the source's last part.
        NameCase{"PROG|OUT/|", "PROG.BAS", "OUT/PROG.IMG"},
        NameCase{"SUB\\PROG.TXT|OUT\\|", "SUB\\PROG.TXT", "OUT\\PROG.IMG"},
        NameCase{"D.X\\P.|D.Y/|", "D.X\\P.", "D.Y/P.IMG"},
        NameCase{"A.B.C|/|", "A.B.C", "/A.B.IMG"},
        // The names as typed keep their case; an extension added to one is in
        // lower case when the letters of its last part are.
        NameCase{"game|", "GAME.BAS", "GAME.IMG", "game.bas", "game.img"},
        NameCase{"Game|", "GAME.BAS", "GAME.IMG", "Game.BAS", "Game.IMG"},
        NameCase{"game.Bas|", "GAME.BAS", "GAME.IMG", "game.Bas", "game.img"},
        NameCase{"Sub/prog|", "SUB/PROG.BAS", "SUB/PROG.IMG", "Sub/prog.bas", "Sub/prog.img"},
        NameCase{"prog|Out|", "PROG.BAS", "OUT.IMG", "prog.bas", "Out.IMG"},
        NameCase{"123|x_1|", "123.BAS", "X_1.IMG", "123.BAS", "x_1.img"},
        NameCase{"caf\xC3\xA9|", "CAF\xC3\xA9.BAS", "CAF\xC3\xA9.IMG", "caf\xC3\xA9.bas",
                 "caf\xC3\xA9.img"},
        NameCase{"sub/Prog|out/|", "SUB/PROG.BAS", "OUT/PROG.IMG", "sub/Prog.BAS",
                 "out/Prog.IMG"}));

TEST(TargetModel, OnlyThePc1500Passes) {
    RunState st(0, nullptr);
    st.dest = nullptr;
    EXPECT_EQ(check_target_model(st), ExitStatus::done);
    // 67036 is 65536 + 1500, so a comparison cut down to 16 bits would wrongly accept it.
    for (long long model : {1600LL, 0LL, -1500LL, 1501LL, 67036LL}) {
        st.pc_type = model;
        EXPECT_EQ(check_target_model(st), ExitStatus::other_model) << model;
    }
}

}  // namespace
}  // namespace quillet
