// The 3D-DXF part picker `FormDXF` as logic: choosing and measuring a part
// file, its seven previews, the proportional size boxes, the commit into the
// CG symbol stage's values and "DXFInfo.tmp". The window in ui/ shows this
// model and forwards its clicks; nothing here needs a display.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "base/steppump.h"
#include "base/uiport.h"
#include "platform/imagepicturebox.h"
#include "stages/cgsymbols/kigostate.h"

class QObject;

namespace hx {
class LeadDlg;
class UiPort;
}  // namespace hx

namespace hx::dxf {

// The picker's own values; they outlive a showing of the window.
struct DxfPickerState {
  std::array<float, 3> PartMin{}, PartMax{};  // bounding box, file units
  std::array<float, 3> PartExt{};             // extents from the box rounded down to 0.01
  std::array<float, 3> PartSize{};            // import size X, Y, H in mm
  int32_t FaceCnt = 0;
  int32_t Skipped = 0;  // faces left out for a damaged number
  int16_t ReadState = 0;  // 0 idle, 1 reading, 2 a cancel was asked for
  int16_t WireOn = 0;
  QString DxfPath, DxfDir, BmpPath;
};

// The seven preview boxes, in the order of their bitmap files DUM.BMP,
// DUM0.BMP to DUM5.BMP.
enum PreviewBox { Plan = 0, Turn0, Turn90, Turn180, Turn270, Front, Side, PreviewCount };

class FormDXF {
 public:
  FormDXF(KigoScope& st, DxfPickerState& s, UiPort& ui, LeadDlg& dialog);

  // What the window shows.
  QString Label1, Label7, Label8, Label9, Label10;
  std::array<QString, 3> Text1;
  bool commitEnabled = false;
  bool closed = false;
  bool committed = false;
  std::array<ImagePictureBox, PreviewCount> boxes;
  std::function<void()> onChange;  // the texts or buttons changed
  // The window showing the picker: during a read it alone takes input.
  const QObject* window = nullptr;

  void load();
  // DXF選択: the file dialog, measuring and previews.
  void DXFFIL();
  // 中止: asks a running read to stop, or closes the window.
  void cancelClicked();
  // A size box (0 X, 1 Y, 2 H) lost the focus with this text.
  void sizeEdited(int i, const QString& text);
  // An orientation button (0-3); true when the part was committed.
  bool commit(int index);

  // The pass in progress hands out control here (tests call it too).
  bool poll();
  // The clock of the read's pumps (tests step it).
  void setPumpClock(StepPump::Clock clock) { pumps_.setClock(std::move(clock)); }

 private:
  bool DxfLoad();
  void setUpPreviews();
  void DXFdsp();
  void DxfBmpLoad(const QString& path);
  void showCount();
  void showRanges();
  void showState();
  void changed() const;

  KigoScope& st_;
  DxfPickerState& s_;
  UiPort& ui_;
  LeadDlg& dialog_;
  bool closeAfterPass_ = false;
  // 中止 is the only input the read takes, through this window.
  StepPump pumps_{[this] { ui_.letOnlyThisWindowTakeInput(window); }};
};

}  // namespace hx::dxf
