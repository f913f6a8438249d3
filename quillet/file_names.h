// Naming and opening the files: the source and destination names taken from
// what the command line left, their default extensions, the target-model
// check, and opening the source for reading and the image for writing.
#pragma once

#include "quillet/run_state.h"

namespace quillet {

/// The first name of ein_puffer becomes wasein (".BAS" added when its last
/// part holds no dot), the second wasaus (".IMG" added likewise); without a
/// second name wasaus is wasein with its extension replaced by ".IMG". A name
/// is what an argument held, without whitespace at either end; its last part
/// is what follows its last slash or backslash. A destination that ends in a
/// slash or a backslash names a folder, which takes the image named after
/// the source: OUT/ becomes OUT/PROG.IMG. wasein_typed and wasaus_typed are
/// the same names from ein_puffer_typed, each extension added to them in
/// lower case when the letters of the name's last part are all lower case.
void derive_file_names(RunState& st);

/// other_model after its message when the target model is not a PC-1500.
ExitStatus check_target_model(RunState& st);

/// Finds and opens the source, then creates the image: not_found when there
/// is no source, file_error when a file cannot be opened, or after its
/// message when the image would be the source or the source is UTF-16 text.
/// The files are found by their names as typed. A destination that names an
/// existing folder (".", "SUB.D") is put in that folder as derive_file_names
/// puts one that ends in a separator: wasaus SUB.D becomes SUB.D/PROG.IMG.
ExitStatus open_files(RunState& st);

}  // namespace quillet
