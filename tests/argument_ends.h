// Writing a joined command line in a test: '|' for the end of an argument.
#pragma once

#include <string>

#include "quillet/command_line.h"

namespace quillet::test {

/// "PROG|OUT|" -> the joined command line of the arguments PROG and OUT.
inline std::string argument_ends(std::string text) {
    for (char& c : text) {
        if (c == '|') c = argument_end;
    }
    return text;
}

}  // namespace quillet::test
