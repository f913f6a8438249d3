// Where the scan says each keyword, string and remark of a line stands: the
// places for a few lines by hand, and for many generated lines a body built
// from the places alone, which must be the body the converter gives.
#include "line_conversion/statement_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_conversion/line_framing.h"
#include "list/source_generator.h"
#include "test_support.h"
#include "tools/keywords.h"

namespace quillet {
namespace {

using namespace std::string_literals;

// The items as "K PRINT 3-8", "S 9-13", "R 14-20".
std::vector<std::string> described(const StatementItems& items) {
    std::vector<std::string> text;
    for (const StatementItem& item : items.items()) {
        std::string what = item.kind == ItemKind::keyword
                               ? "K " + std::string(keyword_name(item.code))
                           : item.kind == ItemKind::string ? std::string("S")
                                                           : std::string("R");
        text.push_back(what + " " + std::to_string(item.begin) + "-" + std::to_string(item.end));
    }
    return text;
}

TEST(StatementItems, StandWhereTheScanFoundThem) {
    struct Case {
        std::string line;
        std::vector<std::string> items;
    } cases[] = {
        {"10 PRINT \"A:B\":REM x\n", {"K PRINT 3-8", "S 9-14", "R 15-20"}},
        {"  20GOTO100\n", {"K GOTO 4-8"}},
        {"30 TOTAL=LEN A$\n", {"K TO 3-5", "K LEN 9-12"}},
        {"40 A$=\"open\n", {"S 6-11"}},
        {"50 XREM GOTO 10\n", {"R 4-15"}},
        {"60 \"L\"\"M\" IF\n", {"S 3-6", "S 6-9", "K IF 10-12"}},
        {"70 ON ERROR GOTO 900\r", {"K ON 3-5", "K ERROR 6-11", "K GOTO 12-16"}},
        {"80 G O T O\n", {}},
        {"90 GOTO\tGOSUB 5\n", {"K GOTO 3-7", "K GOSUB 8-13"}},
        {"95 GOTO\0 GOSUB 5\n"s, {}},
        {"0 GOTO 10\n", {}},
        {"no number GOTO 10\n", {}},
    };
    for (const Case& c : cases) {
        LineState st;
        StatementItems items;
        convert_line_marked(st, c.line, LineRead::whole, items);
        EXPECT_EQ(described(items), c.items) << c.line;
    }
}

// The body of a record from the text and its items alone: a keyword gives
// its code, a string its characters as written, and everything else its
// characters in upper case but the blanks; a remark gives REM's code, and
// what follows it is not rebuilt.
test::Bytes body_from_items(const LineState& st, const StatementItems& items, std::size_t start) {
    test::Bytes body;
    std::size_t at = start;
    auto plain_up_to = [&](std::size_t end) {
        for (; at < end; ++at)
            if (st.line_buffer[at] != ' ')
                body.push_back(static_cast<std::uint8_t>(st.line_buffer[at]));
    };
    for (const StatementItem& item : items.items()) {
        plain_up_to(item.begin);
        if (item.kind == ItemKind::string) {
            for (std::size_t k = item.begin; k < item.end; ++k)
                body.push_back(static_cast<std::uint8_t>(st.line_buffer2[k]));
            bool closed = item.end - item.begin >= 2 && st.line_buffer2[item.end - 1] == '"';
            if (!closed) body.push_back('"');  // the framing closes it
        } else {
            body.push_back(static_cast<std::uint8_t>(item.code >> 8));
            body.push_back(static_cast<std::uint8_t>(item.code & 0xFF));
        }
        at = item.end;
        if (item.kind == ItemKind::remark) return body;
    }
    plain_up_to(st.text_end);
    return body;
}

TEST(StatementItems, RebuildTheBodiesOfGeneratedLines) {
    list::test::SourceGenerator gen(18);
    for (int n = 0; n < 5000; ++n) {
        std::string line = "10 " + gen.statement(240) + "\n";
        LineState st;
        StatementItems items;
        LineResult r = convert_line_marked(st, line, LineRead::whole, items);
        if (r.outcome != LineOutcome::record) continue;
        test::Bytes body(r.record.begin() + 3, r.record.end() - 1);
        test::Bytes rebuilt = body_from_items(st, items, 2);
        bool has_remark = !items.items().empty() && items.items().back().kind == ItemKind::remark;
        if (has_remark) {
            ASSERT_LE(rebuilt.size(), body.size()) << line;
            body.resize(rebuilt.size());
            EXPECT_EQ(items.items().back().end, st.text_end) << line;
        }
        ASSERT_EQ(body, rebuilt) << line;
    }
}

// A string the line end closes: a lone quote at the end is one too.
TEST(StatementItems, StringsClosedOrLeftOpenAndWhatTheyHold) {
    struct StringCase {
        const char* line;
        bool closed;
        const char* inside;
    };
    const StringCase cases[] = {
        {"10 A$=\"AB\":B=1\n", true, "AB"},
        {"10 A$=\"AB\n", false, "AB"},
        {"10 A$=\"\"\n", true, ""},
        {"10 A$=\"\n", false, ""},
        {"10 A$=\"", false, ""},
    };
    for (const StringCase& c : cases) {
        LineState st;
        StatementItems items;
        ASSERT_EQ(convert_line_marked(st, c.line, LineRead::whole, items).outcome,
                  LineOutcome::record)
            << c.line;
        ASSERT_EQ(items.items().size(), 1u) << c.line;
        std::string_view string = written_text(st, items.items()[0]);
        EXPECT_EQ(is_closed_string(string), c.closed) << c.line;
        EXPECT_EQ(string_inside(string), c.inside) << c.line;
    }
}

}  // namespace
}  // namespace quillet
