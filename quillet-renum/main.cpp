// quillet-renum: renumbers a PC-1500 BASIC program text and every line
// reference in it, or checks that every reference leads somewhere.
#include <memory>

#include "quillet-renum/driver.h"

int main(int argc, char** argv) {
    // The run state holds the line buffers and the table of new numbers:
    // too much for the stack of every system.
    auto state = std::make_unique<quillet::renum::RenumState>(argc, argv);
    return static_cast<int>(quillet::renum::run(*state));
}
