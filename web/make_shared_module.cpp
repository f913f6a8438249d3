// Writes the JavaScript module of what the page's scripts share with
// quillet's C++: the parts of a result, the number that stands for none,
// the UTF-8 byte-order mark, the analysis's severities and kinds of token, the programs' exit
// statuses and the renumberer's options. Built with the page and run when it is built, so that the
// scripts never type a number or a name of the C++ again and a reordered enum reorders the module
// with it.
//   make_shared_module FILE
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/document.h"
#include "line_conversion/source_text.h"
#include "quillet-list/exit_status.h"
#include "quillet-renum/exit_status.h"
#include "quillet/exit_status.h"
#include "web/page_interface.h"

namespace {

using quillet::analysis::Severity;
using quillet::analysis::TokenKind;
using quillet::page::Part;

// The JavaScript name of each value; empty for a number that is no value.
// Each switch names every value, or the build fails.
std::string_view name_of(Part part) {
    switch (part) {
        case Part::messages:
            return "messages";
        case Part::name:
            return "name";
        case Part::bytes:
            return "bytes";
        case Part::outcome:
            return "outcome";
    }
    return {};
}

std::string_view name_of(Severity severity) {
    switch (severity) {
        case Severity::error:
            return "error";
        case Severity::warning:
            return "warning";
        case Severity::information:
            return "information";
    }
    return {};
}

std::string_view name_of(TokenKind kind) {
    switch (kind) {
        case TokenKind::keyword:
            return "keyword";
        case TokenKind::line_number:
            return "line-number";
        case TokenKind::number:
            return "number";
        case TokenKind::string:
            return "string";
        case TokenKind::comment:
            return "comment";
        case TokenKind::variable:
            return "variable";
    }
    return {};
}

std::string_view name_of(quillet::ExitStatus status) {
    switch (status) {
        case quillet::ExitStatus::done:
            return "done";
        case quillet::ExitStatus::other_model:
            return "otherModel";
        case quillet::ExitStatus::not_found:
            return "notFound";
        case quillet::ExitStatus::file_error:
            return "fileError";
        case quillet::ExitStatus::line_error:
            return "lineError";
    }
    return {};
}

std::string_view name_of(quillet::list::ExitStatus status) {
    switch (status) {
        case quillet::list::ExitStatus::sound:
            return "sound";
        case quillet::list::ExitStatus::damaged:
            return "damaged";
        case quillet::list::ExitStatus::trouble:
            return "trouble";
    }
    return {};
}

std::string_view name_of(quillet::renum::ExitStatus status) {
    switch (status) {
        case quillet::renum::ExitStatus::done:
            return "done";
        case quillet::renum::ExitStatus::refused:
            return "refused";
        case quillet::renum::ExitStatus::trouble:
            return "trouble";
    }
    return {};
}

// Every value of an enum with a name, with its number: the numbers of an
// exit status reach 255.
template <typename Enum>
std::vector<std::pair<int, std::string_view>> values_of() {
    std::vector<std::pair<int, std::string_view>> values;
    for (int value = 0; value <= 255; ++value) {
        std::string_view name = name_of(static_cast<Enum>(value));
        if (!name.empty()) values.emplace_back(value, name);
    }
    return values;
}

std::string quoted(std::string_view text) {
    std::string js = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\') js += '\\';
        js += c;
    }
    return js + "'";
}

class Module {
  public:
    explicit Module(std::FILE* out) : out_(out) {}

    // An enum whose values are 0, 1, 2 ...: its names by number.
    template <typename Enum>
    bool names(const char* name) {
        std::string list;
        int expected = 0;
        for (const auto& [value, text] : values_of<Enum>()) {
            if (value != expected++) return false;
            list += (list.empty() ? "" : ", ") + quoted(text);
        }
        std::fprintf(out_, "export const %s = [%s];\n", name, list.c_str());
        return true;
    }

    // An enum: its numbers by name.
    template <typename Enum>
    void numbers(const char* name) {
        std::string list;
        for (const auto& [value, text] : values_of<Enum>())
            list += (list.empty() ? "" : ", ") + std::string(text) + ": " + std::to_string(value);
        std::fprintf(out_, "export const %s = {%s};\n", name, list.c_str());
    }

    void number(const char* name, unsigned long long value) {
        std::fprintf(out_, "export const %s = %llu;\n", name, value);
    }

    void bytes(const char* name, std::string_view bytes) {
        std::string list;
        for (char c : bytes)
            list += (list.empty() ? "" : ", ") + std::to_string(static_cast<unsigned char>(c));
        std::fprintf(out_, "export const %s = [%s];\n", name, list.c_str());
    }

    void renum_options() {
        std::fprintf(out_, "export const renumOptions = [\n");
        for (const quillet::page::RenumOptionText& option : quillet::page::renum_options) {
            std::fprintf(out_, "    {name: %s, label: %s, placeholder: %s},\n",
                         quoted(option.name).c_str(), quoted(option.label).c_str(),
                         quoted(option.placeholder).c_str());
        }
        std::fprintf(out_, "];\n");
    }

  private:
    std::FILE* out_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_shared_module FILE\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) return 1;
    std::fprintf(out,
                 "// What the page's scripts share with quillet's C++, written by\n"
                 "// make_shared_module when the page is built: edit the C++, not this.\n");
    Module module(out);
    module.numbers<Part>("parts");
    module.number("noNumber", quillet::page::no_number);
    module.bytes("byteOrderMark", quillet::utf8_byte_order_mark);
    bool dense = module.names<Severity>("severities") && module.names<TokenKind>("tokenKinds");
    module.numbers<quillet::ExitStatus>("convertStatus");
    module.numbers<quillet::list::ExitStatus>("listStatus");
    module.numbers<quillet::renum::ExitStatus>("renumStatus");
    module.renum_options();
    if (!dense)
        std::fprintf(stderr, "make_shared_module: a kind is no longer numbered from 0 up\n");
    return std::fclose(out) == 0 && dense ? 0 : 1;
}
