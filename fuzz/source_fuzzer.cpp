// A whole source, read in text mode from memory and converted into an image
// in memory, as the converter's line loop does it. Beside it runs a plain
// model of text-mode reading and of the line-number rules, so every record
// is checked against the line it came from, and the end of the loop against
// the first line the model refuses.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "image_check.h"
#include "line_conversion/source_lines.h"
#include "platform/text_reader.h"

namespace {

using quillet::LineOutcome;
using quillet::LoopEnd;

// What the model expects of one line of the source.
struct Expected {
    enum Kind { record, too_long, not_rising, above_range, zero_byte } kind;
    unsigned long number = 0;
    std::size_t statement = 0;  // characters after the number, up to the line end
};

// Text mode: Ctrl-Z ends the input, CR LF and a lone CR are one line feed;
// a UTF-8 byte-order mark at the start is no part of the text.
std::string as_text(std::string_view bytes) {
    std::string text;
    std::size_t start = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    for (std::size_t k = start; k < bytes.size() && bytes[k] != '\x1A'; ++k) {
        if (bytes[k] != '\r') {
            text += bytes[k];
            continue;
        }
        text += '\n';
        if (k + 1 < bytes.size() && bytes[k + 1] == '\n') ++k;
    }
    return text;
}

// Every line the converter must turn into a record or refuse, in order, up to
// and including the first one it must refuse. A line without a number is
// skipped, also one longer than 255 characters when it holds a zero byte
// (zero padding); any other such line is refused.
std::vector<Expected> expectations(std::string_view text) {
    std::vector<Expected> lines;
    unsigned long highest = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        std::size_t length = (end == std::string_view::npos ? text.size() : end) - start;
        std::string_view line = text.substr(start, length);
        start += length + 1;
        std::size_t k = line.find_first_not_of(" \t");
        if (k == std::string_view::npos) k = line.size();
        k = line.find_first_not_of('0', k);
        std::size_t digits = k == std::string_view::npos ? line.size() : k;
        std::size_t after = line.find_first_not_of("0123456789", digits);
        if (after == std::string_view::npos) after = line.size();
        unsigned long value = 0;
        for (std::size_t d = digits; d < after; ++d)
            value = after - digits > 5 ? 100000 : value * 10 + static_cast<unsigned>(line[d] - '0');
        if (length > 255 && (value != 0 || line.find('\0') == std::string_view::npos)) {
            lines.push_back({Expected::too_long});
            return lines;
        }
        if (value == 0) continue;
        std::size_t statement = line.size() - after;
        Expected::Kind kind = value <= highest                      ? Expected::not_rising
                              : value > 65279                       ? Expected::above_range
                              : line.find('\0', after) != line.npos ? Expected::zero_byte
                                                                    : Expected::record;
        lines.push_back({kind, value, statement});
        if (kind != Expected::record) return lines;
        highest = value;
    }
    return lines;
}

LineOutcome outcome_of(Expected::Kind kind) {
    switch (kind) {
        case Expected::too_long:
            return LineOutcome::line_too_long;
        case Expected::not_rising:
            return LineOutcome::not_rising;
        case Expected::above_range:
            return LineOutcome::above_range;
        case Expected::zero_byte:
            return LineOutcome::zero_byte;
        case Expected::record:
            break;
    }
    return LineOutcome::record;
}

// The places of the reads lie end to end over the input, from past a
// byte-order mark on.
class PlaceCheck {
  public:
    explicit PlaceCheck(std::string_view bytes)
        : bytes_(bytes), next_(bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0) {}
    void see(const quillet::SourceLine& line) {
        FUZZ_CHECK(line.offset == next_, "a read does not begin where the last one ended");
        FUZZ_CHECK(line.bytes >= line.text.size() && line.offset + line.bytes <= bytes_.size(),
                   "a read takes bytes it does not have");
        FUZZ_CHECK(bytes_.substr(line.offset, line.text.size() - 1) ==
                       line.text.substr(0, line.text.size() - 1),
                   "a read is not the bytes it stood on");
        next_ = line.offset + line.bytes;
    }
    /// Once every line is read: nothing but what a Ctrl-Z ends is left.
    void at_end() const {
        FUZZ_CHECK(next_ == bytes_.size() || bytes_[next_] == '\x1A', "bytes left unread");
    }

  private:
    std::string_view bytes_;
    std::uint64_t next_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<Expected> expected =
        expectations(as_text(std::string_view(reinterpret_cast<const char*>(data), size)));
    auto reader = std::make_unique<quillet::platform::TextReader>();
    reader->attach(std::span(data, size));
    auto line = std::make_unique<quillet::LineState>();

    std::vector<std::uint8_t> image;
    std::size_t records = 0;
    PlaceCheck places(std::string_view(reinterpret_cast<const char*>(data), size));
    quillet::LoopResult loop = quillet::convert_lines(
        *reader, *line, [&](const quillet::SourceLine& read, const quillet::LineResult& r) {
            places.see(read);
            if (r.outcome != LineOutcome::record) return true;
            std::span<const std::uint8_t> record = r.record;
            FUZZ_CHECK(records < expected.size() && expected[records].kind == Expected::record,
                       "a record for a line that has none, record " + std::to_string(records));
            const Expected& e = expected[records++];
            std::string fault = quillet::check::record_fault(record);
            FUZZ_CHECK(fault.empty(), fault);
            FUZZ_CHECK(record[0] * 256u + record[1] == e.number, "record of another line");
            FUZZ_CHECK(record.size() - 4 <= e.statement + 1, "body longer than its text");
            image.insert(image.end(), record.begin(), record.end());
            return true;
        });

    FUZZ_CHECK(loop.end != LoopEnd::read_error && loop.end != LoopEnd::stopped, "loop end");
    if (loop.end == LoopEnd::input_over) {
        FUZZ_CHECK(records == expected.size(), "lines lost: " + std::to_string(records) + " of " +
                                                   std::to_string(expected.size()));
        image.push_back(0xFF);
        places.at_end();
    } else {
        FUZZ_CHECK(records < expected.size(), "a line error after the last line");
        const Expected& e = expected[records];
        if (loop.failed.outcome == LineOutcome::record_too_long) {
            FUZZ_CHECK(e.kind == Expected::record && e.statement >= 252, "record too long");
        } else {
            FUZZ_CHECK(loop.failed.outcome == outcome_of(e.kind), "another line error");
            FUZZ_CHECK(records + 1 == expected.size(), "the model goes on");
        }
        std::string message = quillet::line_error_message(loop.failed);
        FUZZ_CHECK(message.rfind("ERROR: ", 0) == 0 && message.back() == '\n', message);
    }
    std::string fault = quillet::check::image_fault(image, loop.end == LoopEnd::input_over);
    FUZZ_CHECK(fault.empty(), fault);
    return 0;
}
