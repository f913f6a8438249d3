// quillet: converts a PC-1500 BASIC program from text into the tokenized
// image the pocket computer loads.
#include "quillet/driver.h"

int main(int argc, char** argv) {
    quillet::RunState state(argc, argv);
    return static_cast<int>(quillet::run(state));
}
