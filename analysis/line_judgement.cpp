/*
 * Turns the text of one line into a LineJudgement. judge_line has LineScan convert at most
 * max_line_chars bytes, maps the result to an outcome and a number, and for a scanned statement of
 * allowed length lets note_statement gather findings, sort them and mark a label definition. The
 * note functions read the state the last scan left, so scan() must run before them.
 * significant_digits and number_above serve the numbers too large for their stored value.
 */
#include "analysis/line_judgement.h"

#include <algorithm>
#include <cstring>

#include "analysis/analysis_messages.h"
#include "line_conversion/line_messages.h"

namespace quillet::analysis {

namespace {

bool holds_only_blanks(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The value of significant digits, up to nine of them; number_cap beyond.
std::uint32_t value_of(std::string_view significant) {
    // Nine digits give at most 999999999, which fits 32 bits and stays below number_cap; ten could
    // wrap, as 4294967296 would to 0.
    if (significant.size() > 9) return number_cap;
    std::uint32_t value = 0;
    for (char c : significant) value = value * 10 + static_cast<std::uint32_t>(c - '0');
    return value;
}

// The cast drops high bits, so a place must be at most 255. That holds because judge_line cuts the
// text to max_line_chars before anything is measured in it.
std::uint8_t place(std::size_t at) {
    return static_cast<std::uint8_t>(at);
}

void note_targets(const LineScan& scan, std::vector<Finding>& findings) {
    for (const renum::Target& t : scan.targets()) {
        FindingKind kind = t.kind == renum::TargetKind::reference ? FindingKind::reference
                           : t.kind == renum::TargetKind::label   ? FindingKind::label
                                                                  : FindingKind::computed;
        findings.push_back(
            {kind, place(t.begin), place(t.end), t.keyword, static_cast<std::uint16_t>(t.number)});
    }
}

// A string that runs to the line end without its closing quote.
void note_open_strings(const LineScan& scan, std::vector<Finding>& findings) {
    const LineState& st = scan.state();
    for (const StatementItem& item : scan.items()) {
        if (item.kind != ItemKind::string || item.end != st.text_end) continue;
        // The length test keeps a lone quote at the line end from passing as its own closing
        // quote: with begin 20 and end 21 the string is open.
        bool closed = item.end - item.begin >= 2 && st.line_buffer2[item.end - 1U] == '"';
        if (!closed) findings.push_back({FindingKind::open_string, item.begin, item.end});
    }
}

// A tab in the statement, which quillet keeps where it drops a blank; in a
// string or a remark it is as much a part of the text as any character.
// Most lines have none, and are passed in one search.
void note_tabs(const LineScan& scan, std::vector<Finding>& findings) {
    // The search starts after the number, so a tab before the digits is no finding. next_item only
    // moves forward, which needs the items in ascending order; a keyword item does not hide a tab
    // within it.
    const LineState& st = scan.state();
    const char* line = st.line_buffer2.data();
    std::span<const StatementItem> items = scan.items();
    std::size_t next_item = 0;
    std::size_t at = scan.digits_end();
    while (const void* found = std::memchr(line + at, '\t', st.text_end - at)) {
        at = static_cast<std::size_t>(static_cast<const char*>(found) - line);
        while (next_item < items.size() && items[next_item].end <= at) ++next_item;
        const bool inside = next_item < items.size() && items[next_item].begin <= at &&
                            items[next_item].kind != ItemKind::keyword;
        if (!inside) findings.push_back({FindingKind::tab, place(at), place(at + 1)});
        ++at;
    }
}

void note_abbreviations(const LineScan& scan, std::vector<Abbreviation>& abbreviations,
                        std::vector<Finding>& findings) {
    const LineState& st = scan.state();
    std::size_t start = scan.digits_end();
    // The vector is scratch shared between lines, so the last line's entries have to go first.
    abbreviations.clear();
    // Places come back relative to the text after the digits, hence start is added below: with
    // start 3, a begin of 2 becomes 5.
    find_abbreviations({st.line_buffer2.data() + start, st.text_end - start}, abbreviations);
    for (const Abbreviation& a : abbreviations)
        findings.push_back(
            {FindingKind::abbreviation, place(start + a.begin), place(start + a.end), a.code});
}

void note_label(const LineScan& scan, LineJudgement& judged) {
    const LineState& st = scan.state();
    bool defines = false;
    std::string_view name = renum::defined_label(st, scan.digits_end(), scan.items(), &defines);
    if (!defines) return;
    // The name must be a view into line_buffer2, where its opening quote is the byte before it: a
    // name at 12 gives 11. The string item that begins there supplies both ends, quotes included.
    std::size_t quote = static_cast<std::size_t>(name.data() - st.line_buffer2.data()) - 1;
    for (const StatementItem& item : scan.items()) {
        if (item.begin != quote) continue;
        judged.defines_label = true;
        judged.label_begin = item.begin;
        judged.label_end = item.end;
    }
}

// What a scanned statement holds, in the order of the line.
void note_statement(const LineScan& scan, std::vector<Abbreviation>& abbreviations,
                    LineJudgement& judged) {
    std::vector<Finding>& findings = judged.findings;
    note_targets(scan, findings);
    note_open_strings(scan, findings);
    note_tabs(scan, findings);
    note_abbreviations(scan, abbreviations, findings);
    // Each pass above appends in its own order, so the whole has to be sorted by place. Being
    // stable, the sort leaves findings that begin at the same byte in the order of the passes.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.begin < b.begin; });
    note_label(scan, judged);
}

}  // namespace

// The entries are matched to the members of LineErrorTexts by position, so their order matters.
constexpr LineErrorTexts line_texts = {
    [](const LineResult& line, std::size_t) {
        return format_message(msg::line_order, static_cast<int>(line.digits.size()),
                              line.digits.data(), static_cast<int>(line.previous_digits.size()),
                              line.previous_digits.data());
    },
    [](const LineResult& line, std::size_t) {
        return format_message(msg::line_range, static_cast<int>(line.digits.size()),
                              line.digits.data(), max_line_number);
    },
    [](const LineResult&, std::size_t length) {
        return format_message(msg::line_too_long, static_cast<unsigned long long>(length),
                              static_cast<unsigned long long>(max_line_chars));
    },
    [](const LineResult& line, std::size_t) {
        return format_message(msg::record_too_long, static_cast<int>(line.digits.size()),
                              line.digits.data(), static_cast<unsigned long long>(max_body_bytes));
    },
    [](const LineResult& line, std::size_t) {
        return format_message(msg::zero_byte, static_cast<int>(line.digits.size()),
                              line.digits.data());
    },
};

void LineScan::scan(std::string_view text) {
    // Forgets the highest number of earlier scans, so that a line is judged the same whatever was
    // scanned before it.
    st_.max_zeilennr = 0;
    result_ = convert_line_marked(st_, text, LineRead::whole, items_);
    // Cleared even when no statement was scanned, or the targets of an earlier line would remain.
    targets_.clear();
    if (scanned()) renum::find_targets(st_, digits_end(), items(), targets_);
}

bool LineScan::scanned() const {
    return result_.outcome == LineOutcome::record ||
           result_.outcome == LineOutcome::record_too_long;
}

std::size_t LineScan::digits_begin() const {
    // Relies on line_nbr pointing into line_buffer. The offset is also applied to line_buffer2, so
    // the digits must stand at the same place in both.
    return static_cast<std::size_t>(st_.line_nbr.data() - st_.line_buffer.data());
}

std::size_t LineScan::digits_end() const {
    return digits_begin() + st_.line_nbr.size();
}

void judge_line(std::string_view text, LineScan& scan, std::vector<Abbreviation>& abbreviations,
                LineJudgement& judged) {
    // The vector is moved out and back around the reset, so its storage is reused when a line is
    // judged again.
    judged.findings.clear();
    std::vector<Finding> findings = std::move(judged.findings);
    judged = {};
    judged.findings = std::move(findings);
    // The reset judgement already says no_line; scan keeps what an earlier line left in it.
    if (holds_only_blanks(text)) return;
    // A line longer than quillet reads is refused before its number is
    // looked at, unless it is one that is skipped at any length; its number
    // is still what its first characters say.
    bool long_line = text.size() > max_line_chars;
    bool too_long = long_line && !skipped_at_any_length(text);
    scan.scan(long_line ? text.substr(0, max_line_chars) : text);
    const LineResult& r = scan.result();
    judged.digits_begin = place(scan.digits_begin());
    judged.digits_end = place(scan.digits_end());
    switch (r.outcome) {
        // An empty digit range means no number was written; "0" has one digit and becomes
        // numbered_zero.
        case LineOutcome::skipped:
            judged.outcome = judged.digits_begin == judged.digits_end ? LeftOut::unnumbered
                                                                      : LeftOut::numbered_zero;
            break;
        case LineOutcome::above_range:
            // Takes the value from the digits: 70000 is kept exactly, one of ten digits becomes
            // number_cap.
            judged.number = value_of(r.digits);
            judged.outcome = r.outcome;
            break;
        case LineOutcome::zero_byte: {
            const LineState& st = scan.state();
            // The result is used without a test, since this outcome means a zero byte stands
            // between the digits and text_end.
            const void* zero = std::memchr(st.line_buffer2.data() + judged.digits_end, '\0',
                                           st.text_end - judged.digits_end);
            judged.zero_at = place(
                static_cast<std::size_t>(static_cast<const char*>(zero) - st.line_buffer2.data()));
            judged.number = r.number;
            judged.outcome = r.outcome;
            break;
        }
        case LineOutcome::record:
        case LineOutcome::record_too_long:
            judged.number = r.number;
            judged.outcome = r.outcome;
            // The statement of a line that is too long was cut, and could show a string as open
            // only because of the cut.
            if (!too_long) note_statement(scan, abbreviations, judged);
            break;
        case LineOutcome::line_too_long:
        case LineOutcome::not_rising:
            break;
    }
    // Set after the switch to override its outcome, while the number and digit places found there
    // remain.
    if (too_long) judged.outcome = LineOutcome::line_too_long;
}

std::string_view significant_digits(std::string_view digits) {
    std::size_t first = digits.find_first_not_of('0');
    // "007" gives "7" and "000" gives "0"; an empty text stays empty.
    return first == std::string_view::npos ? digits.substr(0, 1) : digits.substr(first);
}

bool number_above(const LineJudgement& a, std::string_view a_text, const LineJudgement& b,
                  std::string_view b_text) {
    // Values decide unless both are capped, as number_cap exceeds every value of nine digits.
    if (a.number != number_cap || b.number != number_cap) return a.number > b.number;
    auto digits = [](const LineJudgement& j, std::string_view text) {
        return significant_digits(text.substr(j.digits_begin, j.digits_end - j.digits_begin));
    };
    std::string_view x = digits(a, a_text);
    std::string_view y = digits(b, b_text);
    // Without leading zeros the longer number is the larger, and equal lengths compare as text:
    // 10000000000 is above 9999999999, though text order alone says otherwise.
    return x.size() != y.size() ? x.size() > y.size() : x > y;
}

}  // namespace quillet::analysis
