// What every fuzz target uses to report a broken rule: the rule, where it is
// checked, and an abort, which libFuzzer records as a crash with the input
// that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(condition, detail)                                                             \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            std::fprintf(stderr, "%s:%d: broken rule: %s (%s)\n", __FILE__, __LINE__, #condition, \
                         std::string(detail).c_str());                                            \
            std::abort();                                                                         \
        }                                                                                         \
    } while (0)
