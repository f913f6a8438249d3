// quillet-lsp: a language server for PC-1500 BASIC program text, which shows
// in the editor each line as quillet will read it.
#include <memory>

#include "quillet-lsp/driver.h"

int main(int argc, char** argv) {
    auto state = std::make_unique<quillet::lsp::LspState>(argc, argv);
    return static_cast<int>(quillet::lsp::run(*state));
}
