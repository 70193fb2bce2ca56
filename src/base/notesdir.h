// The name of a folder's sub-folder that holds the notes of its file sets
// while they are written (base/filesets.h), and the temporary files of its
// single-file writes (base/hostops.h). It goes with the last file in it.
#pragma once

namespace hx {

inline constexpr char NotesDir[] = ".halvex-sets";

}  // namespace hx
