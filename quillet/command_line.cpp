/*
 * Turns the program's arguments into one text, ein_puffer, and takes the switches out of it step
 * by step, leaving the file names for a later split. Offsets are found in the upper-cased text and
 * applied to its typed copy as well, so the two must stay equal in length. Each step works on what
 * the step before left, which makes their order part of the result. The answers to a lone "--help"
 * or "--version" take a separate path that reads argv directly.
 */
#include "quillet/command_line.h"

#include <algorithm>
#include <cstring>

#include "line_conversion/source_text.h"
#include "platform/console.h"
#include "quillet/messages.h"

namespace quillet {

namespace {

// Every edit of ein_puffer is made to its typed copy too.
void erase_both(RunState& st, std::size_t at, std::size_t count) {
    st.ein_puffer.erase(at, count);
    st.ein_puffer_typed.erase(at, count);
}

void erase_leading_whitespace(RunState& st, std::size_t at) {
    std::size_t end = at;
    while (end < st.ein_puffer.size() && is_whitespace(st.ein_puffer[end])) ++end;
    erase_both(st, at, end - at);
}

// "/Q" followed by more of a word is part of a name, as in BACKUP/Q1.IMG or
// SUB/QUIZ: the switch is a word of its own, or ends one (PROG/Q).
std::size_t find_quiet_switch(const std::string& text) {
    // In "SUB/QUIZ /Q" the hit at 3 is passed over because a U follows it, and the one at 9 is
    // returned.
    std::size_t at = text.find("/Q");
    while (at != std::string::npos && at + 2 < text.size() && !is_whitespace(text[at + 2]))
        at = text.find("/Q", at + 1);
    return at;
}

}  // namespace

bool is_whitespace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || c == argument_end;
}

void join_arguments(RunState& st) {
    for (st.i = 1; st.i < static_cast<unsigned>(st.argc); ++st.i) {
        st.ein_puffer += st.argv[st.i];
        st.ein_puffer += argument_end;
    }
    // Copied before upper_case runs, which swaps characters one for one and so keeps every offset
    // valid in both texts.
    st.ein_puffer_typed = st.ein_puffer;
}

void upper_case(std::string& text) {
    for (char& c : text) c = ascii_upper(c);
}

void take_help_switch(RunState& st) {
    // Each spelling found moves p_begin, so the last one tested that occurs wins.
    bool found = false;
    for (const char* spelling : {"/?", "/H", "-?", "-H"}) {
        std::size_t at = st.ein_puffer.find(spelling);
        if (at == std::string::npos) continue;
        st.p_begin = at;
        found = true;
    }
    if (!found) return;
    st.i_help = 1;
    // The switch is two characters long, whatever follows it: "PROG /HELP" leaves "ELP", and the
    // name before it is gone.
    erase_both(st, 0, st.p_begin + 2);
    erase_leading_whitespace(st, 0);
}

long long parse_model_number(std::string_view text) {
    constexpr long long far_beyond_any_model = 1'000'000'000;
    std::size_t k = 0;
    while (k < text.size() && (text[k] == ' ' || text[k] == '\t' || text[k] == argument_end)) ++k;
    bool negative = false;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
    long long value = 0;
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) {
        value = value * 10 + (text[k] - '0');
        // Held at the limit after each digit, the value stays far from overflow: the next step
        // makes at most 10,000,000,009.
        if (value > far_beyond_any_model) value = far_beyond_any_model;
    }
    return negative ? -value : value;
}

void take_model_switch(RunState& st) {
    std::size_t slash = st.ein_puffer.find("/PC:");
    std::size_t minus = st.ein_puffer.find("-PC:");
    if (slash == std::string::npos && minus == std::string::npos) return;
    // When both spellings occur the minus one is taken, and the other stays in the text.
    st.p_begin = minus != std::string::npos ? minus : slash;
    std::size_t number = st.p_begin + 4;
    if (st.ein_puffer.compare(number, 4, "1500") != 0)
        st.pc_type = parse_model_number(std::string_view(st.ein_puffer).substr(number));
    std::size_t word_end = st.p_begin;
    while (word_end < st.ein_puffer.size() && !is_whitespace(st.ein_puffer[word_end])) ++word_end;
    // Deletion starts at the switch and ends at whitespace: "/PC:1600 PROG" sets pc_type to 1600
    // and leaves "PROG".
    erase_both(st, st.p_begin, word_end - st.p_begin);
    erase_leading_whitespace(st, st.p_begin);
}

void take_quiet_switch(RunState& st) {
    std::size_t at = find_quiet_switch(st.ein_puffer);
    if (at == std::string::npos) return;
    st.dest = nullptr;
    st.ein_puffer.resize(at);
    st.ein_puffer_typed.resize(at);
}

std::string_view last_path_part(std::string_view path) {
    std::size_t last = path.find_last_of("\\/");
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

std::string shown_as_typed(std::string_view text) {
    std::string shown(text);
    // The echo prints this through c_str(), which would otherwise end at the first argument's zero
    // byte.
    std::replace(shown.begin(), shown.end(), argument_end, ' ');
    return shown;
}

namespace {

const char* program_path(const RunState& st) {
    return st.argc > 0 && st.argv[0] != nullptr ? st.argv[0] : "";
}

// Each line by a call of its own.
void write_usage(std::FILE* to, const RunState& st) {
    std::string name(last_path_part(program_path(st)));
    say(to, msg::usage_head, name.c_str());
    // Passed through "%s" so that a percent sign in the text is not read as a format.
    for (std::size_t k = 1; k < std::size(msg::usage); ++k) say(to, "%s", msg::usage[k]);
}

}  // namespace

void write_usage_and_echo(const RunState& st) {
    // argc counts the program itself, so one to five arguments bring no usage text.
    if (st.argc < 2 || st.argc > 6 || st.i_help == 1) write_usage(st.dest, st);
    say(st.dest, msg::echo, program_path(st), shown_as_typed(st.ein_puffer).c_str());
}

Asked asked_for(const RunState& st) {
    if (st.argc != 2 || st.argv[1] == nullptr) return Asked::conversion;
    if (std::strcmp(st.argv[1], "--help") == 0) return Asked::help;
    if (std::strcmp(st.argv[1], "--version") == 0) return Asked::version;
    return Asked::conversion;
}

// A reader of standard output that has gone away needs no word of it.
ExitStatus answer(const RunState& st, Asked asked) {
    if (asked == Asked::help) write_usage(stdout, st);
    if (asked == Asked::version) say(stdout, msg::version, QUILLET_VERSION);
    // Buffered output may fail only when flushed, while ferror still shows an earlier failed
    // write.
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return ExitStatus::done;
    if (!platform::reader_gone(stdout)) say(st.dest, msg::cannot_write, msg::standard_output);
    return ExitStatus::file_error;
}

void read_command_line(RunState& st) {
    join_arguments(st);
    upper_case(st.ein_puffer);
    take_help_switch(st);
    take_model_switch(st);
    // Comes after the model switch, so that in "PROG /Q /PC:1600" the model is read before the
    // cut, and before the echo, which goes to dest.
    take_quiet_switch(st);
    write_usage_and_echo(st);
}

}  // namespace quillet
