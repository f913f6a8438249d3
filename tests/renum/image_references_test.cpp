// The tests' own reference finder, which reads records: on single lines
// converted by quillet, which references it finds in the body; and the
// records it maps for a renumbering.
#include "reference/image_references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillet/line_conversion/line_framing.h"

namespace quillet::oracle {
namespace {

// The body of the record that line 10 with `statement` converts to.
std::vector<std::uint8_t> body_of(const std::string& statement) {
    LineState st;
    LineResult r = convert_line(st, "10 " + statement + "\n");
    EXPECT_EQ(r.outcome, LineOutcome::record) << statement;
    if (r.record.size() < 4) return {};
    return {r.record.begin() + 3, r.record.end() - 1};
}

// Each reference as its bytes in the body and the line it names: "1\t00 100".
std::vector<std::string> references_of(const std::string& statement) {
    std::vector<std::uint8_t> body = body_of(statement);
    std::vector<std::string> found;
    for (const BodyReference& ref : references_in_body(body)) {
        std::string bytes(body.begin() + static_cast<std::ptrdiff_t>(ref.begin),
                          body.begin() + static_cast<std::ptrdiff_t>(ref.end));
        found.push_back(bytes + " " + std::to_string(ref.number));
    }
    return found;
}

struct Case {
    const char* statement;
    std::vector<std::string> references;
};

TEST(ImageReferences, TabIsABlank) {
    const Case cases[] = {
        {"GOTO 100", {"100 100"}},
        {"GOTO\t100", {"100 100"}},
        {"GOTO 20\t:GOSUB\t 30\t", {"20 20", "30 30"}},
        {"GOTO 1\t00", {"1\t00 100"}},
        {"ON X GOTO\t10\t,\t20", {"10 10", "20 20"}},
        {"IF A THEN\t100", {"100 100"}},
        {"IF A THEN\tPRINT 100", {}},
        {"IF ERL\t=\t100\tTHEN 1", {"100 100", "1 1"}},
        {"GOTO\tA", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(references_of(c.statement), c.references) << c.statement;
}

}  // namespace
}  // namespace quillet::oracle
