// Statement texts with the record bodies the tokenizer must give them (in
// hex, without header and terminator). The tokenizer test checks each body,
// and the round-trip test lists each record and converts the listing back.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quillet::test {

struct StatementCase {
    // Also becomes the GoogleTest parameter name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    // The tokenizer test puts "10 " before it and a line feed after it, so it must contain no line
    // end.
    std::string statement;  // what follows the line number
    // Pairs of hex digits parted by blanks, as test::hex reads them; an empty text means an empty
    // body.
    const char* body;

    // GoogleTest finds this by argument-dependent lookup and shows a failing case by its name.
    friend void PrintTo(const StatementCase& c, std::ostream* os) { *os << c.name; }
};

// The list is built on the first call, so it is ready even for callers that run during static
// initialisation.
inline const std::vector<StatementCase>& statement_cases() {
    // Keywords are found inside words: TOTAL gives TO (F1 B1) and then 54 41 4C. The longest match
    // wins, so DEGREE is F1 8C, while DEGRE falls back to DEG (F1 65) plus 52 45. After REM,
    // characters joined to it turn upper case and the text from the next blank stays as written,
    // but where REM ends a longer word, as in XREM, the whole remark turns upper case. The literal
    // with \xE9 is split before B because a hex escape would take B as another digit.
    static const std::vector<StatementCase> cases = {
        {"nothing", "", ""},
        {"for_loop", "FORI=1TO10:NEXTI", "F1 A5 49 3D 31 F1 B1 31 30 3A F1 9A 49"},
        {"lower_case_keyword", "print a", "F0 97 41"},
        {"blank_dropped", "GOTO 100", "F1 92 31 30 30"},
        {"two_keywords_run_together", "GOTOPRINT", "F1 92 F0 97"},
        {"name_holding_keyword", "TOTAL", "F1 B1 54 41 4C"},
        {"keyword_at_word_end", "XTO", "58 F1 B1"},
        {"longer_keyword_wins", "PEEK#5", "F1 6E 35"},
        {"data_items_tokenized", "DATA ONE,TWO", "F1 8D F1 9C 45 2C 54 57 4F"},
        {"unlock_is_a_keyword", "UNLOCK", "F1 B6"},
        {"blanks_split_keyword", "P R I N T", "50 52 49 4E 54"},
        {"if_then", "IF A>B THEN 100", "F1 96 41 3E 42 F1 AE 31 30 30"},
        {"string_keeps_case", "PRINT \"Hello\";A", "F0 97 22 48 65 6C 6C 6F 22 3B 41"},
        {"remark_keeps_case", "REM This is a Comment",
         "F1 AB 20 54 68 69 73 20 69 73 20 61 20 43 6F 6D 6D 65 6E 74"},
        {"rem_after_characters_upper_case", "XREM hello World",
         "58 F1 AB 20 48 45 4C 4C 4F 20 57 4F 52 4C 44"},
        {"rem_at_front_of_word", "REMarkable Thing",
         "F1 AB 41 52 4B 41 42 4C 45 20 54 68 69 6E 67"},
        {"rem_in_remark_untouched", "REM REM PRINT", "F1 AB 20 52 45 4D 20 50 52 49 4E 54"},
        {"high_bytes_are_characters",
         "A\xE9"
         "B",
         "41 E9 42"},
        {"empty_strings", "A$=\"\":B$=\"\"", "41 24 3D 22 22 3A 42 24 3D 22 22"},
        {"open_string_closed", "PRINT \"abc", "F0 97 22 61 62 63 22"},
        {"string_after_colon", "X:\"ab\"", "58 3A 22 61 62 22"},
        {"adjacent_strings", "\"A\"\"b\"", "22 41 22 22 62 22"},
        {"remark_after_colon", "A=1:REM x", "41 3D 31 3A F1 AB 20 78"},
        {"quote_in_remark", "REM\"x", "F1 AB 22 78"},
        {"tab_is_a_character", "\tPRINT", "09 F0 97"},
        {"protocol_is_a_keyword", "PROTOCOL", "E8 81"},
        {"degree_over_deg", "DEGREE", "F1 8C"},
        {"deg_when_degree_is_not_there", "DEGRE", "F1 65 52 45"},
        {"poke_hash", "POKE#1,2", "F1 A0 31 2C 32"},
        {"two_letter_remainder_keyword", "AIF", "41 F1 96"},
        {"two_letter_keyword_at_front", "IFA", "F1 96 41"},
        {"equals_and_colon_alone", "=:=", "3D 3A 3D"},
        {"blank_after_string", "\"a\" B", "22 61 22 42"},
        {"colon_in_string", "PRINT \"a:b\"", "F0 97 22 61 3A 62 22"},
        {"keyword_in_string_untouched", "\"PRINT\"", "22 50 52 49 4E 54 22"},
        {"rem_ends_word_rest_upper", "GOTOREM a:b", "F1 92 F1 AB 20 41 3A 42"},
        {"rem_inside_word", "AREMb c", "41 F1 AB 42 20 63"},
        {"lower_case_outside_strings_upper", "a$=chr$ 65", "41 24 3D F1 63 36 35"},
    };
    return cases;
}

}  // namespace quillet::test
