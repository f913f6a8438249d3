// Every text quillet-list writes of its own: its command line, its files,
// and the frames of what the listing says (listing/listing_messages.h).
#pragma once

namespace quillet::list::msg {

inline constexpr char program[] = "quillet-list";
inline constexpr char usage[] = "usage: quillet-list [--dump] IMAGE\n";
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
inline constexpr char version[] = "quillet-list %s\n";

inline constexpr char no_image[] = "quillet-list: no image given\n";
inline constexpr char second_image[] = "quillet-list: one image at a time, not also %s\n";
inline constexpr char cannot_read[] = "quillet-list: %s: cannot read: %s\n";
inline constexpr char cannot_read_standard_input[] =
    "quillet-list: cannot read standard input: %s\n";
inline constexpr char cannot_write[] = "quillet-list: cannot write the output: %s\n";
inline constexpr char fault[] = "quillet-list: %s: %s\n";
inline constexpr char not_back[] = "quillet-list: %s: line %u does not convert back: %s\n";

}  // namespace quillet::list::msg
