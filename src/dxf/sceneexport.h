// The 3D-DXF export of a built scene: every face of three or four corners as
// a 3DFACE on layer "2", corners in millimetres, with the colour number of
// the face colour. ASCII, CR LF, numbers in the Str$ form whatever the locale.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/rm/meshbuilder.h"

namespace hx {
class CommonDialog;
class UiPort;
}  // namespace hx

namespace hx::dxf {

// Told how far the export is: (faces done, face count); called every few
// thousand faces, so a caller can repaint at its own pace.
using ExportProgress = std::function<void(int32_t done, int32_t count)>;

// Builders exported as one scene, one after another.
using ScenePieces = rm::MeshPieces;

// The file's text for the faces of `scene` (null: no faces).
QByteArray sceneDxfText(const rm::MeshBuilder* scene, int moduleLen, const ExportProgress& progress = {});
QByteArray sceneDxfText(ScenePieces scene, int moduleLen, const ExportProgress& progress = {});

// The file written as the faces are walked, a chunk at a time, never held
// whole, through a temporary file that replaces `path` (stored form) only
// when complete; raises the mapped failure and leaves no file. A target that
// is no plain file (a device, a folder) is refused (70). `path` is the one
// the user picked: a link there is followed.
void writeSceneDxf(const QString& path, const rm::MeshBuilder* scene, int moduleLen,
                   const ExportProgress& progress = {});
void writeSceneDxf(const QString& path, ScenePieces scene, int moduleLen, const ExportProgress& progress = {});

// The whole export as the 3D window's menu runs it: the save dialog (a plan
// ABC proposes ABC3D.dxf), the progress, the file; failures through the error
// box. True when a file was written.
bool DXFsave(UiPort& ui, CommonDialog& dialog, const rm::MeshBuilder* scene, const QString& planName,
             int moduleLen);
bool DXFsave(UiPort& ui, CommonDialog& dialog, ScenePieces scene, const QString& planName, int moduleLen);

}  // namespace hx::dxf
