#include "dxf/partpicker.h"

#include <QBuffer>
#include <QImage>
#include <QTransform>
#include <cmath>
#include <utility>

#include "base/errbox.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/twips.h"
#include "base/uiport.h"
#include "base/unwritable.h"
#include "base/vb.h"
#include "dxf/colours.h"
#include "dxf/partreader.h"
#include "plan/cgkfile.h"
#include "plan/dxfinfo.h"
#include "plan/fileset.h"
#include "plan/units.h"
#include "platform/filedialogs.h"

namespace hx::dxf {

namespace {

constexpr float BoxStart = 9999;

const char* const kBitmaps[PreviewCount] = {"DUM.BMP", "DUM0.BMP", "DUM1.BMP", "DUM2.BMP", "DUM3.BMP", "DUM4.BMP",
                                           "DUM5.BMP"};
constexpr int kBoxTwips[PreviewCount] = {2115, 800, 800, 800, 800, 850, 850};

// A box value rounded down to 0.01, as the labels and extents take it.
float rounded(float v) { return single(std::floor(double(v) * 100) / 100); }

// The general text of a single: seven digits, "0" before a leading point.
QString general(double v) { return writeNum(v, SingleDigits); }

QString range(const char* axis, float lo, float hi) {
  return QString::fromLatin1(axis) + general(rounded(lo)) + QStringLiteral("～") + general(rounded(hi));
}

// User coordinates for a box; an axis without extent is widened around its
// value, so nothing is divided by zero.
void scaleBox(PictureBox& pb, double x1, double y1, double x2, double y2) {
  if (!(std::isfinite(x1) && std::isfinite(x2) && std::isfinite(y1) && std::isfinite(y2))) x1 = y1 = 0, x2 = y2 = 1;
  if (x1 == x2) x1 -= 0.5, x2 += 0.5;
  if (y1 == y2) y1 -= 0.5, y2 += 0.5;
  pb.setScale(x1, y1, x2, y2);
}

class Pass : public PartSink {
 public:
  explicit Pass(FormDXF& form) : form_(form) {}
  // The running count goes with every look at the window.
  bool poll() override {
    if (reader && s) s->FaceCnt = reader->code10();
    return form_.poll();
  }
  const PartReader* reader = nullptr;
  DxfPickerState* s = nullptr;

 protected:
  FormDXF& form_;
};

}  // namespace

// ---------------------------------------------------------------- the window

FormDXF::FormDXF(KigoScope& st, DxfPickerState& s, UiPort& ui, LeadDlg& dialog)
    : st_(st), s_(s), ui_(ui), dialog_(dialog) {
  for (int b = 0; b < PreviewCount; ++b) {
    boxes[size_t(b)].resizePx(px(kBoxTwips[b]), px(kBoxTwips[b]));
    boxes[size_t(b)].backColor = qRgb(255, 255, 255);
    boxes[size_t(b)].cls();
  }
}

void FormDXF::changed() const {
  if (onChange) onChange();
}

void FormDXF::showCount() {
  Label1 = QString::number(s_.FaceCnt);
  if (s_.Skipped) Label1 += QStringLiteral("（読めない面 %1）").arg(s_.Skipped);
}

void FormDXF::showRanges() {
  Label8 = range("X=", s_.PartMin[0], s_.PartMax[0]);
  Label9 = range("Y=", s_.PartMin[1], s_.PartMax[1]);
  Label10 = range("H=", s_.PartMin[2], s_.PartMax[2]);
}

void FormDXF::showState() {
  Label7 = hostPath(s_.DxfPath);  // shown as the host writes it; stored with "\\"
  for (size_t i = 0; i < 3; ++i) Text1[i] = general(s_.PartSize[i]);
  showCount();
  showRanges();
}

void FormDXF::load() {
  Label1 = QStringLiteral("0");
  Label8 = QStringLiteral("X=");
  Label9 = QStringLiteral("Y=");
  Label10 = QStringLiteral("H=");
  Label7.clear();
  Text1 = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
  commitEnabled = false;
  const QString info = st_.AppDir + QStringLiteral("DXFInfo.tmp");
  // The previews and "DXFInfo.tmp" are one set: a commit cut short is made
  // whole before they are read.
  (void)restorePlanFolder(st_.AppDir, ui_, st_.NotesTold, PartPickerTitle);
  const std::optional<DxfInfo> d = readDxfInfo(info);
  if (!d) {
    changed();
    return;
  }
  st_.DxfFile = d->DxfFile;
  for (int k = 1; k <= 7; ++k) st_.PartBox(k) = d->PartBox[size_t(k - 1)];
  s_.PartMin = d->PartMin;
  s_.PartMax = d->PartMax;
  s_.PartSize = d->PartSize;
  s_.PartExt = d->PartExt;
  s_.FaceCnt = d->FaceCnt;
  s_.Skipped = 0;
  s_.DxfPath = d->DxfFile;
  s_.DxfDir = PathDir(d->DxfFile);
  showState();
  // The previews as they were committed; a missing one leaves the buttons off,
  // so the part must be read again.
  for (int b = 0; b < PreviewCount; ++b) {
    const QImage img = readPictureFile(st_.AppDir + QString::fromLatin1(kBitmaps[b]));
    if (img.isNull()) {
      changed();
      return;
    }
    PictureBox& pb = boxes[size_t(b)];
    pb.setPixelScale();
    pb.image(QRectF(0, 0, img.width(), img.height()), img, 0, false);
  }
  commitEnabled = true;
  changed();
}

bool FormDXF::poll() {
  if (pumps_.due()) {
    if (s_.ReadState != 0) {
      showCount();
      showRanges();
    }
    changed();
    pumps_.pump();
  }
  if (s_.ReadState != 2) return true;
  // A second 中止 during the read closes the window once the read has stopped.
  if (closeAfterPass_) return false;
  if (ui_.msgBox(QStringLiteral("読み取りを中止しますか?"), mb::YesNo, QStringLiteral("中止確認")) == mb::Yes)
    return false;
  s_.ReadState = 1;
  return true;
}

void FormDXF::cancelClicked() {
  if (s_.ReadState == 1) {
    s_.ReadState = 2;
  } else if (s_.ReadState == 2) {
    closeAfterPass_ = true;
  } else {
    closed = true;
    changed();
  }
}

void FormDXF::DXFFIL() {
  // One read at a time: a second choice while a pass runs is refused.
  if (s_.ReadState != 0) return;
  if (s_.DxfDir.isEmpty()) s_.DxfDir = st_.AppDir + QStringLiteral("3DDXF");
  dialog_.InitialDir = s_.DxfDir;
  dialog_.FileName.clear();
  dialog_.Filter = QStringLiteral("DXFﾌｧｲﾙ (*.dxf)|*.dxf|");
  dialog_.UIFlags = 0;
  dialog_.DialogTitle = QStringLiteral("取込図面ﾌｧｲﾙ選択");
  dialog_.Flags = 256;
  QString path;
  try {
    dialog_.ShowOpen();
    path = dialog_.FileName;
  } catch (const VbError&) {
    return;
  }
  if (path.isEmpty()) return;
  if (!isStorablePanelName(path)) {
    ui_.msgBox(QStringLiteral("このファイル名は図面に保存できません。\n(\"や改行、シフトJISにない文字を含まない名前にして下さい)"),
               mb::OkOnly | mb::Exclamation, QStringLiteral("確認"));
    return;
  }
  // What was shown before: kept when this file gives no part.
  const DxfPickerState before = s_;
  const bool enabledBefore = commitEnabled;
  // The previews go with the part: a drawing pass that fails leaves them
  // as they were, so a commit never pairs the part before with another's.
  const std::array<ImagePictureBox, PreviewCount> previewsBefore = boxes;
  s_.DxfPath = path;
  s_.DxfDir = PathDir(st_.DxfFile);
  Label7 = hostPath(path);
  commitEnabled = false;
  const Pointer pointer = ui_.pointer();
  ui_.setPointer(Pointer::ArrowHourglass);
  changed();
  pumps_.pump();
  bool measured = false;
  // A refusal names the part and says why, as the build tells a part it
  // left out; only a failure a retry may mend offers one, and its 再試行
  // reads the part again.
  for (bool again = true; again;) {
    int answer = errans::Leave;
    try {
      measured = DxfLoad();
    } catch (const FileRefused& e) {
      answer = ErrBox(ui_, e);
    } catch (const VbError& e) {
      answer = ErrBox(ui_, e.code(), hostPath(path));
    } catch (const std::bad_alloc&) {
      answer = ErrBox(ui_, err::OutOfMemory, hostPath(path));
    }
    again = answer == errans::Retry && !closeAfterPass_;
  }
  if (!measured) {
    const QString dir = s_.DxfDir;
    s_ = before;
    s_.DxfDir = dir;
    boxes = previewsBefore;
    showState();
    commitEnabled = enabledBefore;
  } else {
    commitEnabled = true;
  }
  s_.ReadState = 0;
  ui_.setPointer(pointer);
  if (closeAfterPass_) {
    closeAfterPass_ = false;
    closed = true;
  }
  changed();
}

// The measuring pass, then the previews; true when the part was measured
// (a cancel during the drawing pass keeps what is drawn).
bool FormDXF::DxfLoad() {
  s_.ReadState = 1;
  pumps_.restart();
  s_.PartMin = {BoxStart, BoxStart, BoxStart};
  s_.PartMax = {-BoxStart, -BoxStart, -BoxStart};
  s_.FaceCnt = 0;
  s_.Skipped = 0;
  FileSource file(s_.DxfPath, PartMaxBytes);

  struct Measure : Pass {
    using Pass::Pass;
    int32_t faces = 0;
    void face(const PartFace& f) override {
      ++faces;
      for (size_t k = 0; k < 4; ++k) {
        const double c[3] = {f.x[k], f.y[k], f.z[k]};
        for (size_t a = 0; a < 3; ++a) {
          if (c[a] < s->PartMin[a]) s->PartMin[a] = single(c[a]);
          if (c[a] > s->PartMax[a]) s->PartMax[a] = single(c[a]);
        }
      }
    }
  } measure(*this);
  measure.s = &s_;
  PartReader reader(file);
  measure.reader = &reader;
  const bool done = reader.read(measure);
  s_.FaceCnt = reader.code10();
  s_.Skipped = reader.skipped();
  if (!done) return false;
  if (measure.faces == 0) {
    showCount();
    changed();
    ui_.msgBox(QStringLiteral("選択されたDXFファイルには3DFACEが含まれていません。"), mb::OkOnly, QStringLiteral("確認"));
    return false;
  }
  for (size_t a = 0; a < 3; ++a) {
    s_.PartExt[a] = rounded(s_.PartMax[a]) - rounded(s_.PartMin[a]);
    s_.PartSize[a] = s_.PartExt[a];
  }
  showState();
  changed();
  setUpPreviews();
  DXFdsp();
  return true;
}

void FormDXF::setUpPreviews() {
  for (ImagePictureBox& b : boxes) {
    b.setPixelScale();
    b.cls();
  }
  s_.WireOn = 0;
  if (s_.DxfPath.endsWith(QStringLiteral(".DXF")) || s_.DxfPath.endsWith(QStringLiteral(".dxf"))) {
    s_.BmpPath = s_.DxfPath.left(s_.DxfPath.size() - 3) + QStringLiteral("bmp");
    DxfBmpLoad(s_.BmpPath);
  }
  const double x0 = s_.PartMin[0], x1 = s_.PartMax[0], y0 = s_.PartMin[1], y1 = s_.PartMax[1];
  const double z0 = s_.PartMin[2], z1 = s_.PartMax[2];
  const QRgb white = paletteColor(15), grey = paletteColor(7), black = paletteColor(0);
  const float wX = std::fabs(single(x1 - x0)), wY = std::fabs(single(y1 - y0)), wZ = std::fabs(single(z1 - z0));
  // Plain rectangles: (left, top, right, bottom) of each plan box.
  struct Rect {
    double l, t, r, b;
  };
  Rect plan[5] = {{x0, y1, x1, y0}, {x0, y1, x1, y0}, {y1, x1, y0, x0}, {x1, y0, x0, y1}, {y0, x0, y1, x1}};
  for (int i = 0; i < 5; ++i) {
    scaleBox(boxes[size_t(i)], plan[i].l, plan[i].t, plan[i].r, plan[i].b);
    if (s_.WireOn == 1) boxes[size_t(i)].box(plan[i].l, plan[i].t, plan[i].r, plan[i].b, white, true);
  }
  scaleBox(boxes[Front], x0, z1, x1, z0);
  boxes[Front].box(x0, z1, x1, z0, white, true);
  scaleBox(boxes[Side], y1, z1, y0, z0);
  boxes[Side].box(y1, z1, y0, z0, white, true);

  // Square the plan boxes: a grey strip beyond the part, a black line on its edge.
  auto square = [&](int i, Rect r, Rect strip, Rect edge) {
    PictureBox& pb = boxes[size_t(i)];
    scaleBox(pb, r.l, r.t, r.r, r.b);
    pb.box(strip.l, strip.t, strip.r, strip.b, grey, true);
    pb.line(edge.l, edge.t, edge.r, edge.b, black);
  };
  if (wY < wX) {
    const double d = wX - wY;
    for (int i : {Plan, Turn0}) square(i, {x0, y1, x1, y0 - d}, {x0, y0, x1, y0 - d}, {x0, y0, x1, y0});
    square(Turn90, {y1, x1, y0 - d, x0}, {y0, x0, y0 - d, x1}, {y0, x0, y0, x1});
    square(Turn180, {x1, y0, x0, y1 + d}, {x0, y1 + d, x1, y1}, {x0, y1, x1, y1});
    square(Turn270, {y0, x0, y1 + d, x1}, {y1 + d, x0, y1, x1}, {y1, x0, y1, x1});
  } else if (wY > wX) {
    const double d = wY - wX;
    for (int i : {Plan, Turn0}) square(i, {x0, y1, x1 + d, y0}, {x1, y1, x1 + d, y0}, {x1, y1, x1, y0});
    square(Turn90, {y1, x1, y0, x0 - d}, {y1, x0 - d, y0, x0}, {y1, x0, y0, x0});
    square(Turn180, {x1, y0, x0 - d, y1}, {x0 - d, y1, x0, y0}, {x0, y1, x0, y0});
    square(Turn270, {y0, x0, y1, x1 + d}, {y1, x1, y0, x1 + d}, {y1, x1, y0, x1});
  }
  // Centre the front and side views.
  if (wZ < wX) {
    const double d = wX - wZ;
    scaleBox(boxes[Front], x0, z1 + d / 2, x1, z0 - d / 2);
  } else if (wZ > wX) {
    const double d = wZ - wX;
    scaleBox(boxes[Front], x0 - d / 2, z1, x1 + d / 2, z0);
  }
  if (wZ < wY) {
    const double d = wY - wZ;
    scaleBox(boxes[Side], y1, z1 + d / 2, y0, z0 - d / 2);
  } else if (wZ > wY) {
    const double d = wZ - wY;
    scaleBox(boxes[Side], y1 + d / 2, z1, y0 - d / 2, z0);
  }
}

// The picture beside the part file, fitted to each plan box and turned with
// it; without one the plan boxes get wire previews.
void FormDXF::DxfBmpLoad(const QString& path) {
  const QImage img = readPictureFile(path);
  if (img.width() <= 0 || img.height() <= 0) {
    s_.WireOn = 1;
    return;
  }
  auto fit = [&img](int side) {
    const double w = img.width(), h = img.height();
    return h < w ? QSizeF(side, side / (w / h)) : QSizeF(side / (h / w), side);
  };
  auto place = [&](int box, const QImage& pic, QSizeF size) {
    PictureBox& pb = boxes[size_t(box)];
    pb.setPixelScale();
    pb.image(QRectF(QPointF(0, 0), size), pic, 0, false);
  };
  place(Plan, img, fit(boxes[Plan].widthPx()));
  const int side = boxes[Turn0].widthPx();
  const QSizeF small = fit(side);
  place(Turn0, img, small);
  place(Turn180, img.transformed(QTransform().rotate(180)), small);
  place(Turn90, img.transformed(QTransform().rotate(270)), small.transposed());
  place(Turn270, img.transformed(QTransform().rotate(90)), small.transposed());
}

// The drawing pass: every face's edges in its colour.
void FormDXF::DXFdsp() {
  FileSource file(s_.DxfPath, PartMaxBytes);
  struct Draw : Pass {
    using Pass::Pass;
    std::array<ImagePictureBox, PreviewCount>* boxes = nullptr;
    bool wire = false;
    Rgb colour{230, 192, 128};
    void face(const PartFace& f) override {
      // A face without a colour of its own or its layer's keeps the colour
      // of the face before.
      if (f.coloured) colour = previewColour(f.colourNo);
      Rgb c = colour;
      // Greys are drawn as mid grey or black; the next face keeps its colour.
      if (c.r == c.g && c.g == c.b) c.r = c.g = c.b = c.r > 128 ? 128 : 0;
      const QRgb pen = qRgb(c.r, c.g, c.b);
      auto& b = *boxes;
      auto edge = [&](int i, int j) {
        for (int k : {Plan, Turn0, Turn180}) b[size_t(k)].line(f.x[i], f.y[i], f.x[j], f.y[j], pen);
        for (int k : {Turn90, Turn270}) b[size_t(k)].line(f.y[i], f.x[i], f.y[j], f.x[j], pen);
      };
      auto apart = [&](int i, int j) { return f.x[i] != f.x[j] || f.y[i] != f.y[j]; };
      if (wire) {
        if (apart(0, 1)) edge(0, 1);
        if (apart(1, 2)) edge(1, 2);
        if (!apart(2, 3)) {
          if (apart(0, 2)) edge(0, 2);
        } else {
          edge(2, 3);
          if (apart(0, 3)) edge(0, 3);
        }
      }
      for (auto [i, j] : {std::pair{0, 1}, {1, 2}, {2, 3}, {0, 3}}) {
        b[Front].line(f.x[i], f.z[i], f.x[j], f.z[j], pen);
        b[Side].line(f.y[i], f.z[i], f.y[j], f.z[j], pen);
      }
    }
  } draw(*this);
  draw.boxes = &boxes;
  draw.wire = s_.WireOn == 1;
  // The count stays the measured one: the part is the whole file, however
  // much of it is drawn when the pass is stopped.
  PartReader reader(file);
  reader.read(draw);
  showCount();
  changed();
}

void FormDXF::sizeEdited(int i, const QString& text) {
  if (i < 0 || i > 2) return;
  const size_t a = size_t(i);
  const double v = text.isEmpty() ? 0 : val(text);
  if (!(v > 0) || !std::isfinite(single(v))) {
    Text1[a] = general(s_.PartSize[a]);
    changed();
    return;
  }
  s_.PartSize[a] = single(v);
  Text1[a] = general(s_.PartSize[a]);
  // The other two keep the proportion of the extents; nothing follows an
  // edit of a dimension without extent.
  static constexpr int kOthers[3][2] = {{1, 2}, {0, 2}, {1, 0}};
  if (s_.PartExt[a] != 0) {
    for (int j : kOthers[i]) {
      const size_t b = size_t(j);
      if (s_.PartExt[b] == 0) continue;
      s_.PartSize[b] = single(double(s_.PartSize[a]) / s_.PartExt[a] * s_.PartExt[b]);
      Text1[b] = general(s_.PartSize[b]);
    }
  }
  changed();
}

bool FormDXF::commit(int index) {
  if (!commitEnabled) return false;
  // The scale from Y; from X or H for a part flat in Y; 1 for a point.
  double scale = 1;
  for (int a : {1, 0, 2})
    if (s_.PartExt[size_t(a)] != 0) {
      scale = single(double(s_.PartSize[size_t(a)]) / s_.PartExt[size_t(a)]);
      break;
    }
  // The plan keeps round(scale × 10) in four digits beside the orientation.
  const double tenths = roundEven(scale * 10);
  if (!(tenths >= 1 && tenths < 10000)) {
    ui_.msgBox(tenths < 1 ? QStringLiteral("取込サイズが小さすぎます。") : QStringLiteral("取込サイズが大きすぎます。"),
               mb::OkOnly | mb::Exclamation, QStringLiteral("確認"));
    return false;
  }
  const int turn = index >= 0 && index <= 2 ? index : 3;
  const int M = st_.ModuleLen;
  const float a = s_.PartSize[0], b = s_.PartSize[1];
  auto off = [M](double size) { return single(size * 96 / M); };
  const std::array<std::pair<float, float>, 4> outline = {
      {{off(-double(a)), off(b)}, {off(b), off(a)}, {off(a), off(-double(b))}, {off(-double(b)), off(-double(a))}}};
  DxfInfo info;
  info.DxfFile = s_.DxfPath;
  info.PartBox = {double(turn), scale, s_.PartMin[0], s_.PartMin[1], s_.PartMin[2],
                  outline[size_t(turn)].first, outline[size_t(turn)].second};
  info.PartMin = s_.PartMin;
  info.PartMax = s_.PartMax;
  info.PartSize = s_.PartSize;
  info.PartExt = s_.PartExt;
  info.FaceCnt = s_.FaceCnt;

  // The previews and "DXFInfo.tmp" replace the old ones together or not at all.
  std::vector<std::pair<QString, QByteArray>> files;
  for (int k = 0; k < PreviewCount; ++k) {
    QByteArray bmp;
    QBuffer buf(&bmp);
    buf.open(QIODevice::WriteOnly);
    boxes[size_t(k)].surface().save(&buf, "BMP");
    files.emplace_back(st_.AppDir + QString::fromLatin1(kBitmaps[k]), bmp);
  }
  files.emplace_back(st_.AppDir + QStringLiteral("DXFInfo.tmp"), dxfInfoText(info));
  // The part reaches the panel only through the program folder: one that
  // takes no file is told, naming it, and nothing is committed.
  bool unwritable = false;
  SetEnd end;
  auto holds = [&] {
    std::vector<SetFile> set;
    for (const auto& [path, bytes] : files) set.push_back({path, bytes});
    return setHolds(set);
  };
  if (runKeepStep(ui_, st_.AppDir, unwritable, [&] {
        end = writeSetTelling([&] { writeFilesAtomic(files); }, holds, st_.NotesTold, files.front().first);
      }) == Step::Leave)
    return false;
  if (unwritable) {
    QStringList told;
    tellUnwritableOnce(ui_, told, st_.AppDir,
                       QStringLiteral("プログラムのフォルダに書き込みできないため、部品は選択できません。"),
                       PartPickerTitle);
    return false;
  }
  // Taken only when the set is in, as the box says: by the name another
  // restore claimed its note under, never by what the folder holds while
  // that restore may still be at work.
  if (!tellSetEnd(ui_, end, QStringLiteral("3DDXF部品を選択しました"), QStringLiteral("3DDXF部品の選択"), PartPickerTitle))
    return false;

  st_.DxfFile = info.DxfFile;
  for (int k = 1; k <= 7; ++k) st_.PartBox(k) = info.PartBox[size_t(k - 1)];
  st_.PtX(1) = float(info.PartBox[5]);
  st_.PtY(1) = float(info.PartBox[6]);
  committed = closed = true;
  changed();
  return true;
}

}  // namespace hx::dxf
