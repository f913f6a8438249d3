// Any bytes as a source: when quillet converts it completely, quillet-list
// lists every record, and converting each listed line again must give the
// very same record, from a line of at most 255 characters that a source file
// can hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "line_conversion/source_lines.h"
#include "listing/listing.h"
#include "platform/text_reader.h"

namespace {

std::string hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    char pair[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", b);
        text += pair;
    }
    return text;
}

// Converts the listed line as the next line of a source whose highest number
// so far is `previous`, and compares the record with the one it came from.
void check_listed(const std::string& text, std::span<const std::uint8_t> record,
                  unsigned previous) {
    FUZZ_CHECK(text.size() <= 255, "listed line of " + std::to_string(text.size()) + " characters");
    for (char c : text)
        FUZZ_CHECK(c != '\n' && c != '\r' && c != '\0' && c != '\x1A', "a line end in: " + text);
    auto again = std::make_unique<quillet::LineState>();
    again->max_zeilennr = static_cast<std::uint16_t>(previous);
    // A read takes at most 255 characters, the line feed included when it
    // fits; the record is the same either way.
    quillet::LineResult r = quillet::convert_line(*again, text);
    FUZZ_CHECK(r.outcome == quillet::LineOutcome::record, "listed line refused: " + text);
    FUZZ_CHECK(std::vector<std::uint8_t>(r.record.begin(), r.record.end()) ==
                   std::vector<std::uint8_t>(record.begin(), record.end()),
               text + "\n  was " + hex(record) + "\n  now " + hex(r.record));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto reader = std::make_unique<quillet::platform::TextReader>();
    reader->attach(std::span(data, size));
    auto line = std::make_unique<quillet::LineState>();
    std::vector<std::vector<std::uint8_t>> records;
    quillet::LoopResult loop = quillet::convert_lines(
        *reader, *line, quillet::records_to([&](std::span<const std::uint8_t> record) {
            records.emplace_back(record.begin(), record.end());
            return true;
        }));
    if (loop.end != quillet::LoopEnd::input_over) return 0;

    unsigned previous = 0;
    auto lister = std::make_unique<quillet::listing::Lister>();
    for (const std::vector<std::uint8_t>& record : records) {
        quillet::listing::ListedLine listed = lister->list(record);
        FUZZ_CHECK(listed.converts_back(), "the lister gave up on " + hex(record));
        check_listed(std::string(listed.text), record, previous);
        previous = record[0] * 256u + record[1];
    }
    return 0;
}
