// The tests' own reference finder, which reads records: on single lines
// converted by quillet, which references it finds in the body; and the
// records it maps for a renumbering.
#include "reference/image_references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_conversion/line_framing.h"

namespace quillet::oracle {
namespace {

// The body of the record that line 10 with `statement` converts to.
std::vector<std::uint8_t> body_of(const std::string& statement) {
    LineState st;
    LineResult r = convert_line(st, "10 " + statement + "\n");
    EXPECT_EQ(r.outcome, LineOutcome::record) << statement;
    // A failed EXPECT_EQ does not leave the function, so a short record must be turned away here.
    // Two bytes of line number, one of length and the terminator make four even with no body; with
    // fewer, the two offsets would cross.
    if (r.record.size() < 4) return {};
    return {r.record.begin() + 3, r.record.end() - 1};
}

// Each reference as its bytes in the body and the line it names: "1\t00 100".
std::vector<std::string> references_of(const std::string& statement) {
    std::vector<std::uint8_t> body = body_of(statement);
    std::vector<std::string> found;
    for (const BodyReference& ref : references_in_body(body)) {
        // The range is half open and counts from the start of the body, not of the record. The
        // bytes are shown as they stand, tabs included.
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

// The finder itself has to pass over tabs, since the record can hold them. Tabs around a number
// stay outside its range, as with 20 and 30 here; one between digits lies inside it, so 100 then
// spans four bytes.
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

TEST(ImageReferences, ErlComparedOnEitherSide) {
    const std::vector<std::string> both = {"100 100", "1 1"};
    // The last form has a tab between its two characters and must still be read as one comparison.
    for (const char* op : {"=", "<>", "><", "<", ">", "<=", "=<", ">=", "=>", "<\t>"}) {
        for (const std::string& comparison :
             {std::string("ERL") + op + "100", std::string("100") + op + "ERL"}) {
            std::string statement = "IF " + comparison + " THEN 1";
            EXPECT_EQ(references_of(statement), both) << statement;
        }
    }
}

// What stands left of the number decides whether ERL is compared with it alone: after a comma or
// an opening parenthesis it is, after X+ it is only part of a sum. In ERL=100=ERL the 100 counts
// for neither side, which leaves the THEN line. With only tabs before the comparison there is no
// digit, and a search to the left has to stop at the start of the body.
TEST(ImageReferences, NumberLeftOfErl) {
    const Case cases[] = {
        {"IF 1 00\t=ERL", {"100 100"}},
        {"IF 1\t00=ERL", {"1\t00 100"}},
        {"100=ERL", {"100 100"}},
        {"A=1:100=ERL", {"100 100"}},
        {"A=(100=ERL)*2", {"100 100"}},
        {"F=100=ERL", {"100 100"}},
        {"IF A AND 100<>ERL GOTO 5", {"100 100", "5 5"}},
        {"B=ERL=1,2=ERL", {"1 1", "2 2"}},
        {"PRINT ERL\t5=ERL", {"5 5"}},
        {"IF X+100=ERL THEN 1", {"1 1"}},
        {"IF A100=ERL", {}},
        {"IF A(100)=ERL", {}},
        {"IF 1.5=ERL", {}},
        {"A$=\"X\"100=ERL", {}},
        {"PRINT 100;ERL", {}},
        {"IF 100==ERL", {}},
        {"IF ERL=100=ERL THEN 1", {"1 1"}},
        {"GOTO 100=ERL", {}},
        {"DATA 100=ERL", {}},
        {"\t=ERL", {}},
        {"\t\t<>ERL", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(references_of(c.statement), c.references) << c.statement;
}

// Records of lines 10 to 50, each with a GOTO to the next (the last to 10).
std::vector<Record> chain() {
    std::vector<Record> records;
    for (unsigned line = 10; line <= 50; line += 10) {
        LineState st;
        // The remainder closes the chain: 40 gives 40 + 10 = 50, but 50 gives 0 + 10 = 10.
        std::string text = std::to_string(line) + " GOTO " + std::to_string(line % 50 + 10) + "\n";
        LineResult r = convert_line(st, text);
        records.emplace_back(r.record.begin(), r.record.end());
    }
    return records;
}

// Each record as "line:body".
std::vector<std::string> listed(const std::vector<Record>& records) {
    std::vector<std::string> text;
    for (const Record& r : records) {
        std::string body(r.begin() + 5, r.end() - 1);  // past GOTO's code
        // The line number is stored high byte first: 300 is held as 1 and 44, and 1 * 256 + 44
        // gives it back.
        text.push_back(std::to_string(r[0] * 256u + r[1]) + ":" + body);
    }
    return text;
}

TEST(ImageReferences, MappedRecordsOfARange) {
    struct RangeCase {
        Renumbering how;
        std::vector<std::string> records;
    } cases[] = {
        {{100, 100, 0, 0}, {"100:200", "200:300", "300:400", "400:500", "500:100"}},
        {{21, 2, 20, 30}, {"10:21", "21:23", "23:40", "40:50", "50:10"}},
        {{1, 1, 0, 25}, {"1:2", "2:30", "30:40", "40:50", "50:1"}},
        {{45, 1, 50, 0}, {"10:20", "20:30", "30:40", "40:45", "45:10"}},
    };
    for (const RangeCase& c : cases) {
        EXPECT_EQ(listed(mapped_records(chain(), c.how)), c.records)
            << c.how.start << " " << c.how.step << " " << c.how.from << " " << c.how.to;
    }
}

}  // namespace
}  // namespace quillet::oracle
