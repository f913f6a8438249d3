// The usage text as the converter must write it, for a program named `name`,
// written out here in full so that a changed blank in the program shows.
#pragma once

#include <string>

namespace quillet::test {

inline std::string usage_text(const std::string& name) {
    return "\n USAGE: " + name +
           " [/?] srcfile [dstfile] [/PC:1xxx] [/Q]\n\n"
           "        ver 4.0       /?\n"
           "                      /h\n"
           "                      [Optional] this helpfile\n\n"
           "                      srcfile \n"
           "                      srcfile[.bas] Type optional\n\n"
           "                      dstfile \n"
           "                      [Optional] destination Name Type allways .img\n\n"
           "                      [/PC:1xxx] \n"
           "                      [Optional] default PC:1500 \n\n"
           "                      [/Q] \n"
           "                      [Optional] quiet -> every output is not print on screen \n\n"
           "\n";
}

}  // namespace quillet::test
