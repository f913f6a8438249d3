// Arbitrary argument lists through the switches and the derivation of the
// file names. No list may crash the converter, and each rule of the name
// derivation leaves a dot in the last part of both names, so the extension
// rules always hold.
// A name may hold blanks, but never the end of an argument, and never
// whitespace at either end. The text and the names as typed are those of
// ein_puffer in their own case: the switches edit both alike. What is left
// holds no "/Q" that ends a word before more text, which would have been the
// quiet switch.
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

bool upper_case_of(const std::string& typed, const std::string& name) {
    std::string upper = typed;
    quillet::upper_case(upper);
    return upper == name;
}

// The text is cut where the switch was, so that it may end in another "/Q"
// that was part of a name (A/Q/Q becomes A/Q); none may end a word inside it.
bool holds_quiet_switch(const std::string& text) {
    for (std::size_t at = text.find("/Q"); at != std::string::npos; at = text.find("/Q", at + 1)) {
        if (at + 2 < text.size() && quillet::is_whitespace(text[at + 2])) return true;
    }
    return false;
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
    FUZZ_CHECK(upper_case_of(st.ein_puffer_typed, st.ein_puffer), "typed copy out of step");
    FUZZ_CHECK(!holds_quiet_switch(st.ein_puffer), "a quiet switch left in the text");
    quillet::derive_file_names(st);
    FUZZ_CHECK(upper_case_of(st.wasein_typed, st.wasein), st.wasein_typed);
    FUZZ_CHECK(upper_case_of(st.wasaus_typed, st.wasaus), st.wasaus_typed);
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
