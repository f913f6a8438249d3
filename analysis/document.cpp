// The document's text and lines, and what its lines are: their diagnostics
// and their parts, from the judgements kept for them and from the
// converter's scan run again on the lines asked for.
#include "analysis/document.h"

#include <algorithm>
#include <memory>

#include "analysis/analysis_messages.h"
#include "analysis/document_state.h"
#include "line_conversion/line_messages.h"
#include "tools/keywords.h"

namespace quillet::analysis {

// build() takes no arguments and has only the state to work from, so the text and the flag are put
// in place before it is called.
Document::Document(std::string text, bool as_file) : state_(std::make_unique<State>()) {
    state_->text = std::move(text);
    state_->as_file = as_file;
    state_->build();
}

// Defaulted here and not in the header: destroying the unique_ptr needs the complete State, which
// the header only declares.
Document::~Document() = default;

void Document::edit(Span span, std::string_view text) {
    // Both places are turned into offsets while the text is still the old one, since replace()
    // shifts what lies behind the change. A span given backwards is accepted: its ends are
    // swapped.
    std::size_t begin = state_->offset_of(span.begin);
    std::size_t end = state_->offset_of(span.end);
    if (end < begin) std::swap(begin, end);
    state_->replace(begin, end, text);
}

const std::string& Document::text() const {
    return state_->text;
}

std::size_t Document::line_count() const {
    return state_->lines.size();
}

std::string_view Document::line(std::size_t line) const {
    // A line past the last one gives an empty view, the same answer as an empty line; line_count()
    // tells them apart.
    if (line >= state_->lines.size()) return {};
    return state_->line_text(line);
}

bool Document::is_utf16() const {
    return state_->utf16;
}

namespace {

// The diagnostics of one line, in the order of its text.
class LineDiagnostics {
  public:
    // Keeps references to the line's judgement and to the list it appends to, so it serves one
    // line of one pass and must not outlive an edit. The line must be one that is read.
    LineDiagnostics(const DocumentState& s, std::size_t line, std::vector<Diagnostic>& out)
        : s_(s), line_(line), j_(s.lines[line].judged), text_(s.read_text(line)), out_(out) {}

    // `before` is the index of the nearest numbered line above this one, and is empty for the
    // first numbered line.
    void number(std::optional<std::size_t> before);
    void outcome();
    void findings();

  private:
    void add(std::size_t begin, std::size_t end, Severity severity, std::string_view code,
             std::string message) {
        out_.push_back({{{line_, begin}, {line_, end}}, severity, code, std::move(message)});
    }
    // An error quillet would refuse the line for, in the analysis's words.
    void refusal(std::size_t begin, std::size_t end, std::string_view code,
                 const LineResult& refused) {
        add(begin, end, Severity::error, code, line_error_text(refused, text_.size(), line_texts));
    }
    // The line refused as `outcome`, with its number.
    LineResult refused(LineOutcome outcome) const {
        // Only the line's own number and digits are filled in; a refusal for the order also needs
        // those of the line before, which number() adds.
        LineResult r;
        r.outcome = outcome;
        r.number = j_.number;
        r.digits = s_.number_digits(line_);
        return r;
    }
    void finding(const Finding& f);
    std::string missing_line(const Finding& f) const;
    // The line's number as the messages name it.
    std::string digits() const { return std::string(s_.number_digits(line_)); }

    const DocumentState& s_;
    std::size_t line_;
    const LineJudgement& j_;
    std::string_view text_;
    std::vector<Diagnostic>& out_;
};

// A line's number against the numbered line before it, and the range.
void LineDiagnostics::number(std::optional<std::size_t> before) {
    if (!j_.numbered()) return;
    if (before) {
        const LineEntry& b = s_.lines[*before];
        if (!number_above(j_, s_.line_text(line_), b.judged, s_.line_text(*before))) {
            LineResult order = refused(LineOutcome::not_rising);
            order.previous = b.judged.number;
            order.previous_digits = s_.number_digits(*before);
            refusal(j_.digits_begin, j_.digits_end, msg::line_order_code, order);
        }
    }
    // Checked apart from the order, so one line can get both errors on the same digits.
    if (j_.number > max_line_number)
        refusal(j_.digits_begin, j_.digits_end, msg::line_range_code,
                refused(LineOutcome::above_range));
}

void LineDiagnostics::outcome() {
    // A line is either left out or framed. The return at the end of this branch matters: the
    // switch below dereferences framed() without testing it, and relies on it holding a value
    // whenever left_out() holds none.
    if (std::optional<LeftOut> left_out = j_.outcome.left_out()) {
        switch (*left_out) {
            case LeftOut::unnumbered:
                add(0, text_.size(), Severity::warning, msg::not_converted_code,
                    std::string(msg::unnumbered));
                break;
            case LeftOut::numbered_zero:
                add(0, text_.size(), Severity::warning, msg::not_converted_code,
                    std::string(msg::numbered_zero));
                break;
            // These two kinds give no diagnostic.
            case LeftOut::unread:
            case LeftOut::no_line:
                break;
        }
        return;
    }
    // Where each refusal is shown, and under which code; number() shows the
    // range.
    switch (LineOutcome framed = *j_.outcome.framed()) {
        case LineOutcome::record_too_long: {
            // The statement: from the first character quillet does not drop.
            std::size_t start = std::min(text_.find_first_not_of(' ', j_.digits_end), text_.size());
            // In `10  PRINT` the digits end at byte 2 and the mark starts at byte 4. When only
            // blanks follow the number, the search finds nothing and the minimum turns that into
            // the line's end, which leaves an empty span.
            refusal(start, text_.size(), msg::record_too_long_code, refused(framed));
            break;
        }
        case LineOutcome::zero_byte:
            refusal(j_.zero_at, j_.zero_at + 1U, msg::zero_byte_code, refused(framed));
            break;
        case LineOutcome::line_too_long:
            // Only the part beyond the limit is marked, not the whole line.
            refusal(max_line_chars, text_.size(), msg::line_too_long_code, refused(framed));
            break;
        // Nothing to add for these: number() has already reported the order and the range. There
        // is no default, so a compiler that checks switches can point out an outcome added later.
        case LineOutcome::skipped:
        case LineOutcome::record:
        case LineOutcome::not_rising:
        case LineOutcome::above_range:
            break;
    }
}

void LineDiagnostics::findings() {
    for (const Finding& f : j_.findings) finding(f);
}

// The number a reference names as the message says it: its value, or the
// digits written when it is above every line number.
std::string LineDiagnostics::missing_line(const Finding& f) const {
    std::string digits;
    if (f.number != 0) {
        digits = std::to_string(f.number);
    } else {
        // The span may hold more than digits, such as blanks between them: `70 000` is gathered as
        // 70000.
        for (char c : text_.substr(f.begin, f.end - f.begin)) {
            if (c >= '0' && c <= '9') digits += c;
        }
        digits = significant_digits(digits);
    }
    // The full qualification is needed, because plain `msg` in this namespace means the analysis's
    // own messages.
    return format_message(quillet::msg::missing_line, static_cast<int>(digits.size()),
                          digits.data());
}

void LineDiagnostics::finding(const Finding& f) {
    switch (f.kind) {
        case FindingKind::reference:
            // Zero is tested first, as it stands for a number with no place in `numbered`. That
            // table is indexed by line number and holds 0 where no line has the number.
            if (f.number == 0 || s_.numbered[f.number] == 0)
                add(f.begin, f.end, Severity::warning, msg::missing_line_code, missing_line(f));
            break;
        case FindingKind::label: {
            // The name is looked up in the state's labels, not in the lines passed so far, so a
            // jump forward to a label is no finding.
            std::string_view name = s_.label_name(line_, f.begin, f.end);
            if (!s_.labels.contains(name))
                add(f.begin, f.end, Severity::warning, msg::undefined_label_code,
                    format_message(msg::undefined_label, static_cast<int>(name.size()),
                                   name.data()));
            break;
        }
        case FindingKind::computed:
            add(f.begin, f.end, Severity::information, msg::computed_target_code,
                std::string(msg::computed_target));
            break;
        case FindingKind::open_string:
            add(f.begin, f.end, Severity::information, msg::open_string_code,
                std::string(msg::open_string));
            break;
        case FindingKind::tab:
            add(f.begin, f.end, Severity::information, msg::tab_code, std::string(msg::tab));
            break;
        case FindingKind::abbreviation: {
            std::string_view letters = text_.substr(f.begin, f.end - f.begin);
            std::string_view name = keyword_name(f.code);
            // The span takes in the period, so for `10 P.` bytes 3 to 5 are quoted as `P.`, and
            // the keyword's name, PRINT, comes from the code.
            add(f.begin, f.end, Severity::information, msg::abbreviation_code,
                format_message(msg::abbreviation, static_cast<int>(letters.size()), letters.data(),
                               static_cast<int>(name.size()), name.data()));
            break;
        }
    }
}

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

TokenKind item_token(ItemKind kind) {
    switch (kind) {
        case ItemKind::keyword:
            return TokenKind::keyword;
        case ItemKind::string:
            return TokenKind::string;
        case ItemKind::remark:
            // A remark leaves the switch for the return below it, which also gives the function a
            // value on every path.
            break;
    }
    return TokenKind::comment;
}

// The parts of a scanned statement, from the left: each item the scan
// found, the digits of each line number it names, and each run of other
// letters, a `$` after it taken in.
void statement_tokens(const LineScan& scan, std::size_t line, std::vector<Token>& out) {
    // Needs a scan that has just succeeded. Items and targets are walked with one index each that
    // only moves forward, so both must be in the order of the text.
    const LineState& st = scan.state();
    const char* text = st.line_buffer.data();
    std::span<const StatementItem> items = scan.items();
    const std::vector<renum::Target>& targets = scan.targets();
    std::size_t item = 0;
    std::size_t target = 0;
    std::size_t at = scan.digits_end();
    // Moving `at` to the token's end keeps tokens from overlapping, and a token must not be empty
    // or the loop would stand still.
    auto put = [&](std::size_t begin, std::size_t end, TokenKind kind) {
        out.push_back({line, begin, end - begin, kind});
        at = end;
    };
    while (at < st.text_end) {
        while (item < items.size() && items[item].begin < at) ++item;
        // Targets of other kinds than a line number are skipped here; their text is still covered
        // as items or letters.
        while (target < targets.size() &&
               (targets[target].begin < at || targets[target].kind != renum::TargetKind::reference))
            ++target;
        // The next item bounds a run of letters. If the scan found TO at the second letter of
        // `ATO`, the run stops after `A` and the keyword gets its own token.
        std::size_t next_item = item < items.size() ? items[item].begin : st.text_end;
        if (next_item == at) {
            put(at, items[item].end, item_token(items[item].kind));
        } else if (target < targets.size() && targets[target].begin == at) {
            put(at, targets[target].end, TokenKind::number);
        } else if (is_letter(text[at])) {
            std::size_t end = at;
            while (end < next_item && is_letter(text[end])) ++end;
            // `A$` becomes one token of length 2, unless the `$` already belongs to the next item.
            if (end < next_item && text[end] == '$') ++end;
            put(at, end, TokenKind::variable);
        } else {
            // Digits that are no target, operators and blanks get no token.
            ++at;
        }
    }
}

}  // namespace

std::vector<Diagnostic> Document::diagnostics() const {
    const DocumentState& s = *state_;
    std::vector<Diagnostic> out;
    if (s.utf16) {
        // The empty span stands at the very start of the text.
        out.push_back(
            {{}, Severity::error, msg::utf16_code, std::string(quillet::msg::utf16_text)});
        return out;
    }
    std::optional<std::size_t> before;
    for (std::size_t k = 0; k < s.lines.size() && s.is_read(k); ++k) {
        LineDiagnostics line(s, k, out);
        // The three calls append in this order, which puts a line's number first and its findings
        // last.
        line.number(before);
        line.outcome();
        line.findings();
        // Set only after the line was judged, so that it is not compared with itself. Unnumbered
        // lines leave it alone and do not break the order check.
        if (s.lines[k].judged.numbered()) before = k;
    }
    // Text remains after the point where reading ended: one byte is marked there, and the lines
    // behind it have no diagnostics of their own.
    if (s.read_end < s.text.size()) {
        Place at = s.place_of(s.read_end);
        out.push_back({{at, {at.line, at.byte + 1}},
                       Severity::information,
                       msg::stops_reading_code,
                       std::string(msg::stops_reading)});
    }
    return out;
}

std::vector<Token> Document::tokens(std::size_t first, std::size_t last) const {
    const DocumentState& s = *state_;
    std::vector<Token> out;
    if (s.utf16) return out;
    // One scanner serves all the lines; each line's tokens are copied out before the next scan
    // replaces its results.
    auto scan = std::make_unique<LineScan>();
    // `last` may lie past the end, and a `first` past the end gives no tokens.
    for (std::size_t k = first; k < std::min(last, s.lines.size()) && s.is_read(k); ++k) {
        const LineJudgement& j = s.lines[k].judged;
        if (!j.numbered()) continue;
        // Added before any scan, so a line whose statement cannot be scanned still has its number
        // marked.
        out.push_back({k, j.digits_begin, std::size_t{j.digits_end} - j.digits_begin,
                       TokenKind::line_number});
        if (j.outcome == LineOutcome::zero_byte || j.outcome == LineOutcome::above_range) continue;
        // An overlong line is cut at the limit, and so keeps its tokens up to there.
        scan->scan(s.read_text(k).substr(0, max_line_chars));
        if (scan->scanned()) statement_tokens(*scan, k, out);
    }
    return out;
}

}  // namespace quillet::analysis
