#include "quillet-renum/survey.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "platform/binary_reader.h"
#include "platform/text_reader.h"
#include "quillet-renum/numbering.h"
#include "quillet-renum/renum_messages.h"
#include "quillet/line_conversion/line_framing.h"

namespace quillet::renum {

namespace {

// The bytes of the source as they are in the file, looked at only where the
// text reader found a line end: a line feed there may have been a carriage
// return and a line feed, two bytes of the file. The places asked about only
// ever rise, so a window that moves forward serves.
class LineEnds {
  public:
    bool open(const std::string& path) { return file_.open(path); }
    bool failed() const { return file_.failed(); }

    /// How many bytes of the file the line end at `offset` takes.
    std::size_t bytes_at(std::uint64_t offset) {
        return byte(offset) == '\r' && byte(offset + 1) == '\n' ? 2 : 1;
    }

  private:
    int byte(std::uint64_t offset) {
        while (offset >= start_ + filled_) {
            start_ += filled_;
            filled_ = file_.read(window_, sizeof window_);
            if (filled_ == 0) return -1;
        }
        return offset < start_ ? -1 : window_[offset - start_];
    }

    platform::BinaryReader file_;
    std::uint8_t window_[1 << 16] = {};
    std::uint64_t start_ = 0;  // the offset of window_[0]
    std::size_t filled_ = 0;
};

ExitStatus cannot_read(const RenumState& st, const std::string& reason) {
    std::fprintf(st.err, msg::cannot_read, st.source_name.c_str(), reason.c_str());
    return ExitStatus::trouble;
}

ExitStatus refuse_line(const RenumState& st, unsigned long long text_line, const LineResult& r) {
    switch (r.outcome) {
        case LineOutcome::not_rising:
            say_at(st, text_line, msg::not_rising, r.number, r.previous);
            break;
        case LineOutcome::above_range:
            say_at(st, text_line, msg::above_range, static_cast<int>(r.digits.size()),
                   r.digits.data());
            break;
        case LineOutcome::line_too_long:
            if (r.previous == 0)
                say_at(st, text_line, "%s", msg::first_line_too_long);
            else
                say_at(st, text_line, msg::line_too_long, r.previous);
            break;
        case LineOutcome::record_too_long:
            say_at(st, text_line, msg::record_too_long, r.number);
            break;
        case LineOutcome::skipped:
        case LineOutcome::record:
            break;
    }
    return ExitStatus::refused;
}

std::size_t place_in_line(const LineState& line, const char* at) {
    return static_cast<std::size_t>(at - line.line_buffer.data());
}

std::string_view written(const LineState& line, std::size_t begin, std::size_t end) {
    return std::string_view(line.line_buffer2.data() + begin, end - begin);
}

// What a line could come to at the most, were every number in it given
// five digits: whether it could then be too long.
bool could_grow_too_long(const Mark& line, bool renumbered, const std::vector<Target>& targets) {
    constexpr long long widest = 5;
    long long chars = line.chars + (renumbered ? widest - line.length : 0);
    long long body = line.body;
    for (const Target& t : targets) {
        if (t.kind != TargetKind::reference) continue;
        chars += widest - static_cast<long long>(t.end - t.begin);
        body += widest - static_cast<long long>(t.digits);
    }
    return chars > static_cast<long long>(max_line_chars) ||
           body > static_cast<long long>(max_body_bytes);
}

Mark target_mark(const Mark& line, const Target& t, std::uint64_t line_start) {
    Mark mark = line;
    mark.kind = t.kind == TargetKind::reference ? MarkKind::reference
                : t.kind == TargetKind::label   ? MarkKind::label
                                                : MarkKind::computed;
    mark.offset = line_start + t.begin;
    mark.keyword = t.keyword;
    mark.number = static_cast<std::uint16_t>(t.number);
    mark.length = static_cast<std::uint8_t>(t.end - t.begin);
    mark.digits = static_cast<std::uint8_t>(t.digits);
    return mark;
}

void put_marks(RenumState& st, MarkFile& file, const Mark& line, std::uint64_t line_start) {
    file.put(line);
    for (const Target& t : st.targets) {
        std::string_view name =
            t.kind == TargetKind::label ? label_name(st.line, t) : std::string_view{};
        file.put(target_mark(line, t, line_start), written(st.line, t.quote, t.quote_end), name);
    }
}

// The marks of a line that gave a record: its number, then its targets.
void mark_line(RenumState& st, const LineResult& r, std::uint64_t line_start,
               unsigned long long text_line, std::size_t chars) {
    const LineState& line = st.line;
    std::size_t digits_at = place_in_line(line, line.line_nbr.data());
    std::size_t start = digits_at + line.line_nbr.size();
    Mark mark;
    mark.offset = line_start + digits_at;
    mark.text_line = text_line;
    mark.line = static_cast<std::uint16_t>(r.number);
    mark.length = static_cast<std::uint8_t>(line.line_nbr.size());
    mark.chars = static_cast<std::uint8_t>(chars);
    mark.body = static_cast<std::uint8_t>(r.record.size() - record_header_bytes - 1);
    st.present[r.number] = true;

    bool defines = false;
    std::string_view label = defined_label(line, start, st.items.items(), &defines);
    if (defines) st.labels.emplace(label);
    std::string_view after_colon = string_after_colon(line, start, st.items.items(), &defines);
    if (defines) st.strings_after_colon.emplace(after_colon, r.number);

    find_targets(line, start, st.items.items(), st.targets);
    put_marks(st, st.marks, mark, line_start);
    if (could_grow_too_long(mark, !keeps_number(st, r.number), st.targets))
        put_marks(st, st.risky, mark, line_start);
}

}  // namespace

void say_at(const RenumState& st, unsigned long long text_line, const char* format, ...) {
    std::fprintf(st.err, msg::where, st.source_name.c_str(), text_line);
    va_list args;
    va_start(args, format);
    std::vfprintf(st.err, format, args);
    va_end(args);
}

ExitStatus survey_source(RenumState& st) {
    platform::TextReader text;
    LineEnds ends;
    if (!text.open(st.source_path) || !ends.open(st.source_path))
        return cannot_read(st, std::strerror(errno));
    std::uint64_t line_start = 0;  // where in the file the next read begins
    unsigned long long text_line = 1;
    for (;;) {
        std::size_t length = 0;
        platform::ReadStatus status =
            text.read_line(st.line.line_buffer2.data(), max_line_chars, &length);
        if (status == platform::ReadStatus::error) return cannot_read(st, "read error");
        if (status == platform::ReadStatus::end) break;
        std::string_view read(st.line.line_buffer2.data(), length);
        // Only a read that stopped at its limit leaves open whether the line
        // goes on; the next character tells.
        LineRead how =
            read_may_go_on(read) && !text.at_line_end() ? LineRead::goes_on : LineRead::whole;
        bool ends_line = read.back() == '\n';
        LineResult r = convert_line_marked(st.line, read, how, st.items);
        if (r.is_error()) return refuse_line(st, text_line, r);
        if (r.outcome == LineOutcome::record)
            mark_line(st, r, line_start, text_line, length - (ends_line ? 1 : 0));
        line_start += ends_line ? length - 1 + ends.bytes_at(line_start + length - 1) : length;
        if (ends_line) ++text_line;
    }
    if (ends.failed()) return cannot_read(st, "read error");
    return ExitStatus::done;
}

}  // namespace quillet::renum
