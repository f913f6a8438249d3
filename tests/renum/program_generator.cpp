/*
 * Builds random program text from a seed. program() first draws ascending line numbers into
 * numbers_, then fills each line from statement(), whose forms get their targets from reference()
 * and so mostly name lines that exist. The choices come from below(), which moves state_ on, so
 * one draw more or less changes what is drawn after it. Where tabs_and_erl_ guards a draw it is
 * tested first, so with the flag off no draw is used up.
 */
#include "renum/program_generator.h"

namespace quillet::renum::test {

unsigned ProgramGenerator::below(unsigned n) {
    // xorshift64*: the same numbers on every platform.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // n must not be 0, since it divides. The shift keeps the top 31 bits of the product, which fit
    // an unsigned, and the remainder brings them below n.
    return static_cast<unsigned>((state_ * 2685821657736338717ull) >> 33) % n;
}

// A line number as a reference writes it: mostly plain, sometimes with
// leading zeros or blanks between the digits.
std::string ProgramGenerator::digits(unsigned number) {
    std::string text = std::to_string(number);
    if (below(8) == 0) text = "0" + text;
    // A single digit has no gap to fill, and below(0) would divide by zero. For 100 the position
    // is 1 or 2, giving "1 00" or "10 0", never a blank at either end.
    if (below(8) == 0 && text.size() > 1) {
        std::size_t at = 1 + below(static_cast<unsigned>(text.size() - 1));
        text.insert(at, blank());
    }
    return text;
}

// A blank, or a tab in its place.
std::string ProgramGenerator::blank() {
    return tabs_and_erl_ && below(3) == 0 ? "\t" : " ";
}

std::string ProgramGenerator::comparison() {
    static const char* const forms[] = {
        "=", "<>", "><", "<", ">", "<=", "=<", ">=", "=>", "< >", "=\t>"};
    return forms[below(11)];
}

// ERL compared with a line number on either side, and with a number that
// is only part of what is compared.
std::string ProgramGenerator::erl_statement() {
    switch (below(5)) {
        case 0:
            return "IF " + reference() + blank() + comparison() + "ERL THEN" + blank() +
                   reference();
        case 1:
            return "IF ERL" + blank() + comparison() + blank() + reference() + blank() + "GOTO " +
                   reference();
        case 2:
            return "F=" + reference() + comparison() + "ERL";
        case 3:
            return "A=(ERL" + comparison() + reference() + ")+(" + reference() + comparison() +
                   "ERL)";
        default:
            // Here the left number is part of a sum, so ERL is not compared with it alone and only
            // the THEN line is a reference.
            return "IF X+" + reference() + "=ERL THEN " + reference();
    }
}

// The name must be all capital letters, because lower case is made by plain arithmetic on each
// character. One time in three nothing follows the keyword, so it runs into its target, as in
// GOTO100.
std::string ProgramGenerator::keyword(const char* name) {
    std::string text = name;
    if (below(6) == 0) {
        for (char& c : text) c = static_cast<char>(c - 'A' + 'a');
    }
    return text + (below(3) == 0 ? "" : blank());
}

// A line of the program, or one that is not there, or one far above all.
std::string ProgramGenerator::reference() {
    // On average eight draws in ten name a line of the program, one a number from 1 to 65279 that
    // may be missing, and one 99999. The test for empty keeps below(0) from being called.
    unsigned choice = below(10);
    if (choice == 0 || numbers_.empty()) return digits(1 + below(65279));
    if (choice == 1) return "99999";
    return digits(numbers_[below(static_cast<unsigned>(numbers_.size()))]);
}

std::string ProgramGenerator::computed() {
    static const char* const forms[] = {"A", "N*100", "999+RND 16", "X1", "(100)", "1.5", "&64"};
    return forms[below(7)];
}

// Text that holds a line number where no reference is.
std::string ProgramGenerator::lookalike() {
    switch (below(5)) {
        case 0:
            return "PRINT \"GOTO " + reference() + "\"";
        case 1:
            return "DATA 1,GOTO " + reference() + ",\"A:B\"";
        case 2:
            return "A=" + reference() + "+GOSUB";
        case 3:
            return "IF A THEN PRINT " + reference();
        default:
            return "PRINT ERL;" + reference();
    }
}

std::string ProgramGenerator::statement() {
    if (tabs_and_erl_ && below(4) == 0) return erl_statement();
    switch (below(14)) {
        case 0:
            return keyword("GOTO") + reference();
        case 1:
            return keyword("GOSUB") + reference();
        case 2: {
            std::string list = "ON X " + keyword(below(2) ? "GOTO" : "GOSUB") + reference();
            for (unsigned n = 1 + below(3); n > 0; --n)
                list += "," + (below(4) == 0 ? computed() : reference());
            return list;
        }
        case 3:
            return "IF A>B " + keyword("THEN") + reference();
        case 4:
            return "IF A " + keyword("GOTO") + reference();
        case 5:
            return keyword(below(2) ? "RESTORE" : below(2) ? "RUN" : "LIST") + reference();
        case 6:
            return keyword("LLIST") + reference() + "," + reference();
        case 7:
            return "IF " + keyword("ERL") + (below(2) ? "=" : "<>") + reference() + " THEN " +
                   reference();
        case 8:
            return "A=(ERL=" + reference() + ")*2";
        case 9:
            return keyword(below(2) ? "GOTO" : "GOSUB") + computed();
        case 10:
            // L0 to L3 are the same four labels that program() puts on lines, so a target can
            // match one or find none.
            return keyword("GOTO") + "\"L" + std::to_string(below(4)) + "\"";
        case 11:
            return "ON ERROR GOTO " + reference();
        case 12:
            return lookalike();
        default:
            return "PRINT \"Hi\";A$";
    }
}

std::string ProgramGenerator::line_end() {
    static const char* const ends[] = {"\n", "\r\n", "\r"};
    return ends[below(3)];
}

std::string ProgramGenerator::program() {
    numbers_.clear();
    unsigned lines = 1 + below(40);
    unsigned number = 0;
    // The numbers are all drawn before any text is written, so a reference can point forwards as
    // well as back. Each step is at least 1, which keeps them ascending and free of duplicates.
    for (unsigned k = 0; k < lines; ++k) {
        number += 1 + below(below(4) == 0 ? 300 : 20);
        if (number > 65279) break;
        numbers_.push_back(number);
    }
    std::string text;
    for (unsigned line_number : numbers_) {
        if (tabs_and_erl_ && below(12) == 0) text += zero_byte_line() + line_end();
        if (below(10) == 0) text += (below(2) ? "  " : "0 ") + statement() + line_end();
        std::string line = below(10) == 0 ? " " : "";
        line += below(10) == 0 ? "0" + std::to_string(line_number) : std::to_string(line_number);
        if (below(4) == 0)
            line += below(2) ? "\"L" + std::to_string(below(4)) + "\" " : " ";
        else
            line += " ";
        for (unsigned n = 1 + below(3); n > 0; --n) {
            line += statement();
            if (n > 1) line += below(2) ? ":" : " : ";
        }
        if (below(6) == 0) line += ":REM GOTO " + reference();
        text += line + line_end();
    }
    // One character goes: a final "\n" or "\r" leaves the last line without an end, while "\r\n"
    // shrinks to a bare "\r".
    if (below(4) == 0 && !text.empty()) text.pop_back();
    // The literal is in two pieces because a hex escape takes in every hex digit after it: joined,
    // the 10 would become part of the escape.
    if (below(8) == 0)
        text +=
            "\x1A"
            "10 GOTO 10\n";
    if (tabs_and_erl_ && below(4) == 0) text.insert(0, "\xEF\xBB\xBF");
    if (tabs_and_erl_ && below(6) == 0) text += "\x1A" + zero_byte_line() + "\n20 GOTO\0 10";
    return text;
}

// A line that quillet skips, with a zero byte in it: unnumbered, numbered 0,
// or zero bytes that pad a file.
std::string ProgramGenerator::zero_byte_line() {
    using namespace std::string_literals;
    // The s suffix keeps the full length of a literal; read as a plain C string, it would end at
    // its first zero byte.
    switch (below(3)) {
        case 0:
            return "PRINT \"\0\":GOTO "s + reference();
        case 1:
            return "0 GOTO\0"s + reference();
        default:
            return std::string(1 + below(8), '\0');
    }
}

}  // namespace quillet::renum::test
