// Sources no one means to convert: binary files, huge files without a line
// end, the largest program the machine holds. Each run must end with a
// defined status and its messages, and leave an image in which every record
// keeps the image's rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <span>
#include <sstream>
#include <string>

#include "e2e/run_binary.h"
#include "image_check.h"

namespace quillet::e2e {
namespace {

std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string file_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Random bytes, all but Ctrl-Z, which would end the source there and hide the rest.
std::string random_bytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(rng() & 0xFF);
        if (c == '\x1A') c = '\x1B';
    }
    return bytes;
}

// Lines with rising numbers and random bytes after them: every line that
// gets through the number checks becomes a record of random bytes. The line
// ends are left to chance, so some lines are too long.
std::string numbered_garbage(unsigned lines, unsigned seed) {
    std::mt19937 rng(seed);
    std::string source;
    for (unsigned n = 1; n <= lines; ++n) {
        source += std::to_string(n) + " ";
        source += random_bytes(rng() % 200, rng()) + "\n";
    }
    return source;
}

// A source no one can convert gets a status and messages that say what
// happened, and whatever image it leaves is made of well-formed records.
TEST(Garbage, EndsWithADefinedStatusAndWellFormedRecords) {
    struct Case {
        const char* name;
        std::string source;
    } cases[] = {
        {"a copy of the converter", file_bytes(converter().path())},
        {"random bytes", random_bytes(1 << 20, 1)},
        {"numbered lines of random bytes", numbered_garbage(3000, 2)},
    };
    for (const Case& c : cases) {
        ASSERT_GT(c.source.size(), 1000u) << c.name;
        TempDir dir;
        dir.write("PROG.BAS", c.source);
        Outcome run = run_converter({"prog"}, dir.path());
        std::string opened = echo_line("PROG ") + opened_lines(c.source.size());
        ASSERT_EQ(run.err.substr(0, opened.size()), opened) << c.name;
        std::string rest = run.err.substr(opened.size());
        if (run.status == 0) {
            EXPECT_EQ(rest, written_line("PROG.IMG")) << c.name;
        } else {
            EXPECT_EQ(run.status, 255) << c.name;
            EXPECT_EQ(rest.rfind("ERROR: ", 0), 0u) << c.name << ": " << rest;
            EXPECT_EQ(rest.find("Datei: "), std::string::npos) << c.name;
        }
        std::string image = dir.read("PROG.IMG");
        EXPECT_EQ(check::image_fault(bytes_of(image), run.status == 0), "") << c.name;
    }
}

TEST(Garbage, RandomBodiesBecomeRecords) {
    // Lines short enough that every one fits, and without a zero byte, which
    // refuses a line: all of them must come through.
    std::mt19937 rng(3);
    std::string source;
    for (unsigned n = 1; n <= 2000; ++n) {
        std::string body = random_bytes(rng() % 120, rng());
        for (char& c : body) {
            if (c == '\n' || c == '\r' || c == '\0') c = '#';
        }
        source += std::to_string(n) + " " + body + "\n";
    }
    TempDir dir;
    dir.write("PROG.BAS", source);
    Outcome run = run_converter({"prog"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    std::string image = dir.read("PROG.IMG");
    EXPECT_EQ(check::image_fault(bytes_of(image), true), "");
    // The last record is line 2000.
    std::size_t records = 0, at = 0;
    for (; static_cast<unsigned char>(image[at]) != 0xFF; ++records)
        at += static_cast<unsigned char>(image[at + 2]) + 3u;
    EXPECT_EQ(records, 2000u);
}

// Ten megabytes and not one line end: the first read of 255 characters shows
// that the line goes on. A line number in front refuses it at once; without
// one the line is read on for a zero byte, which makes it padding to skip.
TEST(HugeSource, WithoutALineEnd) {
    constexpr std::size_t ten_mb = 10 * 1024 * 1024;
    struct Case {
        const char* name;
        std::string source;
        int status;
        const char* message;
        const char* image;
    } cases[] = {
        {"letters", std::string(ten_mb, 'A'), 255,
         "ERROR: line after Linenumber:, 0 longer than 255 characters\n", ""},
        {"digits", std::string(ten_mb, '1'), 255,
         "ERROR: line after Linenumber:, 0 longer than 255 characters\n", ""},
        {"zero bytes", std::string(ten_mb, '\0'), 0, "Datei: PROG.IMG geschrieben \n", "FF"},
        {"zero bytes after a good line", "10 A\n" + std::string(ten_mb, '\0'), 0,
         "Datei: PROG.IMG geschrieben \n", "00 0A 02 41 0D FF"},
        {"letters, then a zero byte", std::string(ten_mb, 'B') + '\0', 0,
         "Datei: PROG.IMG geschrieben \n", "FF"},
        {"numbered, then zero bytes", "10" + std::string(ten_mb, '\0'), 255,
         "ERROR: line after Linenumber:, 0 longer than 255 characters\n", ""},
        {"after a good line", "10 A\n" + std::string(ten_mb, 'B'), 255,
         "ERROR: line after Linenumber:, 10 longer than 255 characters\n", "00 0A 02 41 0D"},
        {"ended by ctrl z", "10 A\x1A" + std::string(ten_mb, 'B'), 0,
         "Datei: PROG.IMG geschrieben \n", "00 0A 02 41 0D FF"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("PROG.BAS", c.source);
        Outcome run = run_converter({"prog"}, dir.path());
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.err, echo_line("PROG ") + opened_lines(c.source.size()) + c.message)
            << c.name;
        EXPECT_EQ(to_hex(dir.read("PROG.IMG")), c.image) << c.name;
    }
}

// The record of "N PRINT N": line number, length, PRINT, the digits, 0x0D.
std::string print_record(unsigned n) {
    std::string digits = std::to_string(n);
    std::string record = {static_cast<char>(n / 256), static_cast<char>(n % 256),
                          static_cast<char>(digits.size() + 3), '\xF0', '\x97'};
    return record + digits + '\r';
}

// Every line number the machine allows, each on a line of its own.
TEST(LargestProgram, AllLineNumbersFrom1To65279) {
    std::string source, image;
    for (unsigned n = 1; n <= 65279; ++n) {
        source += std::to_string(n) + " PRINT " + std::to_string(n) + "\r\n";
        image += print_record(n);
    }
    TempDir dir;
    dir.write("PROG.BAS", source);
    Outcome run = run_converter({"prog"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, echo_line("PROG ") + opened_lines(source.size()) + written_line("PROG.IMG"));
    std::string written = dir.read("PROG.IMG");
    EXPECT_EQ(written.size(), image.size() + 1);
    EXPECT_TRUE(written == image + '\xFF') << "the image differs";

    // One line more is one number too high; every record before it is kept.
    dir.write("PROG.BAS", source + "65280 PRINT\r\n");
    run = run_converter({"prog"}, dir.path());
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.err, echo_line("PROG ") + opened_lines(source.size() + 13) +
                           "ERROR: Linenumber:, 65280 higher then 65279, MAX PC 1500 Linenumber\n");
    EXPECT_TRUE(dir.read("PROG.IMG") == image) << "the broken-off image differs";
}

// A fault far into a large program breaks the run off at that line with its
// message, and keeps every record before it, wherever the reading has got
// to by then.
TEST(LargestProgram, AFaultFarInBreaksItOffThere) {
    constexpr unsigned fault_at = 40000;
    std::string before, image, after;
    for (unsigned n = 1; n < fault_at; ++n) {
        before += std::to_string(n) + " PRINT " + std::to_string(n) + "\r\n";
        image += print_record(n);
    }
    for (unsigned n = fault_at + 1; n <= 65279; ++n)
        after += std::to_string(n) + " PRINT " + std::to_string(n) + "\r\n";
    struct Case {
        const char* name;
        std::string line;
        std::string message;
    } cases[] = {
        {"a number not above the one before", "39990 PRINT\r\n",
         "ERROR: next Linenumber NOT higher then MAX Linenumber\nERROR: MAX linenumber:, 39999\n"
         "ERROR: Newlinenumber:, 39990\n"},
        {"a zero byte", std::string("40000 PRINT \0\r\n", 15),
         "ERROR: Linenumber:, 40000 holds a zero byte\n"},
        {"a line too long", "40000 " + std::string(300, 'A') + "\r\n",
         "ERROR: line after Linenumber:, 39999 longer than 255 characters\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string source = before + c.line + after;
        TempDir dir;
        dir.write("PROG.BAS", source);
        Outcome run = run_converter({"prog"}, dir.path());
        EXPECT_EQ(run.status, 255);
        EXPECT_EQ(run.err, echo_line("PROG ") + opened_lines(source.size()) + c.message);
        EXPECT_TRUE(dir.read("PROG.IMG") == image) << "the broken-off image differs";
    }
}

}  // namespace
}  // namespace quillet::e2e
