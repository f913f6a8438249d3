/*
 * Builds random source statements that press on the hard spots of tokenizing: keywords run
 * together, names with keywords inside, codes typed as bytes, open strings and remarks.
 * statement() joins random pieces and blanks up to a drawn length, puts an optional remark or open
 * string last and cuts the result to the caller's limit. Every choice draws from the one state
 * behind below(), so adding or dropping a draw changes the text that follows.
 */
#include "list/source_generator.h"

#include "tools/keywords.h"

namespace quillet::list::test {

namespace {

// Kept in upper case because mixed_case only ever lowers letters. Some, like PRIN, stop short of a
// keyword that the next piece may complete.
constexpr const char* names_holding_keywords[] = {
    "TOTAL", "UNLOCK", "PRINTX", "XTO",   "STOPS",     "FORM",   "IFA", "INTO",   "TOTO",   "ATNX",
    "PR",    "PRIN",   "DEGRE",  "PEEKS", "RANDOMIZE", "LETTER", "ONE", "SPRINT", "REMAIN", "XREMY",
};
constexpr const char* operators[] = {"=", ":", ";", ",", "(", ")", "+", "-",  "*",  "/",
                                     "<", ">", "$", "#", "&", "^", ".", "<>", ">=", "\t"};

}  // namespace

// Gives 0 to n - 1; n must not be 0, as it divides. The state must not be 0 either, since shifts
// and XOR would leave it there and every draw would be 0.
std::size_t SourceGenerator::below(std::size_t n) {
    // xorshift64*: the same numbers on every platform.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<std::size_t>((state_ * 2685821657736338717ull) >> 33) % n;
}

std::string SourceGenerator::mixed_case(std::string text) {
    // 1 lowers every letter, 2 lowers each at even odds, and 0 and 3 leave the text alone, so half
    // the calls change nothing.
    std::size_t how = below(4);
    for (char& c : text) {
        bool lower = how == 1 || (how == 2 && below(2) == 0);
        if (lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string SourceGenerator::keyword() {
    std::string_view name = keyword_table[below(keyword_table.size())].name;
    return mixed_case(std::string(name));
}

std::string SourceGenerator::name() {
    if (below(3) == 0)
        return mixed_case(names_holding_keywords[below(std::size(names_holding_keywords))]);
    std::string text;
    // The length, 1 to 4, is drawn once before the loop. A digit may come first, so a name can run
    // on from a number before it.
    for (std::size_t k = 0, n = 1 + below(4); k < n; ++k) {
        std::size_t kind = below(10);
        text += kind < 7 ? static_cast<char>('A' + below(26)) : static_cast<char>('0' + below(10));
    }
    if (below(4) == 0) text += '$';
    return mixed_case(text);
}

// Any byte a source line can hold, most of them printable.
std::string SourceGenerator::string_constant(bool closed) {
    std::string text = "\"";
    for (std::size_t k = 0, n = below(12); k < n; ++k) {
        std::size_t kind = below(10);
        if (kind < 6) {
            text += static_cast<char>(' ' + below(95));
        } else if (kind < 8) {
            text += static_cast<char>(0x80 + below(128));
        } else {
            text += static_cast<char>('a' + below(26));
        }
        // A quote drawn inside would end the string early, so it becomes an apostrophe. The
        // opening quote is not touched, as a byte has just been added after it.
        if (text.back() == '"') text.back() = '\'';
    }
    if (closed) text += '"';
    return text;
}

std::string SourceGenerator::high_bytes() {
    std::string text;
    if (below(2) == 0) {
        // The two bytes of a token code, typed as characters.
        TokenCode code = keyword_table[below(keyword_table.size())].code;
        // REM gets an extra chance of one in eight, far more than an even draw from the table,
        // because its bytes turn the rest of the line into a remark.
        if (below(8) == 0) code = rem_code;
        text += static_cast<char>(code >> 8);
        text += static_cast<char>(code & 0xFF);
    } else {
        for (std::size_t k = 0, n = 1 + below(3); k < n; ++k)
            text += static_cast<char>(0x80 + below(128));
    }
    return text;
}

std::string SourceGenerator::blanks() {
    std::size_t n = below(6);
    // Draws of 0 to 2 give no blank, and 3, 4 and 5 give one, two and three. The test also keeps
    // the unsigned n - 2 from wrapping.
    return n < 3 ? "" : std::string(n - 2, ' ');
}

// The rest of the line, in one of REM's three forms.
std::string SourceGenerator::remark() {
    static constexpr const char* before[] = {"REM",   "rem",  "REMARK", "XREM", "GOTOREM",
                                             "AREMb", ":REM", "REM\"",  "Rem"};
    std::string text = before[below(std::size(before))];
    // Half the remarks stay under 20 characters; the others may reach 199 and so help to fill long
    // lines.
    for (std::size_t k = 0, n = below(2) ? below(20) : below(200); k < n; ++k) {
        std::size_t kind = below(8);
        text += kind < 5   ? static_cast<char>(' ' + below(95))
                : kind < 7 ? static_cast<char>('a' + below(26))
                           : static_cast<char>(0x80 + below(128));
    }
    return text;
}

std::string SourceGenerator::piece() {
    switch (below(12)) {
        case 0:
        case 1:
        case 2:
            return keyword();
        case 3:
        case 4:
            return name();
        case 5:
            return std::to_string(below(2000));
        case 6:
        case 7:
            return operators[below(std::size(operators))];
        case 8:
            return string_constant(true);
        case 9:
            return high_bytes();
        case 10:
            // Joined with no blank between, so letters may combine across the seam.
            return keyword() + keyword();
        default:
            return name() + keyword() + name();
    }
}

std::string SourceGenerator::statement(std::size_t max_length) {
    std::string text = blanks();
    // A quarter of the statements aim at the full length, where the line limit matters. The + 1
    // lets the others reach it too and keeps the argument above 0.
    std::size_t target = below(4) == 0 ? max_length : below(max_length + 1);
    // Some lines end in a remark or in a string left open, which take the
    // rest of the line.
    std::size_t ending = below(6);
    std::string last = ending == 0 ? remark() : ending == 1 ? string_constant(false) : "";
    // Room is set aside for the ending; one longer than the target leaves 0, not a wrapped size.
    std::size_t body_target = target > last.size() ? target - last.size() : 0;
    while (text.size() < body_target) {
        std::string next = piece();
        // Near the end, fill up with single characters.
        if (text.size() + next.size() > body_target) next = std::string(1, "AZ09+;$ "[below(8)]);
        text += next;
        if (text.size() < body_target) text += blanks();
    }
    text += last;
    // Blanks after a piece can pass the body's target by up to two, and a remark can be longer
    // than the whole line, so the limit is enforced here.
    if (text.size() > max_length) text.resize(max_length);
    return text;
}

}  // namespace quillet::list::test
