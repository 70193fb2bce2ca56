// The name of a folder's sub-folder that holds the notes of its file sets
// while they are written (base/filesets.h), and the temporary files of its
// single-file writes (base/hostops.h). It goes with the last file in it.
#pragma once

#include <QFileInfo>
#include <QString>

namespace hx {

inline constexpr char NotesDir[] = ".halvex-sets";

// The NotesDir of a folder (host paths).
inline QString notesDirOf(const QString& folder) { return folder + u'/' + QLatin1String(NotesDir); }

// The folder a note (a host path in that folder's NotesDir) belongs to; for
// a NotesDir itself, its folder.
inline QString folderOfNote(const QString& note) {
  const QFileInfo info(note);
  return info.fileName() == QLatin1String(NotesDir) ? info.absolutePath() : QFileInfo(info.absolutePath()).absolutePath();
}

}  // namespace hx
