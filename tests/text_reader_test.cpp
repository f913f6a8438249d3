#include "platform/text_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "scratch_stream.h"

namespace quillet::platform {
namespace {

using namespace std::string_literals;

struct Read {
    std::vector<std::string> lines;
    bool error = false;
};

// Every read of at most `max_chars` characters that a file of `bytes` gives.
Read read_all(const std::string& bytes, std::size_t max_chars = 255) {
    std::FILE* f = test::scratch_stream();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    TextReader reader;
    reader.attach(f);
    Read result;
    char buffer[256];
    for (;;) {
        std::size_t n = 0;
        SourceRead s = reader.read_line(buffer, max_chars, &n);
        if (s == SourceRead::error) result.error = true;
        if (s != SourceRead::line) break;
        EXPECT_EQ(buffer[n], '\0');
        result.lines.emplace_back(buffer, n);
    }
    std::fclose(f);
    return result;
}

struct Place {
    std::string text;
    std::uint64_t offset;
    std::uint64_t bytes;
    bool goes_on;
    bool holds_zero;
    bool in_buffer;  // the text was copied into the buffer given to the read
};

// Every read next_line gives from here on.
std::vector<Place> places_of(TextReader& reader, std::size_t max_chars) {
    std::vector<Place> places;
    char buffer[256];
    SourceLine line;
    while (reader.next_line(buffer, max_chars, line) == SourceRead::line) {
        bool in_buffer = line.text.data() >= buffer && line.text.data() < buffer + sizeof buffer;
        places.push_back({std::string(line.text), line.offset, line.bytes, line.goes_on,
                          line.holds_zero, in_buffer});
    }
    return places;
}

// Every read next_line gives of `bytes`, from a stream or from memory.
std::vector<Place> read_places(const std::string& bytes, bool from_memory,
                               std::size_t max_chars = 255) {
    std::FILE* f = nullptr;
    TextReader reader;
    if (from_memory) {
        reader.attach(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    } else {
        f = test::scratch_stream();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::rewind(f);
        reader.attach(f);
    }
    std::vector<Place> places = places_of(reader, max_chars);
    if (f != nullptr) std::fclose(f);
    return places;
}

// The reads lie end to end over the file, from past a byte-order mark up to
// a Ctrl-Z or the end, and each read's bytes in the file are its text once
// line ends are made line feeds. Each says whether it holds a zero byte, and
// one that goes on lies in the buffer the read was given, where the line
// loop keeps it while it reads on.
void expect_places_fit(const std::string& bytes, const std::vector<Place>& places) {
    std::uint64_t at = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    for (const Place& p : places) {
        ASSERT_EQ(p.offset, at);
        std::string in_file = bytes.substr(p.offset, p.bytes);
        std::size_t cr = in_file.find('\r');
        if (cr != std::string::npos) in_file.replace(cr, in_file.size() - cr, "\n");
        ASSERT_EQ(in_file, p.text) << "at " << p.offset;
        ASSERT_EQ(p.holds_zero, p.text.find('\0') != std::string::npos) << "at " << p.offset;
        ASSERT_TRUE(!p.goes_on || p.in_buffer) << "a read that goes on, at " << p.offset;
        at += p.bytes;
    }
    std::size_t ctrl_z = bytes.find('\x1A', at);
    EXPECT_EQ(at, ctrl_z == std::string::npos ? bytes.size() : ctrl_z);
}

std::vector<std::string> texts_of(const std::vector<Place>& places) {
    std::vector<std::string> texts;
    for (const Place& p : places) texts.push_back(p.text);
    return texts;
}

TEST(TextReader, LineEnds) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"empty file", "", {}},
        {"line feeds", "10 A\n20 B\n", {"10 A\n", "20 B\n"}},
        {"cr lf", "10 A\r\n20 B\r\n", {"10 A\n", "20 B\n"}},
        {"lone cr", "10 A\r20 B\r", {"10 A\n", "20 B\n"}},
        {"cr cr lf", "10\r\r\n", {"10\n", "\n"}},
        {"last line without end", "10 A\n20 B", {"10 A\n", "20 B"}},
        {"ctrl z ends input",
         "10 A\n\x1A"
         "20 B\n",
         {"10 A\n"}},
        {"ctrl z inside a line", "10 A\x1A\n20", {"10 A"}},
        {"cr before ctrl z", "10\r\x1A", {"10\n"}},
        {"zero byte kept", "1\0\n"s, {"1\0\n"s}},
        {"utf-8 byte-order mark passed over",
         "\xEF\xBB\xBF"
         "10 A\n",
         {"10 A\n"}},
        {"byte-order mark alone", "\xEF\xBB\xBF", {}},
        {"byte-order mark before cr lf", "\xEF\xBB\xBF\r\n10", {"\n", "10"}},
        {"byte-order mark before ctrl z",
         "\xEF\xBB\xBF\x1A"
         "10\n",
         {}},
        {"byte-order mark twice",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "1",
         {"\xEF\xBB\xBF"
          "1"}},
        {"byte-order mark later",
         "10 A\n\xEF\xBB\xBF"
         "20\n",
         {"10 A\n",
          "\xEF\xBB\xBF"
          "20\n"}},
        {"part of a mark",
         "\xEF\xBB"
         "10\n",
         {"\xEF\xBB"
          "10\n"}},
    };
    for (const Case& c : cases) {
        Read r = read_all(c.bytes);
        EXPECT_FALSE(r.error) << c.name;
        EXPECT_EQ(r.lines, c.lines) << c.name;
    }
}

TEST(TextReader, LongLinesComeInPieces) {
    std::string line(255, 'A');
    Read exact = read_all(line + "\n");
    EXPECT_EQ(exact.lines, (std::vector<std::string>{line, "\n"}));
    Read longer = read_all(line + "BC\r\n");
    EXPECT_EQ(longer.lines, (std::vector<std::string>{line, "BC\n"}));
}

// What DOS text mode makes of a file, cut the way read_line cuts it: CR LF
// and a lone CR are a line feed, Ctrl-Z ends the text, and each read takes
// up to a line feed or max_chars characters; a UTF-8 byte-order mark at the
// start is no part of the text.
std::vector<std::string> text_mode_lines(const std::string& bytes, std::size_t max_chars) {
    std::string text;
    std::size_t text_start = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    for (std::size_t k = text_start; k < bytes.size() && bytes[k] != '\x1A'; ++k) {
        char c = bytes[k];
        if (c == '\r') {
            if (k + 1 < bytes.size() && bytes[k + 1] == '\n') ++k;
            c = '\n';
        }
        text += c;
    }
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
        end = std::min(end, start + max_chars);
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// The reader fills a buffer of its own; a line end, a Ctrl-Z or a zero byte
// that falls on the border between two fillings, or a line that crosses it,
// must read as anywhere else, by pieces and by lines. The border is
// somewhere in the first 128 KB: every position in a window around each
// power of two from 4 KB to 128 KB gets its turn.
TEST(TextReader, LineEndsAcrossBufferBorders) {
    auto joined = [](const Read& r) {
        std::string text;
        for (const std::string& line : r.lines) text += line;
        return text;
    };
    const std::string tails[] = {"\r\nB\r\n",
                                 "\x1A"
                                 "B\n",
                                 "\rB\n",
                                 "\nB\n",
                                 "\0B\n"s,
                                 "B\0\r"s};
    for (std::size_t border = 4096; border <= 131072; border *= 2) {
        for (std::size_t at = border - 3; at <= border + 2; ++at) {
            std::string before;
            while (before.size() < at)
                before += std::string(std::min<std::size_t>(99, at - before.size()), 'A') + "\n";
            before.resize(at);
            EXPECT_EQ(joined(read_all(before + "\r\nB\r\n")), before + "\nB\n")
                << "CR LF at " << at;
            EXPECT_EQ(joined(read_all(before + '\x1A' + "B\n")), before) << "Ctrl-Z at " << at;
            for (const std::string& tail : tails) {
                std::string bytes = before + tail;
                SCOPED_TRACE(testing::Message()
                             << "at " << at << ": " << testing::PrintToString(tail));
                std::vector<Place> places = read_places(bytes, false);
                expect_places_fit(bytes, places);
                EXPECT_EQ(texts_of(places), text_mode_lines(bytes, 255));
            }
        }
    }
}

TEST(TextReader, FilesLargerThanItsBufferReadAsTextModeDoes) {
    // Several times the reader's buffer, so that line ends, CR LF pairs and
    // long lines fall across its refills. In every other file carriage
    // returns are rare, so that many lines are read between one and the next.
    std::mt19937 rng(7);
    for (int file = 0; file < 6; ++file) {
        std::string bytes;
        bool rare_cr = file % 2 == 1;
        const char alphabet[] = {'A', 'b', ' ', '\0', '\n', rare_cr ? 'c' : '\r', '\n', 'Z'};
        std::size_t size = 140000 + rng() % 60000;
        while (bytes.size() < size) {
            if (rng() % (rare_cr ? 5000 : 8) == 0) {
                bytes += "\r\n";
            } else if (rng() % 64 == 0) {
                bytes += std::string(200 + rng() % 200, 'L');
            } else {
                bytes += alphabet[rng() % sizeof alphabet];
            }
        }
        if (file % 3 == 0) bytes.insert(bytes.size() - rng() % 100000, 1, '\x1A');
        if (file % 2 == 0) bytes.insert(0, "\xEF\xBB\xBF");
        for (std::size_t max_chars : {255u, 7u}) {
            Read r = read_all(bytes, max_chars);
            EXPECT_FALSE(r.error);
            ASSERT_EQ(r.lines, text_mode_lines(bytes, max_chars)) << "file " << file;
        }
        for (bool from_memory : {false, true}) {
            for (std::size_t max_chars : {255u, 7u}) {
                std::vector<Place> places = read_places(bytes, from_memory, max_chars);
                expect_places_fit(bytes, places);
                ASSERT_EQ(texts_of(places), text_mode_lines(bytes, max_chars)) << "file " << file;
            }
        }
    }
}

// Bytes taken as they are, and given back, read as if they had never been
// taken: from a stream or from memory, past a byte-order mark, whatever
// was taken, from every place of a filling and across its border.
TEST(TextReader, BytesTakenAndGivenBackReadAsBefore) {
    std::mt19937 rng(36);
    for (int file = 0; file < 8; ++file) {
        std::string bytes = file % 2 == 0 ? "\xEF\xBB\xBF" : "";
        while (bytes.size() < 150000) {
            std::size_t length = rng() % 300;
            bytes += std::string(length, static_cast<char>('A' + rng() % 26));
            const char* const ends[] = {"\n", "\r\n", "\r", "\0"};
            bytes += ends[rng() % 4];
        }
        std::size_t text_start = file % 2 == 0 ? 3 : 0;
        for (std::size_t taken_bytes :
             {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{65533},
              std::size_t{65536}, std::size_t{100001}, bytes.size()}) {
            for (bool from_memory : {false, true}) {
                SCOPED_TRACE(testing::Message() << "file " << file << ", " << taken_bytes
                                                << " taken" << (from_memory ? " from memory" : ""));
                std::FILE* f = nullptr;
                TextReader reader;
                if (from_memory) {
                    reader.attach(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            bytes.size()));
                } else {
                    f = test::scratch_stream();
                    std::fwrite(bytes.data(), 1, bytes.size(), f);
                    std::rewind(f);
                    reader.attach(f);
                }
                std::vector<std::uint8_t> taken(taken_bytes);
                TakenBytes got = reader.take_bytes(taken.data(), taken.size());
                std::size_t there = std::min(taken_bytes, bytes.size() - text_start);
                ASSERT_EQ(got.count, there);
                EXPECT_EQ(got.input_over, there < taken_bytes);
                EXPECT_FALSE(got.failed);
                EXPECT_EQ(std::string(taken.begin(), taken.begin() + got.count),
                          bytes.substr(text_start, got.count));
                reader.read_next({taken.data(), got.count});
                std::vector<Place> places = places_of(reader, 255);
                expect_places_fit(bytes, places);
                EXPECT_EQ(texts_of(places), text_mode_lines(bytes, 255));
                if (f != nullptr) std::fclose(f);
            }
        }
    }
}

TEST(TextReader, AtLineEndLooksAheadWithoutTaking) {
    std::FILE* f = test::scratch_stream();
    std::fputs("AB\r\nC", f);
    std::rewind(f);
    TextReader reader;
    reader.attach(f);
    char buffer[8];
    std::size_t n = 0;
    ASSERT_EQ(reader.read_line(buffer, 2, &n), SourceRead::line);
    EXPECT_EQ(std::string(buffer, n), "AB");
    EXPECT_TRUE(reader.at_line_end());
    ASSERT_EQ(reader.read_line(buffer, 2, &n), SourceRead::line);
    EXPECT_EQ(std::string(buffer, n), "\n");
    EXPECT_FALSE(reader.at_line_end());
    ASSERT_EQ(reader.read_line(buffer, 2, &n), SourceRead::line);
    EXPECT_EQ(std::string(buffer, n), "C");
    EXPECT_TRUE(reader.at_line_end());
    EXPECT_EQ(reader.read_line(buffer, 2, &n), SourceRead::end);
    std::fclose(f);
}

// `size` letters, with a zero byte at every `step`th offset from `first` on.
std::string letters_with_zeros(std::size_t size, std::size_t first, std::size_t step) {
    std::string text(size, 'A');
    for (std::size_t k = first; k < size; k += step) text[k] = '\0';
    return text;
}

// The first two bytes tell, or else the zero bytes among the first 64 (all
// of a shorter text of four bytes at least): a quarter of them or more, and
// all at even offsets or all at odd ones. Asking takes nothing: the text is
// read afterwards as if nobody had asked.
TEST(TextReader, StartsAsUtf16) {
    struct Case {
        std::string bytes;
        bool utf16;
    } cases[] = {
        {"\xFF\xFE"s + "1\0"s, true},
        {"\xFE\xFF\0"s + "1"s, true},
        {"\xFF\xFE"s, true},
        {"\xFF"s, false},
        {"\xFE"s, false},
        {""s, false},
        {"10 A\n"s, false},
        {"\xEF\xBB\xBF\xFF\xFE"s, false},
        {"\xFF\xFF"s, false},
        {"1\xFF\xFE"s, false},
        {"1\0"s, true},
        {"\0"
         "1"s,
         true},
        {"\t\0"s, true},
        {"\0 "s, true},
        {"\n\0"s, true},
        {"\0\0"s, false},
        {"\0"s, false},
        {"\x80\0"s, false},
        {"\0\x7F"s, false},
        {"10\0"s, false},
        // UTF-16 without a mark whose first character is not ASCII (U+30A2).
        {"\xA2\x30\n\0"s + "1\0"s + "0\0"s + " \0"s + "A\0"s + "\n\0"s, true},
        {"\x30\xA2\0\n"s + "\0"s + "1\0"s + "0\0"s + " \0"s + "A\0"s + "\n"s, true},
        {"\xA2\x30\x31\0"s, true},                      // four bytes, one zero: a quarter
        {"\xA2\x30\x31"s, false},                       // three bytes are too few to tell
        {"\xA2\x30\x31\0\x30\0AB"s, true},              // two zeros of eight, both at odd offsets
        {"\xA2\x30\x31\0\x30\x31"s + "AB"s, false},     // one zero of eight
        {"\xA2\0\x30\0\x31\0\x32\0\0\x33"s, false},     // zeros at both kinds of offset
        {"10 A\n"s + std::string(200, '\0'), false},    // zero padding
        {"10 A\0B\n20 C\n"s, false},                    // a zero byte in a line
        {letters_with_zeros(64, 2, 4), true},           // 16 zeros of 64, at even offsets
        {letters_with_zeros(64, 6, 4), false},          // 15 of them
        {letters_with_zeros(64, 2, 4) + "A\0"s, true},  // a zero past the first 64 counts not
        {letters_with_zeros(64, 6, 4) + std::string(64, '\0'), false},
    };
    for (const Case& c : cases) {
        std::FILE* f = test::scratch_stream();
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        std::rewind(f);
        TextReader reader;
        reader.attach(f);
        EXPECT_EQ(reader.starts_as_utf16(), c.utf16) << c.bytes;
        EXPECT_EQ(reader.starts_as_utf16(), c.utf16) << "asked again: " << c.bytes;
        char buffer[256];
        std::string text;
        std::size_t n = 0;
        while (reader.read_line(buffer, 255, &n) == SourceRead::line) text.append(buffer, n);
        EXPECT_EQ(text, c.bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? c.bytes.substr(3) : c.bytes);
        std::fclose(f);
    }
}

TEST(TextReader, EachReadSaysWhereItStoodInTheFile) {
    const std::string long_line(255, 'A');
    const std::string cases[] = {
        "",
        "10 A\n20 B\n",
        "10 A\r\n20 B\r\n",
        "10 A\r20 B",
        "10\r\r\n\n",
        "\xEF\xBB\xBF"
        "10 A\r\n",
        "\xEF\xBB\xBF",
        "10 A\n\x1A"
        "20 B\n",
        long_line + "\r\n2",
        long_line + "BC\r\n",
        long_line + "\r" + long_line + "\x1A" + "tail",
        "\xEF\xBB\xBF" + long_line + long_line + "\n",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 20)));
        std::vector<Place> from_file = read_places(bytes, false);
        expect_places_fit(bytes, from_file);
        std::vector<Place> from_memory = read_places(bytes, true);
        ASSERT_EQ(from_memory.size(), from_file.size());
        for (std::size_t k = 0; k < from_file.size(); ++k) {
            EXPECT_EQ(from_memory[k].text, from_file[k].text);
            EXPECT_EQ(from_memory[k].offset, from_file[k].offset);
            EXPECT_EQ(from_memory[k].bytes, from_file[k].bytes);
            EXPECT_EQ(from_memory[k].goes_on, from_file[k].goes_on);
        }
    }
}

// Only a read that stopped at its limit with more of its line after it goes
// on; a line end or the end of the input right after the limit does not.
TEST(TextReader, ReadsAtTheLimitTellWhetherTheLineGoesOn) {
    const std::string limit(255, 'A');
    struct Case {
        std::string bytes;
        std::vector<bool> goes_on;
    } cases[] = {
        {limit, {false}},
        {limit + "\n", {false, false}},
        {limit + "\r\n", {false, false}},
        {limit + "\x1A" + "B", {false}},
        {limit + "B", {true, false}},
        {limit + limit + "B\n", {true, true, false}},
    };
    for (const Case& c : cases) {
        for (bool from_memory : {false, true}) {
            std::vector<Place> places = read_places(c.bytes, from_memory);
            expect_places_fit(c.bytes, places);
            std::vector<bool> goes_on;
            for (const Place& p : places) goes_on.push_back(p.goes_on);
            EXPECT_EQ(goes_on, c.goes_on) << c.bytes.size() << (from_memory ? " in memory" : "");
        }
    }
}

TEST(TextReader, ReadErrorIsReported) {
    // Reading a directory fails on the first read.
    std::FILE* f = std::fopen(".", "rb");
    if (f == nullptr) GTEST_SKIP() << "directories cannot be opened here";
    TextReader reader;
    reader.attach(f);
    char buffer[8];
    std::size_t n = 0;
    EXPECT_EQ(reader.read_line(buffer, 4, &n), SourceRead::error);
    std::fclose(f);
}

}  // namespace
}  // namespace quillet::platform
