// Every way a line is refused is worded by every program that words
// refused lines, through the one switch of line_error_text: a new way to
// refuse a line that some program has no words for fails here.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "analysis/line_judgement.h"
#include "line_conversion/line_framing.h"
#include "quillet-renum/survey.h"
#include "web/page_words.h"

namespace quillet {
namespace {

struct Surface {
    const char* name;
    const LineErrorTexts& texts;
};

const Surface surfaces[] = {
    {"quillet", converter_texts},
    {"quillet-renum", renum::line_texts},
    {"the analysis", analysis::line_texts},
    {"the page", page::line_texts},
};

// A line 21 after line 13, 300 characters long: each text names at least
// one of these.
LineResult line_ending(LineOutcome outcome) {
    LineResult r;
    r.outcome = outcome;
    r.number = 21;
    r.digits = "21";
    r.previous = 13;
    r.previous_digits = "13";
    return r;
}

bool names_the_line(const std::string& text) {
    for (const char* number : {"21", "13", "300"}) {
        if (text.find(number) != std::string::npos) return true;
    }
    return false;
}

TEST(LineErrorTexts, EveryProgramWordsEveryRefusalItsOwnWay) {
    for (const Surface& surface : surfaces) {
        std::set<std::string> said;
        for (LineOutcome outcome : every_line_outcome) {
            LineResult r = line_ending(outcome);
            std::string text = line_error_text(r, 300, surface.texts);
            SCOPED_TRACE(std::string(surface.name) + ", outcome " +
                         std::to_string(static_cast<int>(outcome)));
            if (!r.is_error()) {
                EXPECT_EQ(text, "") << "words for a line that was not refused";
                continue;
            }
            EXPECT_TRUE(names_the_line(text)) << text;
            EXPECT_TRUE(said.insert(text).second) << "two refusals worded alike: " << text;
        }
    }
}

}  // namespace
}  // namespace quillet
