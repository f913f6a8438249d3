// Any bytes as a source for quillet-renum, with options taken from the
// first byte: the renumberer must refuse exactly what quillet refuses (and
// otherwise only new numbers that do not fit); when it renumbers, quillet
// must convert its result to the image of the original with every line
// number and reference mapped, as the tests' own reference finder works it
// out from the image, and a second run with the same options must change
// nothing (unless a reference to a missing line names a number that a line
// got, which the second run then finds).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "line_conversion/source_lines.h"
#include "platform/text_reader.h"
#include "quillet-renum/driver.h"
#include "reference/image_references.h"

namespace {

// One file the renumberer reads, made once and written anew for each input.
const std::string& source_path() {
    static const std::string path = [] {
        std::string name = "/tmp/quillet-renum-fuzz-XXXXXX";
        int fd = ::mkstemp(name.data());
        FUZZ_CHECK(fd >= 0, "cannot make the source file");
        ::close(fd);
        return name;
    }();
    return path;
}

void write_file(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr, "cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

std::string contents(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string bytes;
    char block[4096];
    while (std::size_t n = std::fread(block, 1, sizeof block, file)) bytes.append(block, n);
    return bytes;
}

// The records quillet makes of `source`, or false when it refuses it.
bool convert(const std::string& source, std::vector<quillet::oracle::Record>& records) {
    auto reader = std::make_unique<quillet::platform::TextReader>();
    reader->attach(std::span(reinterpret_cast<const std::uint8_t*>(source.data()), source.size()));
    records.clear();
    if (reader->starts_as_utf16()) return false;
    auto line = std::make_unique<quillet::LineState>();
    quillet::LoopResult loop = quillet::convert_lines(
        *reader, *line, quillet::records_to([&](std::span<const std::uint8_t> record) {
            records.emplace_back(record.begin(), record.end());
            return true;
        }));
    return loop.end == quillet::LoopEnd::input_over;
}

struct Run {
    int status;
    std::string out;
    std::string err;
};

Run renumber(const std::string& source, const std::vector<std::string>& options) {
    write_file(source_path(), source);
    std::vector<const char*> argv = {"quillet-renum"};
    for (const std::string& o : options) argv.push_back(o.c_str());
    argv.push_back(source_path().c_str());
    auto st =
        std::make_unique<quillet::renum::RenumState>(static_cast<int>(argv.size()), argv.data());
    st->out = std::tmpfile();
    st->err = std::tmpfile();
    FUZZ_CHECK(st->out != nullptr && st->err != nullptr, "no scratch streams");
    Run run{static_cast<int>(quillet::renum::run(*st)), contents(st->out), contents(st->err)};
    std::fclose(st->out);
    std::fclose(st->err);
    return run;
}

std::string hex(const std::vector<quillet::oracle::Record>& records) {
    std::string text;
    char pair[4];
    for (const auto& r : records) {
        for (std::uint8_t b : r) {
            std::snprintf(pair, sizeof pair, "%02X ", b);
            text += pair;
        }
        text += "\n";
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Each choice with --to numbers its part from --from, or from the first
    // line, upwards, so that a second run with it finds the same lines.
    static const quillet::oracle::Renumbering choices[] = {
        {10, 10, 0},   {1, 1, 0},          {1000, 7, 0},    {65000, 100, 0}, {300, 5, 100},
        {5, 60000, 0}, {100, 1, 100, 300}, {1, 1, 0, 1000}, {2, 3, 0, 20}};
    quillet::oracle::Renumbering how = choices[data[0] % std::size(choices)];
    // Some sources come behind a byte-order mark, which must stay in front.
    bool marked = data[0] / std::size(choices) % 2 == 1;
    // Bytes that an image would read as the first of a token code are kept
    // out of the source: outside a string the reference finder of the
    // tests, which reads images, could not tell them from a keyword.
    std::string source = marked ? "\xEF\xBB\xBF" : "";
    for (std::size_t k = 1; k < size; ++k)
        source += static_cast<char>(data[k] >= 0xE6 ? data[k] & 0x7F : data[k]);
    std::vector<std::string> options = {"--start", std::to_string(how.start), "--step",
                                        std::to_string(how.step)};
    if (how.from != 0) options.insert(options.end(), {"--from", std::to_string(how.from)});
    if (how.to != 0) options.insert(options.end(), {"--to", std::to_string(how.to)});

    std::vector<quillet::oracle::Record> original;
    bool converts = convert(source, original);
    Run run = renumber(source, options);
    if (!converts) {
        FUZZ_CHECK(run.status == 1 && run.out.empty(), "quillet refuses it, quillet-renum gave " +
                                                           std::to_string(run.status) + ": " +
                                                           run.err);
        return 0;
    }
    if (run.status == 1) {
        FUZZ_CHECK(run.out.empty() && (run.err.find(" would ") != std::string::npos ||
                                       run.err.find("keeps its number") != std::string::npos),
                   "quillet converts it, quillet-renum refused: " + run.err);
        return 0;
    }
    FUZZ_CHECK(run.status == 0, "status " + std::to_string(run.status) + ": " + run.err);
    FUZZ_CHECK(!marked || run.out.rfind("\xEF\xBB\xBF", 0) == 0, "the byte-order mark is gone");
    std::vector<quillet::oracle::Record> renumbered;
    FUZZ_CHECK(convert(run.out, renumbered), "quillet refuses the renumbered text");
    std::vector<quillet::oracle::Record> mapped = quillet::oracle::mapped_records(original, how);
    FUZZ_CHECK(renumbered == mapped, "renumbered\n" + hex(renumbered) + "mapped\n" + hex(mapped));
    if (quillet::oracle::missing_line_gets_found(original, how)) return 0;
    Run again = renumber(run.out, options);
    FUZZ_CHECK(again.status == 0 && again.out == run.out, "a second run changed the text");
    return 0;
}
