// Writes a libFuzzer dictionary from the keyword table, so the fuzz targets
// try every keyword without anyone typing the table a second time.
//   make_dictionary names FILE  -> one entry per keyword: "PRINT"
//   make_dictionary codes FILE  -> one entry per token code: "\xF0\x97"
#include <cstdio>
#include <cstring>

#include "tools/keywords.h"

int main(int argc, char** argv) {
    bool codes = argc == 3 && std::strcmp(argv[1], "codes") == 0;
    if (argc != 3 || (!codes && std::strcmp(argv[1], "names") != 0)) {
        std::fprintf(stderr, "usage: make_dictionary names|codes FILE\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[2], "w");
    if (out == nullptr) return 1;
    for (const quillet::Keyword& k : quillet::keyword_table) {
        // Keywords are letters with at most a final $ or #: nothing to escape.
        if (codes) {
            std::fprintf(out, "\"\\x%02X\\x%02X\"\n", k.code >> 8, k.code & 0xFF);
        } else {
            std::fprintf(out, "\"%.*s\"\n", static_cast<int>(k.name.size()), k.name.data());
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
