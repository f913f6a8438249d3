// Every way a run of the converter ends, as its exit status (one byte).
// Each phase returns one of these; only main hands it to the system.
#pragma once

namespace quillet {

enum class ExitStatus : int {
    done = 0,          // the whole program converted, the image complete
    other_model = 3,   // /PC: asked for another model than the PC-1500; no file opened
    not_found = 4,     // no source of that name; nothing written
    file_error = 5,    // a file cannot be opened, read or written, the image
                       // would overwrite the source, or the source is an image
                       // or UTF-16 text
    line_error = 255,  // a line was refused; the image holds the lines before it
};

}  // namespace quillet
