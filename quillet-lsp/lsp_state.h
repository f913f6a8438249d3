// The state of one run of quillet-lsp, from the command line to the exit.
// main owns it and hands it to each phase in turn.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/document.h"
#include "platform/buffered_output.h"
#include "quillet-lsp/exit_status.h"
#include "quillet-lsp/positions.h"

namespace quillet::lsp {

enum class Mode { serve, check, help, version };

/// An open document: its text as analysed, and the version the editor gave it.
struct OpenDocument {
    std::unique_ptr<analysis::Document> document;
    long long version = 0;
    // Which text of the session it holds, a number no other text had: an
    // action offered on another is refused when it is resolved.
    std::uint64_t text = 0;
    // Changed since its diagnostics were last published: they are published
    // once no further message is waiting, so that changes that came
    // together are judged and sent once.
    bool diagnostics_owed = false;
};

struct LspState {
    LspState(int argc_, const char* const* argv_) : argc(argc_), argv(argv_) {}

    int argc;
    const char* const* argv;
    std::FILE* in = stdin;                 // the editor's messages
    platform::BufferedOutput out{stdout};  // the server's messages, or --check's findings
    std::FILE* err = stderr;               // what went wrong

    // The command line.
    Mode mode = Mode::serve;
    std::vector<std::string> files;  // --check

    // The session with the editor.
    bool initialized = false;
    bool shut_down = false;
    Encoding encoding = Encoding::utf16;
    bool disabled_actions = false;  // the editor shows code actions that cannot be done
    bool resolves_edits = false;    // the editor asks for an action's edits once it is chosen
    std::uint64_t texts = 0;        // the texts the documents have held, each change a new one
    std::map<std::string, OpenDocument> documents;  // by URI
};

}  // namespace quillet::lsp
