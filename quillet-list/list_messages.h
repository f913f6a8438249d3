// Every text quillet-list writes. The fault texts name the byte offset of
// what is wrong, counted from 0 at the image's first byte, as the dump
// counts them.
#pragma once

#include "line_conversion/line_messages.h"
#include "line_conversion/line_state.h"

namespace quillet::list::msg {

inline constexpr char program[] = "quillet-list";
inline constexpr char usage[] = "usage: quillet-list [--dump] IMAGE\n";
// Starts with a line feed, so that put straight after the usage it leaves an empty line between
// the two.
inline constexpr char help[] =
    "\n"
    "Writes the PC-1500 BASIC program held in a tokenized image as text, one\n"
    "line per record in the machine's own layout, and checks the image on the\n"
    "way. For an image quillet made, converting the listing with quillet gives\n"
    "the same image back.\n"
    "\n"
    "  --dump     show the image as a table instead: each record's offset, line\n"
    "             number, length byte and bytes, and what the bytes decode to;\n"
    "             after a fault, the rest of the file as bytes\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "IMAGE is a file name, or - for standard input.\n"
    "\n"
    "Exit status: 0 the image is sound; 1 the image is damaged (every good line\n"
    "before the fault is written, then what is wrong and where); 2 the image\n"
    "cannot be read, the output cannot be written, or the command line is wrong.\n";
// A format, unlike the usage and the help, which hold no conversions.
inline constexpr char version[] = "quillet-list %s\n";

inline constexpr char no_image[] = "quillet-list: no image given\n";
inline constexpr char second_image[] = "quillet-list: one image at a time, not also %s\n";
inline constexpr char cannot_read[] = "quillet-list: %s: cannot read: %s\n";
inline constexpr char cannot_read_standard_input[] =
    "quillet-list: cannot read standard input: %s\n";
inline constexpr char cannot_write[] = "quillet-list: cannot write the output: %s\n";
// Supplies the program name and the line end that the fault texts from no_end_marker to not_rising
// leave out.
inline constexpr char fault[] = "quillet-list: %s: %s\n";
inline constexpr char not_back[] = "quillet-list: %s: line %u does not convert back: %s\n";

// Why no source line gives a record's body.
inline constexpr char line_feed_in_body[] = "a line feed in its body";
inline constexpr char carriage_return_in_body[] = "a carriage return in its body";
inline constexpr char zero_byte_in_body[] = "a zero byte in its body";
inline constexpr char ctrl_z_in_body[] = "a Ctrl-Z in its body";
inline constexpr char lower_case[] = "lower case outside a string";
inline constexpr char lower_case_after_rem[] = "lower case right after REM";
// The converter adds a missing closing quote, so a body whose string runs to its end without one
// cannot come from any text.
inline constexpr char unclosed_string[] = "an unclosed string";
// Built from max_line_chars at compile time, so the number shown follows the limit that the
// listing code tests against.
inline constexpr auto no_line_fits =
    text_with_number<max_line_chars>("no text of ", " characters gives it");

// What is wrong with an image.
inline constexpr char no_end_marker[] = "no end marker at byte offset %llu";
// The offset is the marker's own: with a marker at 40 and more bytes after it, the text says 40,
// not 41.
inline constexpr char after_end_marker[] =
    "the end marker at byte offset %llu is followed by more bytes";
// The count is 1 or 2, because check_next reports an empty rest as a missing end marker before any
// header is looked at.
inline constexpr char header_cut_short[] =
    "record at byte offset %llu cut short: the file ends after %u of its 3 header bytes";
inline constexpr char length_zero[] =
    "record at byte offset %llu: length 0 leaves no room for the terminator";
inline constexpr char length_too_large[] =
    "record at byte offset %llu: length %u is more than the %u a record can hold";
// The second offset is the file's size, one past its last byte: a record at 10 with 15 bytes left
// gives 25.
inline constexpr char body_cut_short[] =
    "record at byte offset %llu cut short: length %u runs past the end of the file at byte "
    "offset %llu";
// The arguments must keep this order and be unsigned, as record_fault_text passes them. A record
// at 10 with length 5 should end at 10 + 2 + 5 = 17, so the text names 10, 17, 5 and then the byte
// found at 17.
inline constexpr char no_terminator[] =
    "record at byte offset %llu: no terminator 0x0D at byte offset %llu, where length %u ends "
    "(found 0x%02X)";
inline constexpr char line_zero[] = "record at byte offset %llu: line number 0 is below 1";
inline constexpr char not_rising[] =
    "record at byte offset %llu: line number %u is not above line number %u before it";

}  // namespace quillet::list::msg
