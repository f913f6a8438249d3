// Every text of the converter's own (the line errors are the line
// conversion's), and the one function that writes them. The texts are the program's interface:
// their spelling, blanks and line ends are relied on by users' scripts, so they stay exactly as
// they are.
#pragma once

#include <cstdio>

namespace quillet::msg {

// The first line of the usage text, the only one with a placeholder (the program name).
inline constexpr char usage_head[] = "\n USAGE: %s [/?] srcfile [dstfile] [/PC:1xxx] [/Q]\n\n";
inline constexpr const char* usage[] = {
    usage_head,
    "        ver 4.0       /?\n",
    "                      /h\n",
    "                      [Optional] this helpfile\n\n",
    "                      srcfile \n",
    "                      srcfile[.bas] Type optional\n\n",
    "                      dstfile \n",
    "                      [Optional] destination Name Type allways .img\n\n",
    "                      [/PC:1xxx] \n",
    "                      [Optional] default PC:1500 \n\n",
    "                      [/Q] \n",
    "                      [Optional] quiet -> every output is not print on screen \n\n",
    "\n",
};
inline constexpr char echo[] = "%s %s\n\n";
inline constexpr char only_pc1500[] = "only PC1500 included now\n";
inline constexpr char open_success[] = "open sucsess \n";
inline constexpr char file_size[] = "file size %llu \n";
inline constexpr char same_file[] = "ERROR: destination %s is the source file\n";
inline constexpr char image_source[] = "ERROR: %s is a program image, not BASIC text\n";
// The source's name, and the line library's utf16_text.
inline constexpr char utf16_source[] = "ERROR: %s is %s\n";
inline constexpr char cannot_read[] = "ERROR: cannot read %s\n";
inline constexpr char cannot_write[] = "ERROR: cannot write %s\n";
inline constexpr char written[] = "Datei: %s geschrieben \n";
inline constexpr char version[] = "quillet %s\n";
// What cannot_write names when the help or the version cannot be written.
inline constexpr char standard_output[] = "standard output";

}  // namespace quillet::msg

namespace quillet {

/// Writes a message to `dest`; a null `dest` (quiet mode) writes nothing.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void say(std::FILE* dest, const char* format, ...);

}  // namespace quillet
