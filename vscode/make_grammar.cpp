// Writes the extension's TextMate grammar from the keyword table, so that the
// colours an editor shows before the language server answers come from the
// same keywords quillet reads, never from a list typed a second time.
//   quillet_make_grammar FILE
// The language server's semantic tokens replace these colours once it runs;
// the grammar knows no more than line numbers, strings, the keywords and the
// remark after the keyword whose code is rem_code.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/keywords.h"

namespace {

// A keyword as a piece of an Oniguruma pattern in a JSON string: letters, and
// a final $ (a pattern's end of line, so escaped) or #.
std::string pattern_of(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '$') out += "\\\\";
        out += c;
    }
    return out;
}

// Longest first, so that the longest keyword at a place is the one matched.
std::string keyword_alternatives() {
    std::vector<std::string_view> names;
    for (const quillet::Keyword& k : quillet::keyword_table) names.push_back(k.name);
    std::stable_sort(names.begin(), names.end(),
                     [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
    std::string out;
    for (std::string_view name : names) {
        if (!out.empty()) out += '|';
        out += pattern_of(name);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillet_make_grammar FILE\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) return 1;
    std::string rem = pattern_of(quillet::keyword_of(quillet::rem_code)->name);
    std::fprintf(out,
                 "{\n"
                 "  \"name\": \"PC-1500 BASIC\",\n"
                 "  \"scopeName\": \"source.pc1500-basic\",\n"
                 "  \"patterns\": [\n"
                 "    {\"match\": \"^\\\\s*[0-9]+\", \"name\": "
                 "\"constant.numeric.line-number.pc1500-basic\"},\n"
                 "    {\"match\": \"\\\"[^\\\"]*(\\\"|$)\", \"name\": "
                 "\"string.quoted.double.pc1500-basic\"},\n"
                 "    {\"match\": \"(?i)(%s)(.*)$\", \"captures\": {\"1\": {\"name\": "
                 "\"keyword.other.pc1500-basic\"}, \"2\": {\"name\": "
                 "\"comment.line.pc1500-basic\"}}},\n"
                 "    {\"match\": \"(?i)(?:%s)\", \"name\": \"keyword.other.pc1500-basic\"},\n"
                 "    {\"match\": \"[0-9]+(\\\\.[0-9]*)?\", \"name\": "
                 "\"constant.numeric.pc1500-basic\"}\n"
                 "  ]\n"
                 "}\n",
                 rem.c_str(), keyword_alternatives().c_str());
    return std::fclose(out) == 0 ? 0 : 1;
}
