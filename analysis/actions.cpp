// The edits the analysis offers: renumbering, by quillet-renum's own code;
// writing the machine's abbreviations out as their keywords; and laying
// each line out as the machine lists it, by quillet-list's own lister.
#include <algorithm>
#include <memory>

#include "analysis/analysis_messages.h"
#include "analysis/document.h"
#include "analysis/document_state.h"
#include "line_conversion/source_text.h"
#include "listing/listing.h"
#include "tools/keywords.h"

namespace quillet::analysis {

namespace {

// A renumbering as an action: offered with the reason quillet-renum
// refuses it, or when it changes something.
void offer_renumbering(const DocumentState& s, std::string_view title,
                       const RenumberOptions& options, std::vector<CodeAction>& out) {
    RenumberVerdict verdict = s.renumbering_verdict(options);
    ActionChange change{ActionChange::Kind::renumber, options, 0, 0};
    if (verdict.refused) {
        out.push_back({std::string(title), change, verdict.refused->message});
    } else if (verdict.changes) {
        out.push_back({std::string(title), change, {}});
    }
}

// Each abbreviation of the lines from `first` up to `last` as its edit: its
// keyword's name. After a small letter, which the machine does not begin a
// keyword with but quillet upper-cases, a blank keeps the letter from
// running into the name, as the machine kept it apart. `take` gets each.
template <typename Take>
void each_expansion(const DocumentState& s, std::size_t first, std::size_t last, Take take) {
    for (std::size_t k = first; k < std::min(last, s.lines.size()) && s.is_read(k); ++k) {
        std::string_view text = s.read_text(k);
        for (const Finding& f : s.lines[k].judged.findings) {
            if (f.kind != FindingKind::abbreviation) continue;
            bool apart = f.begin > 0 && is_ascii_lower(text[f.begin - 1U]);
            take(k, f, apart);
        }
    }
}

std::vector<TextEdit> expansions(const DocumentState& s, std::size_t first, std::size_t last) {
    std::vector<TextEdit> edits;
    each_expansion(s, first, last, [&](std::size_t line, const Finding& f, bool apart) {
        std::string name(keyword_name(f.code));
        if (apart) name.insert(0, 1, ' ');
        edits.push_back({{{line, f.begin}, {line, f.end}}, std::move(name)});
    });
    return edits;
}

std::size_t count_expansions(const DocumentState& s, std::size_t first, std::size_t last) {
    std::size_t count = 0;
    each_expansion(s, first, last, [&](std::size_t, const Finding&, bool) { ++count; });
    return count;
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
    std::size_t in_lines = count_expansions(s, line, last);
    std::size_t everywhere = count_expansions(s, 0, s.lines.size());
    auto expand = [&](std::size_t first, std::size_t up_to) {
        ActionChange change{ActionChange::Kind::expand, {}, first, up_to};
        out.push_back({std::string(msg::expand_abbreviations), change, {}});
    };
    if (in_lines != 0) expand(line, last);
    if (everywhere != in_lines) expand(0, s.lines.size());
    return out;
}

std::variant<std::vector<TextEdit>, Refusal> Document::action_edits(
    const ActionChange& change) const {
    const DocumentState& s = *state_;
    if (s.utf16) return std::vector<TextEdit>{};
    switch (change.kind) {
        case ActionChange::Kind::renumber:
            return s.renumber(change.options);
        case ActionChange::Kind::expand:
            break;
    }
    return expansions(s, change.first, change.last);
}

// A line that converts is written as quillet-list lists its record; the
// lister converts what it writes again, so the line gives the same record.
std::vector<TextEdit> Document::format() const {
    const DocumentState& s = *state_;
    std::vector<TextEdit> edits;
    if (s.utf16) return edits;
    auto lister = std::make_unique<listing::Lister>();
    for (std::size_t k = 0; k < s.lines.size() && s.is_read(k); ++k) {
        if (s.lines[k].judged.outcome != LineOutcome::record) continue;
        const LineScan* scan = s.rescan(k);
        if (scan == nullptr) continue;
        std::string_view text = s.read_text(k);
        listing::ListedLine listed = lister->list(scan->result().record);
        if (listed.converts_back() && listed.text != text)
            edits.push_back({{{k, 0}, {k, text.size()}}, std::string(listed.text)});
    }
    return edits;
}

}  // namespace quillet::analysis
