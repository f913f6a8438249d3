// Where the parts of a program lead: hovering, going to a target's line and
// back to every target that names it, renaming a line's number, completing
// what is typed, and the lines an outline shows.
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "analysis/analysis_messages.h"
#include "analysis/document.h"
#include "analysis/document_state.h"
#include "line_conversion/line_messages.h"
#include "line_conversion/source_text.h"
#include "tools/keywords.h"

namespace quillet::analysis {

namespace {

// The limits on text are counted in bytes, not characters, since first_bytes measures them; a cut
// may fall a little short of them to keep a UTF-8 character whole.
constexpr std::size_t hover_line_chars = 80;    // of a target's line
constexpr std::size_t hover_record_bytes = 32;  // of a record, in hex
constexpr std::size_t detail_chars = 40;        // of a line, beside its number

// What stands at a place: a line's own number, a target, or neither.
struct AtPlace {
    enum class Kind { nothing, line_number, reference, label } kind = Kind::nothing;
    std::size_t line = 0;
    // Set for a reference or a label and null for the other kinds. It points into the line's own
    // findings, so it must not outlive them.
    const Finding* target = nullptr;
};

// Ranges are half open: with digits at bytes 0 to 2, byte 1 is on the number and byte 2 is not. A
// UTF-16 document, a place past the last line and an unread line all give nothing, so callers
// can't tell these from plain text.
AtPlace what_is_at(const DocumentState& s, Place at) {
    if (s.utf16 || at.line >= s.lines.size() || !s.is_read(at.line)) return {};
    const LineJudgement& j = s.lines[at.line].judged;
    if (j.numbered() && at.byte >= j.digits_begin && at.byte < j.digits_end)
        return {AtPlace::Kind::line_number, at.line};
    // Findings of other kinds are passed over without ending the search, so a target that shares
    // its bytes with one of them is still found.
    for (const Finding& f : j.findings) {
        if (at.byte < f.begin || at.byte >= f.end) continue;
        if (f.kind == FindingKind::reference) return {AtPlace::Kind::reference, at.line, &f};
        if (f.kind == FindingKind::label) return {AtPlace::Kind::label, at.line, &f};
    }
    return {};
}

// The line a target leads to, if there is one.
std::optional<std::size_t> target_line(const DocumentState& s, const AtPlace& what) {
    switch (what.kind) {
        case AtPlace::Kind::reference:
            return s.line_numbered(what.target->number);
        case AtPlace::Kind::label:
            return s.line_labelled(s.label_name(what.line, what.target->begin, what.target->end));
        // A line's own number leads nowhere from here, so definition gives nothing on it;
        // references handles that case itself before calling.
        case AtPlace::Kind::line_number:
        case AtPlace::Kind::nothing:
            break;
    }
    return std::nullopt;
}

// The first `most` bytes of a text, without the start of a character that
// UTF-8 gives in more bytes than are left.
std::string_view first_bytes(std::string_view text, std::size_t most) {
    if (text.size() <= most) return text;
    // The byte at the cut is the first one left out. While it is a continuation byte (10xxxxxx)
    // the cut moves back: with a limit of 80 and a three-byte character starting at byte 79, the
    // result is 79 bytes long.
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

std::string code_text(TokenCode code) {
    char text[8];
    // The high byte comes first: 0x1234 gives "12 34".
    std::snprintf(text, sizeof text, "%02X %02X", code >> 8, code & 0xFF);
    return text;
}

// "line 30: 42 bytes in the image", and the bytes in hex on a line below.
std::string record_hover(unsigned number, std::span<const std::uint8_t> record) {
    std::string text =
        format_message(msg::record_hover, number, static_cast<unsigned long long>(record.size()));
    text += '\n';
    // A record of 42 bytes shows 32 in hex and reports the other 10 as a count. An empty record
    // leaves the second line empty.
    std::size_t shown = std::min(record.size(), hover_record_bytes);
    for (std::size_t k = 0; k < shown; ++k) {
        // Room for a blank, two hex digits and the terminating zero.
        char hex[4];
        std::snprintf(hex, sizeof hex, k == 0 ? "%02X" : " %02X", record[k]);
        text += hex;
    }
    if (shown < record.size())
        text +=
            format_message(msg::more_bytes, static_cast<unsigned long long>(record.size() - shown));
    return text;
}

// What a target's line is: its first characters, or why there is none.
std::string target_hover(const DocumentState& s, const AtPlace& what) {
    // Needs a reference or a label in `what`, as the code below reads its target without a test;
    // hover calls it for these two kinds only.
    if (std::optional<std::size_t> line = target_line(s, what))
        return std::string(first_bytes(s.line_text(*line), hover_line_chars));
    const Finding& f = *what.target;
    if (what.kind == AtPlace::Kind::label) {
        // The name is a view that need not end in a zero byte, so its length is passed along with
        // the pointer.
        std::string_view name = s.label_name(what.line, f.begin, f.end);
        return format_message(msg::undefined_label, static_cast<int>(name.size()), name.data());
    }
    std::string digits;
    // Keeps the digits alone, so a target written "1 0 0" is named as 100. They are used only when
    // the finding has 0 as its number.
    for (char c : s.read_text(what.line).substr(f.begin, f.end - f.begin)) {
        if (c >= '0' && c <= '9') digits += c;
    }
    std::string number =
        f.number != 0 ? std::to_string(f.number) : std::string(significant_digits(digits));
    return format_message(quillet::msg::missing_line, static_cast<int>(number.size()),
                          number.data());
}

std::optional<std::string> keyword_hover(const LineScan& scan, std::size_t byte) {
    for (const StatementItem& item : scan.items()) {
        // Items that are not keywords never match, so a place on a string or a remark gets no
        // keyword hover.
        if (item.kind != ItemKind::keyword || byte < item.begin || byte >= item.end) continue;
        std::string_view name = keyword_name(item.code);
        return format_message(msg::keyword_hover, static_cast<int>(name.size()), name.data(),
                              code_text(item.code).c_str());
    }
    return std::nullopt;
}

// The number a rename at `what` changes, and the line that has it.
std::optional<std::size_t> renamed_line(const DocumentState& s, const AtPlace& what) {
    // On a line's own number that line is renamed, on a reference the line it leads to. A label
    // has no number to change, and a reference to a line that doesn't exist leaves nothing to
    // rename.
    if (what.kind == AtPlace::Kind::line_number) {
        if (!s.lines[what.line].judged.has_line_number()) return std::nullopt;
        return what.line;
    }
    if (what.kind == AtPlace::Kind::reference) return target_line(s, what);
    return std::nullopt;
}

bool holds_only_blanks(std::string_view text) {
    // Also true of an empty text.
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The line number a new line between two others gets: ten above the one
// before when that stays below the one after, else halfway between them.
std::optional<unsigned> free_number(const DocumentState& s, std::size_t line) {
    std::optional<std::size_t> before = s.numbered_before(line);
    std::optional<std::size_t> after = s.numbered_after(line);
    // With no line before, counting starts from 0, so the first number offered is 10. With no line
    // after, the upper bound is one past the highest number, which can then still be given.
    unsigned long long low = before ? s.lines[*before].judged.number : 0;
    unsigned long long high = after ? s.lines[*after].judged.number : max_line_number + 1ULL;
    high = std::min<unsigned long long>(high, max_line_number + 1ULL);
    // Between 10 and 30 this gives 20. Between 10 and 20 it fails, as 20 is not below 20, and the
    // middle gives 15. Between 10 and 11 the middle is 10 again, so there is no free number.
    if (low + 10 < high) return static_cast<unsigned>(low + 10);
    unsigned long long middle = (low + high) / 2;
    if (middle > low && middle < high) return static_cast<unsigned>(middle);
    return std::nullopt;
}

// Every line number of the program once, with the start of its line.
std::vector<Completion> line_numbers(const DocumentState& s) {
    std::vector<Completion> out;
    std::vector<bool> seen(max_line_number + 1);
    // The first unread line ends the loop, so lines after it are not offered.
    for (std::size_t k = 0; k < s.lines.size() && s.is_read(k); ++k) {
        const LineJudgement& j = s.lines[k].judged;
        // has_line_number must be asked first, because the number then serves as an index into
        // `seen`. Of lines that share a number, the first one is kept.
        if (!j.has_line_number() || seen[j.number]) continue;
        seen[j.number] = true;
        std::string_view rest = s.read_text(k).substr(j.digits_end);
        // When nothing but blanks follow, the search gives npos; the minimum turns that into the
        // whole length, which remove_prefix can take.
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        out.push_back({std::to_string(j.number), std::string(first_bytes(rest, detail_chars))});
    }
    return out;
}

// After a keyword that a line number may follow, with nothing but digits,
// blanks and commas between it and the place: a target is being typed.
bool typing_target(const LineScan& scan, std::size_t byte) {
    const StatementItem* last = nullptr;
    for (const StatementItem& item : scan.items()) {
        // Takes the last item that ends at or before the place. Stopping at the first later one
        // relies on the items standing in line order.
        if (item.end > byte) break;
        last = &item;
    }
    if (last == nullptr || last->kind != ItemKind::keyword || !renum::leads_to_line(last->code))
        return false;
    const char* text = scan.state().line_buffer.data();
    // In "10 GOTO 1" with the place at byte 9, the keyword ends at byte 7 and " 1" lies between,
    // so a target is being typed. A letter or a colon there would end it.
    for (std::size_t k = last->end; k < byte; ++k) {
        char c = text[k];
        if (!((c >= '0' && c <= '9') || c == ' ' || c == '\t' || c == ',')) return false;
    }
    return true;
}

// Inside a string or a remark nothing is completed, nor in a line's number;
// the end of a remark or of a string the line end closes is inside it.
bool in_text_or_number(const LineScan& scan, std::size_t byte) {
    // The place right behind the last digit still counts as in the number, as the next digit typed
    // would extend it.
    if (byte <= scan.digits_end()) return true;
    const LineState& st = scan.state();
    for (const StatementItem& item : scan.items()) {
        if (item.kind == ItemKind::keyword || byte <= item.begin) continue;
        // The length test keeps a lone opening quote from being taken for its own closing one.
        bool closed = item.kind == ItemKind::string && item.end - item.begin >= 2 &&
                      st.line_buffer2[item.end - 1U] == '"';
        // Behind a closing quote the place is outside the string; at the end of any other such
        // item it is still inside.
        if (byte < item.end || (byte == item.end && !closed)) return true;
    }
    return false;
}

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::vector<Completion> keywords_begun(std::string_view letters) {
    std::string typed;
    for (char c : letters) typed += ascii_upper(c);
    std::vector<Completion> out;
    for (const Keyword& k : keyword_table) {
        // Typed letters are put in upper case first, so "go" finds the names that start with GO.
        // With no letters typed, every name of the table matches.
        if (k.name.starts_with(typed)) out.push_back({std::string(k.name), code_text(k.code)});
    }
    return out;
}

}  // namespace

std::optional<std::string> Document::hover(Place at) const {
    const DocumentState& s = *state_;
    AtPlace what = what_is_at(s, at);
    // Targets come first, before the line's outcome is looked at, so they have a hover even on a
    // line that gives no record.
    if (what.kind == AtPlace::Kind::reference || what.kind == AtPlace::Kind::label)
        return target_hover(s, what);
    // Tested again because what_is_at answers nothing both for these cases and for a place on
    // ordinary text, and only the latter may go on to the keywords.
    if (s.utf16 || at.line >= s.lines.size() || !s.is_read(at.line)) return std::nullopt;
    const LineJudgement& j = s.lines[at.line].judged;
    if (!j.numbered() || j.outcome == LineOutcome::zero_byte ||
        j.outcome == LineOutcome::above_range)
        return std::nullopt;
    auto scan = std::make_unique<LineScan>();
    scan->scan(s.read_text(at.line).substr(0, max_line_chars));
    if (what.kind == AtPlace::Kind::line_number) {
        // Only a line that gave a record has bytes to show.
        if (j.outcome != LineOutcome::record) return std::nullopt;
        return record_hover(j.number, scan->result().record);
    }
    return keyword_hover(*scan, at.byte);
}

std::optional<Span> Document::definition(Place at) const {
    const DocumentState& s = *state_;
    if (std::optional<std::size_t> line = target_line(s, what_is_at(s, at)))
        return s.line_span(*line);
    return std::nullopt;
}

std::vector<Span> Document::references(Place at) const {
    const DocumentState& s = *state_;
    AtPlace what = what_is_at(s, at);
    // On a line's own number the search is for that line; on a target it is for the line the
    // target leads to, so both places give the same list.
    std::optional<std::size_t> line =
        what.kind == AtPlace::Kind::line_number ? std::optional(what.line) : target_line(s, what);
    std::vector<Span> out;
    if (!line || !s.lines[*line].judged.has_line_number()) return out;
    const LineJudgement& named = s.lines[*line].judged;
    std::string_view label;
    if (named.defines_label) label = s.label_name(*line, named.label_begin, named.label_end);
    for (std::size_t k = 0; k < s.lines.size() && s.is_read(k); ++k) {
        for (const Finding& f : s.lines[k].judged.findings) {
            // A line can be named by its number or by its label, and both count. Each mention
            // gives its own span, so a line that names the target twice appears twice. The label
            // is compared only if the line defines one.
            bool names_it = (f.kind == FindingKind::reference && f.number == named.number) ||
                            (f.kind == FindingKind::label && named.defines_label &&
                             s.label_name(k, f.begin, f.end) == label);
            if (names_it) out.push_back({{k, f.begin}, {k, f.end}});
        }
    }
    return out;
}

std::optional<Span> Document::rename_range(Place at) const {
    const DocumentState& s = *state_;
    AtPlace what = what_is_at(s, at);
    // The same test as in rename, so a place that has nothing to rename is turned down before a
    // new number is asked for.
    if (!renamed_line(s, what)) return std::nullopt;
    if (what.kind == AtPlace::Kind::line_number) {
        const LineJudgement& j = s.lines[what.line].judged;
        return Span{{what.line, j.digits_begin}, {what.line, j.digits_end}};
    }
    // The range is that of the reference under the place, although the number that changes belongs
    // to the line it leads to.
    return Span{{what.line, what.target->begin}, {what.line, what.target->end}};
}

// The line gets its new number from quillet-renum, renumbering it alone,
// once the number is one it may have there.
std::variant<std::vector<TextEdit>, Refusal> Document::rename(Place at,
                                                              std::string_view new_number) const {
    const DocumentState& s = *state_;
    std::optional<std::size_t> line = renamed_line(s, what_is_at(s, at));
    if (!line) return Refusal{std::string(msg::nothing_to_rename)};
    unsigned long long value = 0;
    // At most nine digits keep the value far from overflow. A sign, a blank or an empty text is no
    // number; leading zeros pass, so "007" means 7.
    bool digits = !new_number.empty() && new_number.size() <= 9 &&
                  std::all_of(new_number.begin(), new_number.end(),
                              [](char c) { return c >= '0' && c <= '9'; });
    for (char c : digits ? new_number : std::string_view{}) value = value * 10 + (c - '0');
    if (!digits || value < 1 || value > max_line_number)
        return Refusal{format_message(msg::not_a_number, static_cast<int>(new_number.size()),
                                      new_number.data(), max_line_number)};
    auto number = static_cast<unsigned>(value);
    unsigned old = s.lines[*line].judged.number;
    // Must come before the look-up of taken numbers, which would find the line itself. An
    // unchanged number is no refusal, only an empty list of edits.
    if (number == old) return std::vector<TextEdit>{};
    if (s.numbered[number] != 0) return Refusal{format_message(msg::exists_already, number)};
    // The new number must lie strictly between those of the neighbouring numbered lines, so that
    // the lines stay in ascending order: between 10 and 30, anything from 11 to 29 passes.
    if (std::optional<std::size_t> before = s.numbered_before(*line);
        before && s.lines[*before].judged.number >= number)
        return Refusal{
            format_message(msg::not_above, number, std::string(s.number_digits(*before)).c_str())};
    if (std::optional<std::size_t> after = s.numbered_after(*line);
        after && s.lines[*after].judged.number <= number)
        return Refusal{
            format_message(msg::not_below, number, std::string(s.number_digits(*after)).c_str())};
    // The old number stands for both ends of the range, which keeps the renumbering to this line.
    const Renumbering& done = s.renumber({number, 10, old, old});
    if (const Refusal* refused = std::get_if<Refusal>(&done)) return *refused;
    return std::get<std::vector<TextEdit>>(done);
}

std::vector<Completion> Document::complete(Place at) const {
    const DocumentState& s = *state_;
    if (s.utf16 || at.line >= s.lines.size() || !s.is_read(at.line)) return {};
    std::string_view text = s.read_text(at.line);
    // A place past the line's end counts as its end, which keeps the walk back over letters below
    // inside the text.
    std::size_t byte = std::min(at.byte, text.size());
    // A blank line is offered one thing only, a free number, or nothing when its neighbours leave
    // no gap.
    if (holds_only_blanks(s.line_text(at.line))) {
        if (std::optional<unsigned> number = free_number(s, at.line))
            return {{std::to_string(*number), std::string(msg::new_line_detail)}};
        return {};
    }
    // Beyond the characters that are scanned, or when the scan fails, nothing is known of strings
    // and targets, and keywords are offered by the letters alone.
    if (byte <= max_line_chars) {
        auto scan = std::make_unique<LineScan>();
        scan->scan(text.substr(0, max_line_chars));
        if (scan->scanned()) {
            // Asked before typing_target, so that digits in a remark or a string don't bring up
            // line numbers.
            if (in_text_or_number(*scan, byte)) return {};
            if (typing_target(*scan, byte)) return line_numbers(s);
        }
    }
    // In "10 PRINT A:go" with the place at the end, the walk stops at the colon and leaves "go".
    std::size_t start = byte;
    while (start > 0 && is_letter(text[start - 1])) --start;
    return keywords_begun(text.substr(start, byte - start));
}

std::vector<Symbol> Document::symbols() const {
    const DocumentState& s = *state_;
    constexpr TokenCode gosub = keyword_code("GOSUB");
    std::vector<bool> called(max_line_number + 1);
    // A pass of its own, because a GOSUB may stand after the line it calls; all calls must be
    // known before the lines are listed.
    for (std::size_t k = 0; k < s.lines.size() && s.is_read(k); ++k) {
        for (const Finding& f : s.lines[k].judged.findings) {
            if (f.kind == FindingKind::reference && f.code == gosub) called[f.number] = true;
        }
    }
    std::vector<Symbol> out;
    for (std::size_t k = 0; k < s.lines.size() && s.is_read(k); ++k) {
        const LineJudgement& j = s.lines[k].judged;
        // A line with a label is listed under it even if a GOSUB calls it too, so no line appears
        // twice.
        if (j.defines_label) {
            out.push_back(
                {std::string(s.label_name(k, j.label_begin, j.label_end)), s.line_span(k)});
        } else if (j.has_line_number() && called[j.number]) {
            out.push_back({format_message(msg::called_line, j.number), s.line_span(k)});
        }
    }
    return out;
}

}  // namespace quillet::analysis
