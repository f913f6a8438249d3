// Turns sample files into seed inputs for the fuzz targets, one file per seed:
//   make_seeds files DIR FILE...      each file as it stands
//   make_seeds lines DIR FILE...      each line of each file, its line end kept
//   make_seeds images DIR FILE...     each file converted into its image, as
//                                     far as it converts
//   make_seeds arguments DIR FILE...  each line an argument list of words
//                                     separated by blanks, written as the
//                                     command-line target reads it: a byte
//                                     that turns messages on, then the
//                                     arguments separated by zero bytes
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "line_conversion/source_lines.h"
#include "platform/text_reader.h"

namespace {

std::string read_file(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::string as_arguments(std::string line) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::string seed = "\x01";
    std::istringstream words(line);
    bool first = true;
    for (std::string word; words >> word; first = false)
        seed += (first ? "" : std::string(1, '\0')) + word;
    return seed;
}

// The image the converter makes of a source; without its end marker when a
// line error broke the conversion off.
std::string image_of(const char* path) {
    quillet::platform::TextReader source;
    if (!source.open(path)) return "";
    quillet::LineState line;
    std::string image;
    quillet::LoopResult loop = quillet::convert_lines(
        source, line, quillet::records_to([&image](std::span<const std::uint8_t> record) {
            image.append(record.begin(), record.end());
            return true;
        }));
    if (loop.end == quillet::LoopEnd::input_over) image += '\xFF';
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (argc < 3 ||
        (mode != "files" && mode != "lines" && mode != "arguments" && mode != "images")) {
        std::fprintf(stderr, "usage: make_seeds files|lines|arguments|images DIR FILE...\n");
        return 2;
    }
    std::vector<std::string> seeds;
    for (int k = 3; k < argc; ++k) {
        if (mode == "images") {
            seeds.push_back(image_of(argv[k]));
            continue;
        }
        std::string text = read_file(argv[k]);
        if (mode == "files") {
            seeds.push_back(text);
            continue;
        }
        for (const std::string& line : lines_of(text))
            seeds.push_back(mode == "arguments" ? as_arguments(line) : line);
    }
    for (std::size_t k = 0; k < seeds.size(); ++k) {
        std::ofstream out(std::string(argv[2]) + "/seed-" + std::to_string(k), std::ios::binary);
        out << seeds[k];
        if (!out) return 1;
    }
    return 0;
}
