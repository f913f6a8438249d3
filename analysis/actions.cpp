// The edits the analysis offers: renumbering, by quillet-renum's own code;
// writing the machine's abbreviations out as their keywords; and laying
// each line out as the machine lists it, by quillet-list's own lister.
#include <algorithm>
#include <memory>

#include "analysis/analysis_messages.h"
#include "analysis/document.h"
#include "analysis/document_state.h"
#include "quillet-list/listing.h"
#include "tools/keywords.h"

namespace quillet::analysis {

namespace {

// A renumbering as an action: its edits, or the reason quillet-renum
// refuses it; none when it would change nothing.
void offer_renumbering(const DocumentState& s, std::string_view title,
                       const RenumberOptions& options, std::vector<CodeAction>& out) {
    const Renumbering& done = s.renumber(options);
    if (const Refusal* refused = std::get_if<Refusal>(&done)) {
        out.push_back({std::string(title), {}, refused->message});
        return;
    }
    const auto& edits = std::get<std::vector<TextEdit>>(done);
    if (!edits.empty()) out.push_back({std::string(title), edits, {}});
}

bool is_lower(char c) {
    return c >= 'a' && c <= 'z';
}

// Each abbreviation of the lines from `first` up to `last` written as its
// keyword's name. After a small letter, which the machine does not begin a
// keyword with but quillet upper-cases, a blank keeps the letter from
// running into the name, as the machine kept it apart.
std::vector<TextEdit> expansions(const DocumentState& s, std::size_t first, std::size_t last) {
    std::vector<TextEdit> edits;
    for (std::size_t k = first; k < std::min(last, s.lines.size()) && s.is_read(k); ++k) {
        std::string_view text = s.read_text(k);
        for (const Finding& f : s.lines[k].judged.findings) {
            if (f.kind != FindingKind::abbreviation) continue;
            std::string name(keyword_name(f.code));
            if (f.begin > 0 && is_lower(text[f.begin - 1U])) name.insert(0, 1, ' ');
            edits.push_back({{{k, f.begin}, {k, f.end}}, std::move(name)});
        }
    }
    return edits;
}

}  // namespace

std::vector<CodeAction> Document::actions(Span span) const {
    const DocumentState& s = *state_;
    std::vector<CodeAction> out;
    if (s.utf16) return out;
    offer_renumbering(s, msg::renumber_program, {}, out);
    std::size_t line = std::min(span.begin.line, s.lines.size() - 1);
    const LineJudgement& j = s.lines[line].judged;
    if (s.is_read(line) && j.has_line_number())
        offer_renumbering(s, msg::renumber_from_line, {j.number, 10, j.number, 0}, out);
    std::size_t last = std::max(span.begin.line, span.end.line) + 1;
    std::vector<TextEdit> in_lines = expansions(s, line, last);
    std::vector<TextEdit> everywhere = expansions(s, 0, s.lines.size());
    bool elsewhere = everywhere.size() != in_lines.size();
    if (!in_lines.empty())
        out.push_back({std::string(msg::expand_abbreviations), std::move(in_lines), {}});
    if (elsewhere)
        out.push_back({std::string(msg::expand_abbreviations), std::move(everywhere), {}});
    return out;
}

// A line that converts is written as quillet-list lists its record; the
// lister converts what it writes again, so the line gives the same record.
std::vector<TextEdit> Document::format() const {
    const DocumentState& s = *state_;
    std::vector<TextEdit> edits;
    if (s.utf16) return edits;
    auto scan = std::make_unique<LineScan>();
    auto lister = std::make_unique<list::Lister>();
    for (std::size_t k = 0; k < s.lines.size() && s.is_read(k); ++k) {
        if (s.lines[k].judged.outcome != LineOutcome::record) continue;
        std::string_view text = s.read_text(k);
        scan->scan(text);
        list::ListedLine listed = lister->list(scan->result().record);
        if (listed.converts_back() && listed.text != text)
            edits.push_back({{{k, 0}, {k, text.size()}}, std::string(listed.text)});
    }
    return edits;
}

}  // namespace quillet::analysis
