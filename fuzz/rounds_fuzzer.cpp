// A whole source converted over rounds of a few dozen bytes on two worker
// threads, and on one thread by the line loop: the same records in the same
// order and in the same pieces, the same end, the same message for the same
// line. The first byte chooses the size of a round, so that the cuts fall
// everywhere.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "line_conversion/line_framing.h"
#include "line_conversion/source_lines.h"
#include "platform/text_reader.h"
#include "quillet/conversion_rounds.h"

namespace {

struct Converted {
    quillet::LoopEnd end = quillet::LoopEnd::input_over;
    std::string records;
    std::vector<std::size_t> pieces;  // the size of each piece the output took
    std::string message;
    std::uint64_t record_count = 0;
    std::uint64_t unnumbered = 0;

    bool operator()(std::span<const std::uint8_t> r) {
        records.append(r.begin(), r.end());
        pieces.push_back(r.size());
        return true;
    }
    void ended(const quillet::LoopResult& loop) {
        end = loop.end;
        if (end == quillet::LoopEnd::line_error) message = quillet::line_error_message(loop.failed);
        record_count = loop.records;
        unnumbered = loop.unnumbered;
    }
};

Converted on_one_thread(std::span<const std::uint8_t> source) {
    auto reader = std::make_unique<quillet::platform::TextReader>();
    reader->attach(source);
    auto line = std::make_unique<quillet::LineState>();
    Converted c;
    c.ended(quillet::convert_lines(*reader, *line, quillet::records_to(std::ref(c))));
    return c;
}

Converted in_rounds(std::span<const std::uint8_t> source, std::size_t round_bytes) {
    auto reader = std::make_unique<quillet::platform::TextReader>();
    reader->attach(source);
    auto line = std::make_unique<quillet::LineState>();
    Converted c;
    c.ended(quillet::convert_in_rounds(*reader, *line, std::ref(c), {round_bytes, 2}));
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::size_t round_bytes = 16 + data[0];
    std::span<const std::uint8_t> source(data + 1, size - 1);
    Converted one = on_one_thread(source);
    Converted rounds = in_rounds(source, round_bytes);
    FUZZ_CHECK(rounds.end == one.end, "another end");
    FUZZ_CHECK(rounds.records == one.records, "other records");
    FUZZ_CHECK(rounds.pieces == one.pieces, "the records in other pieces");
    FUZZ_CHECK(rounds.message == one.message, rounds.message + " instead of " + one.message);
    FUZZ_CHECK(rounds.record_count == one.record_count && rounds.unnumbered == one.unnumbered,
               "other counts");
    return 0;
}
