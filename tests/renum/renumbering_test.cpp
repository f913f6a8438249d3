// The renumbering of a program held in memory, as the language server runs
// it: the new numbers of the lines and of the references that lead to them,
// what is left as written, and what is refused, each from the program's
// own lines only, at the first and the highest line numbers too.
#include "renumbering/renumbering.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "renumbering/new_numbers.h"

namespace quillet::renumbering {
namespace {

struct Renumbered {
    std::string text;               // the renumbered program, or "refused at N: why"
    std::vector<std::string> left;  // the quotes of the targets left as written
};

Renumbered renumbered(const std::string& program, Options options) {
    RenumberingState st;
    st.program = std::span(reinterpret_cast<const std::uint8_t*>(program.data()), program.size());
    st.options = options;
    if (!renumber(st))
        return {"refused at " + std::to_string(st.refusal.text_line) + ": " + st.refusal.message,
                {}};
    Renumbered out;
    NewNumbers numbers(st, [&out](const ReadMark& left) { out.left.push_back(left.quote); });
    std::size_t done = 0;
    for (NewNumber n; numbers.next(n);) {
        out.text += program.substr(done, static_cast<std::size_t>(n.offset) - done);
        out.text += std::string_view(Decimal(n.number));
        done = static_cast<std::size_t>(n.offset) + n.length;
    }
    out.text += program.substr(done);
    return out;
}

struct Case {
    const char* what;
    std::string program;
    Options options;
    std::string text;
    std::vector<std::string> left;
};

TEST(Renumbering, NewNumbersOfTheProgramsOwnLines) {
    const Case cases[] = {
        {"lines and references", "1 GOTO 3\n3 GOSUB 1\n", {}, "10 GOTO 20\n20 GOSUB 10\n", {}},
        {"the lowest and the highest number",
         "1 GOTO 65279\n65279 GOTO 1\n",
         {.start = 100, .step = 5},
         "100 GOTO 105\n105 GOTO 100\n",
         {}},
        {"a line between two the program lacks, and past its last",
         "10 GOTO 15:GOTO 30:GOTO 0\n20 GOTO 20000\n",
         {.start = 1, .step = 1},
         "1 GOTO 15:GOTO 30:GOTO 0\n2 GOTO 20000\n",
         {"GOTO 15", "GOTO 30", "GOTO 0", "GOTO 20000"}},
        {"a computed target left, the rest renumbered",
         "5 GOSUB N*10:GOTO 7\n7 END\n",
         {},
         "10 GOSUB N*10:GOTO 20\n20 END\n",
         {"GOSUB N*10"}},
        {"lines below --from and above --to keep their numbers",
         "10 GOTO 40\n20 GOTO 30\n30 GOTO 20\n40 GOTO 10\n",
         {.start = 21, .step = 1, .from = 20, .to = 30},
         "10 GOTO 40\n21 GOTO 22\n22 GOTO 21\n40 GOTO 10\n",
         {}},
        {"the numbers that pass 65279",
         "10 A\n20 B\n",
         {.start = 65279, .step = 1},
         "refused at 2: line 20 would become line 65280, above 65279",
         {}},
        {"a line quillet refuses",
         "10 A\n5 B\n",
         {},
         "refused at 2: line 5 is not above line 10 before it",
         {}},
    };
    for (const Case& c : cases) {
        Renumbered r = renumbered(c.program, c.options);
        EXPECT_EQ(r.text, c.text) << c.what;
        EXPECT_EQ(r.left, c.left) << c.what;
    }
}

TEST(Renumbering, ItsTablesHoldTheProgramsLines) {
    const std::string program = "1 A\n255 B\n256 C\n65279 D\n";
    RenumberingState st;
    st.program = std::span(reinterpret_cast<const std::uint8_t*>(program.data()), program.size());
    ASSERT_TRUE(renumber(st)) << st.refusal.message;
    EXPECT_EQ(st.numbers, (std::vector<std::uint16_t>{1, 255, 256, 65279}));
    const unsigned renumbered[][2] = {{1, 10}, {255, 20}, {256, 30}, {65279, 40}};
    for (const auto& [old, now] : renumbered) EXPECT_EQ(st.new_number(old), now) << old;
    for (unsigned number : {0u, 2u, 254u, 257u, 65278u})
        EXPECT_FALSE(st.has_line(number)) << number;
    for (unsigned number : {1u, 255u, 256u, 65279u}) EXPECT_TRUE(st.has_line(number)) << number;
}

}  // namespace
}  // namespace quillet::renumbering
