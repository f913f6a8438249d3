#include "analysis/document_state.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "line_conversion/source_text.h"
#include "quillet-renum/driver.h"
#include "quillet-renum/rewrite.h"

namespace quillet::analysis {

namespace {

std::size_t find_byte(std::string_view text, char byte, std::size_t from, std::size_t to) {
    const void* at = std::memchr(text.data() + from, byte, to - from);
    return at == nullptr ? to
                         : static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
}

constexpr std::size_t to_the_end = std::string_view::npos;
// The bytes at the start of a file that say how it is read: a UTF-8
// byte-order mark, and those that tell UTF-16 text (starts_as_utf16).
constexpr std::size_t file_start_bytes =
    std::max<std::size_t>(utf8_byte_order_mark.size(), utf16_sample_bytes);

// Appends the lines that begin from `from` on, which is where a line
// begins, up to `to`, where one begins too, or to_the_end of the text. The
// next carriage return is looked for again only once a line has passed it,
// so a text without any is searched for them once.
void split_lines(std::string_view text, std::size_t from, std::size_t to,
                 std::vector<LineEntry>& out) {
    std::size_t at = from;
    std::size_t next_cr = find_byte(text, carriage_return, at, text.size());
    for (;;) {
        if (next_cr < at) next_cr = find_byte(text, carriage_return, at, text.size());
        std::size_t end = find_byte(text, line_feed, at, next_cr);
        LineEntry line;
        line.start = at;
        line.length = end - at;
        line.end_bytes = static_cast<std::uint8_t>(line_end_bytes(text.substr(end)));
        out.push_back(std::move(line));
        if (end == text.size()) return;
        at = end + out.back().end_bytes;
        if (at >= to) return;
    }
}

}  // namespace

void LabelCounts::add(std::string_view name) {
    auto at = counts_.find(name);
    if (at == counts_.end()) at = counts_.emplace(std::string(name), 0).first;
    ++at->second;
}

void LabelCounts::remove(std::string_view name) {
    auto at = counts_.find(name);
    if (at != counts_.end() && --at->second == 0) counts_.erase(at);
}

void DocumentState::build() {
    // Room for the edits to come, so that the first of them does not copy
    // all the text to a larger place.
    text.reserve(text.size() + text.size() / 8);
    lines.clear();
    numbered.assign(max_line_number + 1, 0);
    labels = {};
    renumberings.clear();
    utf16 = as_file && starts_as_utf16(text);
    std::size_t first = as_file && std::string_view(text).starts_with(utf8_byte_order_mark)
                            ? utf8_byte_order_mark.size()
                            : 0;
    split_lines(text, first, to_the_end, lines);
    read_end = find_byte(text, ctrl_z, first, text.size());
    if (utf16) return;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        judge(k);
        count(k, 1);
    }
}

void DocumentState::judge(std::size_t line) {
    if (!is_read(line)) {
        lines[line].judged = {};
        lines[line].judged.outcome = LeftOut::unread;
        return;
    }
    judge_line(read_text(line), scan, abbreviations, lines[line].judged);
}

// Adds a line's number and label to the tables, or takes them off again.
void DocumentState::count(std::size_t line, int by) {
    const LineJudgement& j = lines[line].judged;
    if (j.has_line_number()) numbered[j.number] += static_cast<std::uint32_t>(by);
    if (!j.defines_label) return;
    std::string_view name = label_name(line, j.label_begin, j.label_end);
    if (by > 0)
        labels.add(name);
    else
        labels.remove(name);
}

// The lines an edit can change are those it touches and the one before
// them: a line feed put at the start of a line makes one line end with a
// carriage return that ended the line before. The line end of the last
// line touched stays where it was, whatever is put before it. The lines
// are taken off the tables while their text is still there, split and
// judged again once the text is replaced, and the lines after them keep
// their judgements, only further on in the text.
void DocumentState::replace(std::size_t begin, std::size_t end, std::string_view with) {
    renumberings.clear();
    // A file's first bytes say whether it is UTF-16 and where its first
    // line begins; an edit there, or in UTF-16 text, judges it all again.
    if (as_file && (utf16 || begin < file_start_bytes)) {
        text.replace(begin, end - begin, with);
        build();
        return;
    }
    const std::size_t first = std::max<std::size_t>(line_at(begin), 1) - 1;
    const std::size_t last = line_at(end);
    const bool to_text_end = last + 1 == lines.size();
    const std::size_t old_region_end = to_text_end ? text.size() : lines[last + 1].start;
    for (std::size_t k = first; k <= last; ++k) count(k, -1);

    const std::size_t old_read_end = read_end;
    const bool had_ctrl_z = old_read_end < text.size();
    text.replace(begin, end - begin, with);
    const std::size_t grown = with.size();
    const std::size_t shrunk = end - begin;
    auto moved = [&](std::size_t offset) { return offset + grown - shrunk; };

    // Where quillet stops reading now: the same Ctrl-Z, one put in, or the
    // next one after one taken out.
    const std::size_t old_end_now = old_read_end < begin  ? old_read_end
                                    : old_read_end >= end ? moved(old_read_end)
                                                          : begin;
    if (old_read_end < begin) {
        read_end = old_read_end;
    } else if (std::size_t k = with.find(ctrl_z); k != std::string_view::npos) {
        read_end = begin + k;
    } else if (old_read_end >= end) {
        read_end = had_ctrl_z ? moved(old_read_end) : text.size();
    } else {
        read_end = find_byte(text, ctrl_z, begin + grown, text.size());
    }

    std::vector<LineEntry> fresh;
    const std::size_t region_start = lines[first].start;
    split_lines(text, region_start, to_text_end ? to_the_end : moved(old_region_end), fresh);
    for (std::size_t k = last + 1; k < lines.size(); ++k) lines[k].start = moved(lines[k].start);
    const std::size_t replaced = last - first + 1;
    const std::size_t kept = std::min(replaced, fresh.size());
    std::move(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(kept),
              lines.begin() + static_cast<std::ptrdiff_t>(first));
    auto after_kept = lines.begin() + static_cast<std::ptrdiff_t>(first + kept);
    if (fresh.size() > replaced) {
        lines.insert(after_kept,
                     std::make_move_iterator(fresh.begin() + static_cast<std::ptrdiff_t>(kept)),
                     std::make_move_iterator(fresh.end()));
    } else {
        lines.erase(after_kept, after_kept + static_cast<std::ptrdiff_t>(replaced - kept));
    }
    for (std::size_t k = first; k < first + fresh.size(); ++k) {
        judge(k);
        count(k, 1);
    }
    if (read_end != old_end_now) read_end_moved(old_end_now, first, fresh.size());
}

// The lines between where quillet stopped reading and where it stops now
// are read where they were not, or no longer read, and judged again; those
// just split were judged already.
void DocumentState::read_end_moved(std::size_t old_end, std::size_t first_fresh,
                                   std::size_t fresh) {
    std::size_t from = line_at(std::min(old_end, read_end));
    std::size_t to = line_at(std::max(old_end, read_end));
    for (std::size_t k = from; k <= to; ++k) {
        if (k >= first_fresh && k < first_fresh + fresh) continue;
        count(k, -1);
        judge(k);
        count(k, 1);
    }
}

std::string_view DocumentState::line_text(std::size_t line) const {
    const LineEntry& e = lines[line];
    return std::string_view(text).substr(e.start, e.length);
}

std::string_view DocumentState::read_text(std::size_t line) const {
    const LineEntry& e = lines[line];
    if (e.start > read_end) return {};
    return std::string_view(text).substr(e.start, std::min(e.length, read_end - e.start));
}

std::size_t DocumentState::offset_of(Place place) const {
    const LineEntry& e = lines[std::min(place.line, lines.size() - 1)];
    return e.start + std::min(place.byte, e.length);
}

std::size_t DocumentState::line_at(std::size_t offset) const {
    auto after = std::upper_bound(lines.begin(), lines.end(), offset,
                                  [](std::size_t at, const LineEntry& e) { return at < e.start; });
    return after == lines.begin() ? 0 : static_cast<std::size_t>(after - lines.begin()) - 1;
}

Place DocumentState::place_of(std::size_t offset) const {
    std::size_t line = line_at(offset);
    return {line, offset - std::min(offset, lines[line].start)};
}

std::optional<std::size_t> DocumentState::line_numbered(unsigned number) const {
    if (number == 0 || number > max_line_number || numbered[number] == 0) return std::nullopt;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].judged.number == number) return k;
    }
    return std::nullopt;
}

std::optional<std::size_t> DocumentState::line_labelled(std::string_view name) const {
    if (!labels.contains(name)) return std::nullopt;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const LineJudgement& j = lines[k].judged;
        if (j.defines_label && label_name(k, j.label_begin, j.label_end) == name) return k;
    }
    return std::nullopt;
}

std::string_view DocumentState::label_name(std::size_t line, std::size_t begin,
                                           std::size_t end) const {
    std::string_view string = line_text(line).substr(begin, end - begin);
    bool closed = string.size() >= 2 && string.back() == '"';
    return string.substr(1, string.size() - 1 - closed);
}

std::string_view DocumentState::number_digits(std::size_t line) const {
    const LineJudgement& j = lines[line].judged;
    return significant_digits(
        line_text(line).substr(j.digits_begin, j.digits_end - j.digits_begin));
}

std::optional<std::size_t> DocumentState::numbered_before(std::size_t line) const {
    for (std::size_t k = line; k-- > 0;) {
        if (lines[k].judged.numbered()) return k;
    }
    return std::nullopt;
}

std::optional<std::size_t> DocumentState::numbered_after(std::size_t line) const {
    for (std::size_t k = line + 1; k < lines.size(); ++k) {
        if (lines[k].judged.numbered()) return k;
    }
    return std::nullopt;
}

Span DocumentState::line_span(std::size_t line) const {
    return {{line, 0}, {line, lines[line].length}};
}

// The renumbering is quillet-renum's own, run on the text as it reads a
// file; its new numbers come back as edits of the text.
const Renumbering& DocumentState::renumber(const RenumberOptions& options) const {
    auto [at, added] = renumberings.try_emplace(options);
    if (!added) return at->second;
    auto st = std::make_unique<renum::RenumState>(0, nullptr);
    st->source.assign(text.begin(), text.end());
    st->start = options.start;
    st->step = options.step;
    st->from = options.from;
    st->to = options.to;
    if (renum::renumber(*st) != renum::ExitStatus::done) {
        at->second = Refusal{st->refusal.message};
        return at->second;
    }
    // A number that stays as it is written is no edit.
    std::vector<TextEdit> edits;
    renum::NewNumbers numbers(*st, false);
    for (renum::NewNumber n; numbers.next(n);) {
        auto offset = static_cast<std::size_t>(n.offset);
        std::string digits = std::to_string(n.number);
        if (std::string_view(text).substr(offset, n.length) == digits) continue;
        edits.push_back({{place_of(offset), place_of(offset + n.length)}, std::move(digits)});
    }
    at->second = std::move(edits);
    return at->second;
}

}  // namespace quillet::analysis
