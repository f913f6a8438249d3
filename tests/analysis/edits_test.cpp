// A document edited step by step, its lines added, joined and split, judges
// its text as a fresh document of the same text judges it.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/document.h"
#include "analysis_support.h"
#include "test_support.h"

namespace quillet::analysis {
namespace {

using quillet::test::printable;
using test::describe;

// What an edit does to the text, reckoned here: a place past the end of
// its line is the line's end, a line past the last is the last.
std::string edited_text(const std::string& text, Span span, const std::string& with) {
    std::vector<std::size_t> starts = {0};
    std::vector<std::size_t> ends;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\n' && text[k] != '\r') continue;
        ends.push_back(k);
        if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
        starts.push_back(k + 1);
    }
    ends.push_back(text.size());
    auto offset = [&](Place p) {
        std::size_t line = std::min(p.line, starts.size() - 1);
        return std::min(starts[line] + p.byte, ends[line]);
    };
    std::size_t begin = offset(span.begin);
    std::size_t end = offset(span.end);
    if (end < begin) std::swap(begin, end);
    return text.substr(0, begin) + with + text.substr(end);
}

void expect_as_fresh(const Document& doc, const std::string& what, bool as_file = false) {
    Document fresh(doc.text(), as_file);
    ASSERT_EQ(doc.line_count(), fresh.line_count()) << what;
    for (std::size_t k = 0; k < doc.line_count(); ++k)
        ASSERT_EQ(doc.line(k), fresh.line(k)) << what << " line " << k;
    EXPECT_EQ(describe(doc.diagnostics()), describe(fresh.diagnostics())) << what;
    EXPECT_EQ(describe(doc.tokens(0, doc.line_count())),
              describe(fresh.tokens(0, fresh.line_count())))
        << what;
    EXPECT_EQ(doc.symbols().size(), fresh.symbols().size()) << what;
}

struct Step {
    const char* what;
    Span span;
    const char* text;
    std::vector<std::string> diagnostics;  // after the step
};

TEST(Edits, AddJoinAndSplitLines) {
    Document doc("10 GOTO 20\n30 \"A\":PRINT\n40 GOSUB \"B\"");
    const Step steps[] = {
        {"a line added that a target names",
         {{1, 0}, {1, 0}},
         "20 A\n",
         {"3:9-12 warning undefined-label no line defines the label \"B\""}},
        {"a label changed where it is defined", {{2, 4}, {2, 5}}, "B", {}},
        {"a line split, its second half without a number",
         {{1, 2}, {1, 2}},
         "\r\n",
         {"2:0-2 warning not-converted no line number: quillet leaves this line out"}},
        {"joined again", {{1, 2}, {2, 0}}, "", {}},
        {"a carriage return before a line feed: still one line end", {{0, 10}, {0, 10}}, "\r", {}},
        {"the line the label is defined in out of order",
         {{2, 0}, {2, 2}},
         "15",
         {"2:0-2 error line-order line number 15 is not above 20, the line before it"}},
        {"three lines joined into one, the label's string now a target",
         {{0, 8}, {2, 3}},
         "",
         {"0:8-11 warning undefined-label no line defines the label \"B\"",
          "1:9-12 warning undefined-label no line defines the label \"B\""}},
        {"a Ctrl-Z put in",
         {{0, 0}, {0, 0}},
         "10 A\n\x1A",
         {"1:0-1 information ctrl-z quillet stops reading here"}},
        {"and taken out",
         {{1, 0}, {1, 1}},
         "",
         {"1:0-2 error line-order line number 10 is not above 10, the line before it",
          "1:8-11 warning undefined-label no line defines the label \"B\"",
          "2:9-12 warning undefined-label no line defines the label \"B\""}},
    };
    for (const Step& step : steps) {
        std::string expected = edited_text(doc.text(), step.span, step.text);
        doc.edit(step.span, step.text);
        ASSERT_EQ(doc.text(), expected) << step.what;
        EXPECT_EQ(describe(doc.diagnostics()), step.diagnostics)
            << step.what << ": " << printable(doc.text());
        expect_as_fresh(doc, step.what);
    }
}

// Many random edits of every kind: each leaves the document as a fresh
// one of its text would be.
TEST(Edits, RandomEditsJudgeAsAFreshDocument) {
    using namespace std::string_literals;
    const std::string pieces[] = {"\n",          "\r",
                                  "\r\n",        "\x1A",
                                  "\0"s,         "\xC3\xA9",
                                  "10 ",         "20 ",
                                  "30",          "5 ",
                                  "0 ",          "GOTO ",
                                  "20",          "10",
                                  ",",           "\"A\"",
                                  "\"B",         "\"",
                                  "GOSUB \"A\"", "P.",
                                  "\t",          "REM ",
                                  "A",           "B",
                                  "=",           ":",
                                  " ",           "70000 ",
                                  "TOTAL",       "THEN ",
                                  "ERL=",        "IF ",
                                  "DATA ",       "ON X GOSUB 10,20"};
    std::mt19937 random(24);
    Document doc("10 GOTO 20\n20 \"A\":PRINT\n30 GOSUB \"A\"\n");
    std::string text = doc.text();
    int changed_order = 0;
    for (int step = 0; step < 4000; ++step) {
        Place begin{random() % (doc.line_count() + 1), random() % 20};
        Place end = begin;
        switch (random() % 4) {
            case 0:
                break;
            case 1:
                end.byte += random() % 6;
                break;
            case 2:
                end.line += random() % 3;
                end.byte = random() % 8;
                break;
            default:
                std::swap(begin.byte, end.byte);
                end.byte += 3;
        }
        std::string with;
        for (int n = static_cast<int>(random() % 3); n > 0; --n)
            with += pieces[random() % std::size(pieces)];
        if (random() % 40 == 0) with += std::string(120, 'C');  // lines too long to read
        text = edited_text(text, {begin, end}, with);
        doc.edit({begin, end}, with);
        ASSERT_EQ(doc.text(), text) << "step " << step;
        Document fresh(text);
        ASSERT_EQ(describe(doc.diagnostics()), describe(fresh.diagnostics()))
            << "step " << step << ": " << printable(text);
        for (const Diagnostic& d : fresh.diagnostics()) changed_order += d.code == "line-order";
        if (step % 100 == 0) expect_as_fresh(doc, "step " + std::to_string(step));
        // Kept small, so that edits keep meeting each other's lines.
        if (text.size() > 600) {
            Span all{{0, 0}, {doc.line_count(), 100000}};
            doc.edit(all, "10 A\n");
            text = edited_text(text, all, "10 A\n");
            ASSERT_EQ(text, "10 A\n");
        }
    }
    EXPECT_GT(changed_order, 100);  // the edits reached the order of the lines
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int k = 0; k < times; ++k) text += piece;
    return text;
}

// The zero bytes anywhere in a file's first 64 bytes say whether it is
// UTF-16, and a zero byte far into a line whether a long line is padding:
// an edit there judges the file as a fresh one.
TEST(Edits, ZeroBytesThatChangeHowAFileIsRead) {
    using namespace std::string_literals;
    struct Edit {
        const char* what;
        std::string text;
        Span span;
        std::string with;
        bool utf16;  // after the edit
    } edits[] = {
        {"a zero at byte 3 makes UTF-16", "\xA2\x30\x31\x32", {{0, 3}, {0, 4}}, "\0"s, true},
        {"bytes taken off from byte 20 leave a quarter of zeros",
         "\xA2\x30" + repeated("A\0"s, 9) + std::string(24, 'A'),
         {{0, 20}, {0, 44}},
         "",
         true},
        {"zeros at odd offsets up to byte 63 make UTF-16",
         "\xA2\x30" + std::string(62, 'A'),
         {{0, 2}, {0, 64}},
         repeated("A\0"s, 31),
         true},
        {"a zero at byte 63 of both kinds of offset takes UTF-16 back",
         "\xA2\x30" +
             [] {
                 std::string s;
                 for (int k = 0; k < 31; ++k) s += "A\0"s;
                 return s;
             }(),
         {{0, 62}, {0, 63}},
         "\0"s,
         false},
        {"a zero byte far into a long line makes it padding",
         "10 A\n" + std::string(400, 'X') + "\n20 B\n",
         {{1, 300}, {1, 301}},
         "\0"s,
         false},
        {"a number before the zeros of a long line refuses it",
         "10 A\n" + std::string(400, '\0') + "\n20 B\n",
         {{1, 0}, {1, 0}},
         "15",
         false},
    };
    for (const Edit& e : edits) {
        Document doc(e.text, true);
        doc.edit(e.span, e.with);
        EXPECT_EQ(doc.is_utf16(), e.utf16) << e.what;
        expect_as_fresh(doc, e.what, true);
    }
}

// A document read as a file, edited at random and often at its first
// bytes, where a byte-order mark or UTF-16 decides how all of it is read:
// each edit leaves it as a fresh file of its text would be.
TEST(Edits, RandomEditsOfAFileJudgeAsAFreshFile) {
    using namespace std::string_literals;
    const std::string pieces[] = {"\xEF\xBB\xBF", "\xEF", "\xBB\xBF", "\xFF\xFE", "\0"s,     "A",
                                  "\n",           "\r\n", "10 ",      "20 ",      "GOTO 10", "\x1A",
                                  "\t",           "P.",   "\"A"};
    // No place of a line reaches a byte-order mark, so the text is made
    // anew from time to time, with one in front of it or without.
    const std::string program = "10 GOTO 20\n20 PRINT\n30 GOTO 10\n";
    const std::string starts[] = {program, "\xEF\xBB\xBF" + program};
    std::mt19937 random(25);
    auto doc = std::make_unique<Document>(starts[0], true);
    int utf16 = 0;
    int marked = 0;
    for (int step = 0; step < 3000; ++step) {
        Place begin{random() % 3 == 0 ? 0 : random() % (doc->line_count() + 1), random() % 12};
        Place end{begin.line + random() % 2, random() % 12};
        std::string with;
        for (int n = static_cast<int>(random() % 3); n > 0; --n)
            with += pieces[random() % std::size(pieces)];
        doc->edit({begin, end}, with);
        Document fresh(doc->text(), true);
        ASSERT_EQ(describe(doc->diagnostics()), describe(fresh.diagnostics()))
            << "step " << step << ": " << printable(doc->text());
        utf16 += fresh.is_utf16();
        marked += doc->text().starts_with("\xEF\xBB\xBF");
        if (step % 50 == 0) expect_as_fresh(*doc, "step " + std::to_string(step), true);
        if (doc->text().size() > 300 || step % 100 == 99)
            doc = std::make_unique<Document>(starts[random() % 2], true);
    }
    // The edits reached both ways a file's start changes how it is read.
    EXPECT_GT(utf16, 50);
    EXPECT_GT(marked, 50);
}

}  // namespace
}  // namespace quillet::analysis
