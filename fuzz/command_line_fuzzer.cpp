// Arbitrary argument lists through the switches and the derivation of the
// file names. No list may crash the converter, and each rule of the name
// derivation leaves a dot in the last part of both names, so the extension
// rules always hold.
// A name may hold blanks, but never the end of an argument, and never
// whitespace at either end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "quillet/command_line.h"
#include "quillet/file_names.h"

namespace {

// The messages go nowhere or into the null device, to run both ways of saying them.
std::FILE* message_sink() {
    static std::FILE* sink = std::fopen("/dev/null", "w");
    return sink;
}

bool trimmed_and_whole(const std::string& name) {
    if (name.find(quillet::argument_end) != std::string::npos) return false;
    return name.empty() ||
           (!quillet::is_whitespace(name.front()) && !quillet::is_whitespace(name.back()));
}

}  // namespace

// The input is the argument list, the arguments separated by zero bytes; the
// first byte chooses quiet or not before the switches are looked at.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> args{"C:\\TOOLS\\QUILLET.EXE"};
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\0', start);
        if (end == std::string::npos) end = text.size();
        args.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (text.empty()) args.pop_back();
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);

    quillet::RunState st(static_cast<int>(args.size()), argv.data());
    st.dest = (data[0] & 1) != 0 ? message_sink() : nullptr;
    quillet::read_command_line(st);
    quillet::derive_file_names(st);
    for (const std::string* name : {&st.wasein, &st.wasaus})
        FUZZ_CHECK(quillet::last_path_part(*name).find('.') != std::string_view::npos, *name);
    FUZZ_CHECK(trimmed_and_whole(st.wasein) && trimmed_and_whole(st.wasaus), "name not trimmed");
    for (char c : st.wasein + st.wasaus) FUZZ_CHECK(c < 'a' || c > 'z', "lower case in a name");
    quillet::ExitStatus status = quillet::check_target_model(st);
    FUZZ_CHECK(status == (st.pc_type == 1500 ? quillet::ExitStatus::done
                                             : quillet::ExitStatus::other_model),
               "model check");
    return 0;
}
