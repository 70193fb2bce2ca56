// The outputs of the open 3D view: the scene as X file (text or binary, with
// its textures and the companion viewer beside it), the picture of the 3D
// window as a bitmap file, and its print. Each acts only on a scene built
// since the view opened.
#pragma once

#include <QString>
#include <QStringList>

#include "base/uiport.h"
#include "platform/mainframe.h"
#include "view3d/view3d.h"

namespace hx {

// The windows of the outputs.
class OutputHost {
 public:
  virtual ~OutputHost() = default;
  // FormXsv for `path`: 2 text, 1 binary, 0 cancelled (its PickX).
  virtual float askXFormat(const QString& path) = 0;
  // Formxbld: shown with the path, its texts (Label3, Label2), hidden.
  virtual void xProgressShow(const QString& path) = 0;
  virtual void xProgressText(const QString& label3, const QString& label2) = 0;
  virtual void xProgressHide() = 0;
  // Starts a program with its arguments in a folder (host paths), without a
  // shell and without waiting; false when it cannot be started.
  virtual bool startProgram(const QString& program, const QStringList& args, const QString& workDir) = 0;
  // Repaints the 3D window (events pumped once).
  virtual void refresh3d() = 0;
  // FormPrint, modal, over the picture file (host path); a print without a
  // printer proposes the PDF file `pdfProposal` (stored form).
  virtual void printDialog(const QString& pictureFile, const QString& pdfProposal) = 0;
};

class SceneOutputs {
 public:
  SceneOutputs(View3dScope& st, UiPort& ui, MainFrame& frame, View3d& view, OutputHost& host)
      : st_(st), ui_(ui), frame_(frame), view_(view), host_(host) {}

  // Form3d.CGsave, "Ｘファイル保存".
  void CGsave();
  // Form3d.SeSave, "シーンの保存".
  void SeSave();
  // Form3d.SePrint, "シーンの印刷"; the picture goes through "Work.bmp" in
  // a folder of this print's own in the system's temporary folder.
  void SePrint();

 private:
  // False (after saying so) when no scene was built since the view opened.
  bool sceneBuilt(const QString& title);
  void copyTextures(const QStringList& textures, const QString& folder);
  void offerViewer(const QString& folder, const QString& path);

  View3dScope& st_;
  UiPort& ui_;
  MainFrame& frame_;
  View3d& view_;
  OutputHost& host_;
};

// The text shown for a failed X-file save.
QString xSaveErrorText(int16_t code);
// Copies a file over `to` through the one write path; never onto itself (the
// same file is left alone). Failure 53 when the source is missing, 76 when
// the target folder is, FileTooLong when the source is longer than
// `maxBytes` (unread), FileRefused when it is no regular file, the host's
// error (70, 61, ...) when it cannot be written.
void copyReplacing(const QString& fromHost, const QString& toHost, int64_t maxBytes);

}  // namespace hx
