// quillet-list: reads a PC-1500 program image back as BASIC text, or shows
// it as an annotated table, and checks it on the way.
#include "quillet-list/driver.h"

int main(int argc, char** argv) {
    quillet::list::ListState state(argc, argv);
    return static_cast<int>(quillet::list::run(state));
}
