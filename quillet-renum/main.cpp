// quillet-renum: renumbers a PC-1500 BASIC program text and every line
// reference in it, or checks that every reference leads somewhere.
#include "quillet-renum/driver.h"

int main(int argc, char** argv) {
    quillet::renum::RenumState state(argc, argv);
    return static_cast<int>(quillet::renum::run(state));
}
