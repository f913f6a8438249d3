/*
 * Formats parts of an image as text rows of offset, hex bytes and description. The calls that show
 * bytes share add_rows, which cuts a field into rows and puts the description on the first.
 * dump_record takes the header fields by position, has decode_body split the body and item_text
 * word each item. Nothing is kept between calls, so the caller passes the image offset each time.
 */
#include "listing/dump.h"

#include <cstdio>

#include "line_conversion/image_format.h"
#include "listing/record_decoder.h"

namespace quillet::listing {

namespace {

constexpr std::size_t bytes_per_row = dump_row_bytes;
// Sixteen pairs and the fifteen blanks between them make 47, as hex_of drops the blank after the
// last pair.
constexpr int hex_width = bytes_per_row * 3 - 1;

using Bytes = std::span<const std::uint8_t>;

bool is_printable(std::uint8_t c) {
    return c >= 0x20 && c < 0x7F;
}

// Text as stored, with a dot for every byte a terminal cannot show as it is.
std::string shown(Bytes bytes) {
    std::string text;
    for (std::uint8_t c : bytes) text += is_printable(c) ? static_cast<char>(c) : '.';
    return text;
}

std::string hex_of(Bytes bytes) {
    std::string text;
    char pair[4];
    for (std::uint8_t c : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", c);
        text += pair;
    }
    if (!text.empty()) text.pop_back();
    return text;
}

// One field: its first row carries the description, further rows only the
// rest of its bytes. Without a description every row holds only bytes.
void add_rows(std::string& out, std::uint64_t offset, Bytes bytes, const std::string& what) {
    char row[96];
    // The test k == 0 gives an empty field its one row. A field of 20 bytes at offset 100 gives
    // rows at 100 and 116, the second with four bytes.
    for (std::size_t k = 0; k == 0 || k < bytes.size(); k += bytes_per_row) {
        Bytes part = bytes.subspan(k, std::min(bytes_per_row, bytes.size() - k));
        std::string hex = hex_of(part);
        std::snprintf(row, sizeof row, "%6llu  ", static_cast<unsigned long long>(offset + k));
        out += row;
        if (k == 0 && !what.empty()) {
            // Padding lines the descriptions up; they are appended outside the buffer, so its size
            // does not limit them.
            std::snprintf(row, sizeof row, "%-*s  ", hex_width, hex.c_str());
            out += row + what;
        } else {
            out += hex;
        }
        out += '\n';
    }
}

std::string character_text(std::uint8_t c) {
    if (c == ' ') return "character blank";
    if (is_printable(c)) return std::string("character ") + static_cast<char>(c);
    char text[32];
    std::snprintf(text, sizeof text, "character 0x%02X", c);
    return text;
}

std::string item_text(const Item& item, Bytes body) {
    Bytes bytes = body.subspan(item.offset, item.size);
    switch (item.kind) {
        case ItemKind::keyword:
            return "keyword " + std::string(item.keyword->name);
        case ItemKind::unknown_code:
            return "code with no known keyword";
        case ItemKind::string:
            return "string " + shown(bytes) + (item.is_open_string(body) ? " (not closed)" : "");
        case ItemKind::remark:
            return "remark " + shown(bytes);
        case ItemKind::character:
            return character_text(bytes[0]);
    }
    return {};
}

}  // namespace

std::string dump_heading() {
    char row[96];
    std::snprintf(row, sizeof row, "%6s  %-*s  %s\n", "offset", hex_width, "bytes", "item");
    return row;
}

// The record must hold its header and a terminator, or the body's size would wrap around. The line
// number has its high byte first: 1 and 44 give 300. Item offsets count from the body, so the
// header's size is added.
std::string dump_record(std::uint64_t offset, Bytes record) {
    std::string out;
    unsigned line = record[0] * 256u + record[1];
    add_rows(out, offset, record.first(2), "line " + std::to_string(line));
    add_rows(out, offset + 2, record.subspan(2, 1), "length " + std::to_string(record[2]));
    Bytes body = record.subspan(record_header_bytes, record.size() - record_header_bytes - 1);
    for (const Item& item : decode_body(body))
        add_rows(out, offset + record_header_bytes + item.offset,
                 body.subspan(item.offset, item.size), item_text(item, body));
    add_rows(out, offset + record.size() - 1, record.last(1), "terminator");
    return out;
}

std::string dump_outside(std::uint64_t offset, Bytes bytes, bool first) {
    std::string out;
    // Without this test, add_rows would write a row for an empty piece.
    if (!bytes.empty()) add_rows(out, offset, bytes, first ? "outside any record" : "");
    return out;
}

std::string dump_end_marker(std::uint64_t offset) {
    std::string out;
    const std::uint8_t marker[] = {end_marker};
    add_rows(out, offset, marker, "end marker");
    return out;
}

}  // namespace quillet::listing
