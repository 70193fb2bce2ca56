// The X file of a mesh builder, text or binary, with the parts the flags ask
// for: normals, texture coordinates, materials (one per distinct face colour,
// material and texture), texture file names and the templates.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/rm/meshbuilder.h"

namespace hx::rm {

// The whole file as bytes. Format 2 text, 0 binary; other formats are
// failure 5.
QByteArray xFileBytes(const MeshBuilder& mb, int format, int flags);
// Writes through a temporary file, so a failed save leaves an older file
// as it was. A file that cannot be written is failure 75. `file` is the one
// the user picked: a link there is followed.
void saveXFile(const MeshBuilder& mb, const QString& file, int format, int flags);
// The same for builders written as one mesh, one after another, as merging
// them into a new builder would give it.
QByteArray xFileBytes(MeshPieces pieces, int format, int flags);
// `eachChunk` runs after each chunk written (a progress window's paint).
void saveXFile(MeshPieces pieces, const QString& file, int format, int flags,
               const std::function<void()>& eachChunk = {});

}  // namespace hx::rm
