// Any bytes as a source for quillet-renum, through the program's own phases:
// its command line, its reading of a file and its writing to a stream, held
// to the rules of renumbering_checks.h.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/renumbering_checks.h"
#include "quillet-renum/driver.h"

namespace {

// One file the renumberer reads, made once and written anew for each input.
const std::string& source_path() {
    // The lambda runs on the first call alone. mkstemp replaces the six X in place, so the name
    // must be writable, and later calls return the same path.
    static const std::string path = [] {
        std::string name = "/tmp/quillet-renum-fuzz-XXXXXX";
        int fd = ::mkstemp(name.data());
        FUZZ_CHECK(fd >= 0, "cannot make the source file");
        ::close(fd);
        return name;
    }();
    return path;
}

// Mode "wb" empties the file first, so a short source keeps no tail of a longer one before it.
void write_file(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr, "cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The stream was just written: it must be flushed and rewound before reading, or the read would
// start at its end.
std::string contents(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string bytes;
    char block[4096];
    while (std::size_t n = std::fread(block, 1, sizeof block, file)) bytes.append(block, n);
    return bytes;
}

quillet::fuzz::Renumbered run_renum(const std::string& source,
                                    const quillet::oracle::Renumbering& how) {
    std::vector<std::string> options = {"--start", std::to_string(how.start), "--step",
                                        std::to_string(how.step)};
    // A bound of 0 means the option is left out: from 0 and to 1000 pass only --to 1000.
    if (how.from != 0) options.insert(options.end(), {"--from", std::to_string(how.from)});
    if (how.to != 0) options.insert(options.end(), {"--to", std::to_string(how.to)});
    write_file(source_path(), source);
    // These pointers borrow from options and the static path, so options must not change from here
    // on.
    std::vector<const char*> argv = {"quillet-renum"};
    for (const std::string& o : options) argv.push_back(o.c_str());
    argv.push_back(source_path().c_str());
    auto st =
        std::make_unique<quillet::renum::RenumState>(static_cast<int>(argv.size()), argv.data());
    st->out = std::tmpfile();
    st->err = std::tmpfile();
    FUZZ_CHECK(st->out != nullptr && st->err != nullptr, "no scratch streams");
    // Braced initialisers are evaluated left to right, so the run has finished writing before
    // either stream is read back.
    quillet::fuzz::Renumbered run{static_cast<int>(quillet::renum::run(*st)), contents(st->out),
                                  contents(st->err)};
    // Closing a tmpfile stream also deletes its file, so repeated inputs leave none behind.
    std::fclose(st->out);
    std::fclose(st->err);
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A successful renumbering may be run again on its own output, which then overwrites the same
    // source file.
    quillet::fuzz::check_renumbering(data, size, run_renum);
    return 0;
}
