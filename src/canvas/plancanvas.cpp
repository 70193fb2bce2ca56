#include "canvas/plancanvas.h"

#include <algorithm>
#include <cmath>

#include "base/errbox.h"
#include "base/twips.h"
#include "base/vb.h"
#include "platform/mainframe.h"

namespace hx {

namespace {

constexpr int16_t CrossColor = 12;
constexpr int16_t BandColor = 4;
const QRgb GridColor = qRgb(204, 204, 204);

}  // namespace

// --- Busy: hourglass and a disabled window while work runs ------------------

class CanvasBusy {
 public:
  explicit CanvasBusy(PlanCanvas& c) : c_(c), keep_(c.ui_.pointer()) {
    c_.ui_.setPointer(Pointer::Hourglass);
    c_.enable(false);
  }
  ~CanvasBusy() {
    c_.ui_.setPointer(keep_);
    c_.enable(true);
  }
  CanvasBusy(const CanvasBusy&) = delete;
  CanvasBusy& operator=(const CanvasBusy&) = delete;

 private:
  PlanCanvas& c_;
  Pointer keep_;
};

PlanCanvas::PlanCanvas(CanvasScope& st, MainFrame& frame, UiPort& ui, std::unique_ptr<PictureBox> surface)
    : st_(st), frame_(frame), ui_(ui), pic_(std::move(surface)) {
  pic_->setScale(PlanLeft, PlanTop, PlanRight, PlanBottom);
}

void PlanCanvas::enable(bool on) {
  if (onEnable) onEnable(on);
}

// --- Window -----------------------------------------------------------------

void PlanCanvas::SakuzOpen(int mainWidth, int mainHeight) {
  st_.ZoomState = 0;
  layout_.formTop = 0;
  layout_.formLeft = 1590;  // beside the tool panel
  layout_.formWidth = mainWidth - 1780;
  layout_.formHeight = mainHeight - 1590;
  Zoom2();
}

void PlanCanvas::fitToMain(int mainWidth, int mainHeight) {
  layout_.formWidth = mainWidth - 1780;
  layout_.formHeight = mainHeight - 1590;
  ReDsp();
}

void PlanCanvas::formLoad() {
  st_.UnloadOk = 0;
  st_.SakuzShown = 1;
}

bool PlanCanvas::queryUnload() {
  if (st_.UnloadOk == 0 && !confirmClose(ui_, st_.UnloadOk)) return false;
  // Whichever way it closes, the canvas is gone: the resize handler must not
  // size it any more.
  st_.SakuzShown = 0;
  return true;
}

// --- Views ------------------------------------------------------------------

// New size and scale of Picture3. The transient figures are lifted off first,
// in the old geometry, so none is left behind where it can't be erased.
void PlanCanvas::setPicture(float x1, float y1, float x2, float y2) {
  eraseAll();
  pic_->resizePx(std::max(px(layout_.picWidth), 1), std::max(px(layout_.picHeight), 1));
  pic_->setScale(x1, y1, x2, y2);
}

void PlanCanvas::showView(bool doubleView) {
  CanvasBusy busy(*this);
  runStep(ui_, [&] {
    st_.ZoomState = doubleView ? 2.0f : 0.0f;
    const PictureSize s = doubleView ? doubleViewSize(layout_.formWidth) : wholeViewSize(layout_.formWidth);
    layout_.picWidth = std::max(s.width, Lattice);
    layout_.picHeight = std::max(s.height, Lattice);
    if (doubleView) {
      // Below the button bar, where the scroll bar at its middle puts it.
      layout_.picTop = 250 - layout_.picHeight / 4.0;
      layout_.picLeft = -layout_.picWidth / 4.0;
      layout_.vscroll = {0, 100, 50, 100};
      layout_.hscroll = {0, 100, 50, 100};
    } else {
      layout_.picTop = 250;
      layout_.picLeft = 0;
      layout_.vscroll = {0, 0, 0, layout_.vscroll.largeChange};
      layout_.hscroll = {0, 0, 0, layout_.hscroll.largeChange};
    }
    setPicture(PlanLeft, PlanTop, PlanRight, PlanBottom);
  });
  if (onLayout) onLayout();
}

void PlanCanvas::ZoomAll() { showView(false); }
void PlanCanvas::Zoom2() { showView(true); }

void PlanCanvas::DspInit() {
  pic_->cls();
  shown_.clear();  // the clear took every transient figure with it
  pic_->drawStyle = DrawStyle::Dot;
  const float l = static_cast<float>(pic_->scaleLeft()), w = static_cast<float>(pic_->scaleWidth());
  const float t = static_cast<float>(pic_->scaleTop()), h = static_cast<float>(pic_->scaleHeight());
  const auto from = static_cast<int64_t>(roundEven(t)), to = static_cast<int64_t>(roundEven(t + h));
  for (int64_t y = from; y <= to; y += Lattice) pic_->line(l, double(y), l + w, double(y), GridColor);
  const auto fromX = static_cast<int64_t>(roundEven(l)), toX = static_cast<int64_t>(roundEven(l + w));
  for (int64_t x = fromX; x <= toX; x += Lattice) pic_->line(double(x), t, double(x), t + h, GridColor);
  pic_->drawStyle = DrawStyle::Solid;
  st_.CurStep = 0;
  st_.CrossOn = 0;
}

void PlanCanvas::ReDsp() {
  st_.ZoomState = 0;
  ZoomAll();
  if (stageOpen()) HeimDsp();
}

void PlanCanvas::Command1Click() {
  if (st_.CurCmd == ZoomCmd) InputRestore();
  if (st_.ZoomState > 0) {
    st_.ZoomState = 0;
    ZoomAll();
    if (stageOpen()) HeimDsp();
  }
}

void PlanCanvas::Command3Click() {
  CanvasBusy busy(*this);
  if (st_.CurCmd == ZoomCmd) InputRestore();
  if (stageOpen()) HeimDsp();
}

void PlanCanvas::HScroll1Change(int value) {
  layout_.hscroll.value = value;
  if (st_.ZoomState > 0) layout_.picLeft = -(layout_.picWidth / 200.0) * value;
  if (onLayout) onLayout();
}

void PlanCanvas::VScroll1Change(int value) {
  layout_.vscroll.value = value;
  if (st_.ZoomState > 0) layout_.picTop = 250 - (layout_.picHeight / 200.0) * value;
  if (onLayout) onLayout();
}

// --- Redraw -----------------------------------------------------------------

void PlanCanvas::HeimDspFrame() {
  pic_->drawMode = DrawMode::Copy;
  DspInit();
  QString box = str(st_.CurFloor) + QStringLiteral("階 ");
  if (st_.FloorArea.has(st_.CurFloor)) box += format(st_.FloorArea(st_.CurFloor), QStringLiteral("###0.00"));
  frame_.setLabel2(5, box + QStringLiteral("㎡"));
}

void PlanCanvas::HeimDsp() {
  if (hooks.HeimDsp)
    hooks.HeimDsp();
  else
    HeimDspFrame();
}

void PlanCanvas::KaiDsp() {
  if (!hooks.KaiDsp) return;
  for (const Transient& t : shown_) xorRaw(t);
  hooks.KaiDsp();
  for (const Transient& t : shown_) xorRaw(t);
}

void PlanCanvas::YaneDsp() {
  if (!hooks.YaneDsp) return;
  for (const Transient& t : shown_) xorRaw(t);
  hooks.YaneDsp();
  for (const Transient& t : shown_) xorRaw(t);
}

// --- Transient figures ------------------------------------------------------

// Draws the figure with the not-xor pen, leaving the surface's own settings
// and current position as they were.
void PlanCanvas::xorRaw(const Transient& t) {
  PictureBox& p = *pic_;
  const DrawMode mode = p.drawMode;
  const DrawStyle style = p.drawStyle;
  const int width = p.drawWidth;
  const bool fill = p.fillSolid;
  const double cx = p.currentX, cy = p.currentY;
  p.drawMode = DrawMode::NotXor;
  p.drawStyle = DrawStyle::Solid;
  p.drawWidth = 1;
  p.fillSolid = false;
  const QRgb c = paletteColor(t.color);
  switch (t.shape) {
    case Transient::Line: p.line(t.x1, t.y1, t.x2, t.y2, c); break;
    case Transient::Box: p.box(t.x1, t.y1, t.x2, t.y2, c, false); break;
    case Transient::Circle: p.circle(t.x1, t.y1, t.x2, c); break;
  }
  p.drawMode = mode;
  p.drawStyle = style;
  p.drawWidth = width;
  p.fillSolid = fill;
  p.currentX = cx;
  p.currentY = cy;
}

// Drawing a figure that is already there takes it off, as the pen does.
void PlanCanvas::drawTransient(const Transient& t) {
  xorRaw(t);
  auto it = std::find_if(shown_.begin(), shown_.end(), [&](const Transient& s) { return s.sameFigure(t); });
  if (it != shown_.end())
    shown_.erase(it);
  else
    shown_.push_back(t);
}

void PlanCanvas::eraseRole(Transient::Role role) {
  auto keep = shown_.begin();
  for (auto it = shown_.begin(); it != shown_.end(); ++it) {
    if (it->role == role)
      xorRaw(*it);
    else
      *keep++ = *it;
  }
  shown_.erase(keep, shown_.end());
}

void PlanCanvas::eraseAll() {
  for (const Transient& t : shown_) xorRaw(t);
  shown_.clear();
}

// The rubber band to a clicked point stays as an edge of the input.
void PlanCanvas::fixEdge(float x1, float y1, float x2, float y2) {
  const Transient edge{Transient::Line, Transient::Edge, x1, y1, x2, y2, BandColor};
  for (Transient& s : shown_) {
    if (s.role == Transient::Band && s.sameFigure(edge)) {
      s.role = Transient::Edge;
      return;
    }
  }
  drawTransient(edge);
}

void PlanCanvas::drawCross() {
  const float l = static_cast<float>(pic_->scaleLeft()), t = static_cast<float>(pic_->scaleTop());
  const float r = l + static_cast<float>(pic_->scaleWidth()), b = t + static_cast<float>(pic_->scaleHeight());
  drawTransient({Transient::Line, Transient::Cross, l, st_.PickY, r, st_.PickY, CrossColor});
  drawTransient({Transient::Line, Transient::Cross, st_.PickX, t, st_.PickX, b, CrossColor});
  if (st_.CurPtKind == 5)
    drawTransient({Transient::Box, Transient::Outline, st_.PickX - st_.PtX(1), st_.PickY - st_.PtY(1),
                   st_.PickX + st_.PtX(2), st_.PickY + st_.PtY(2), BandColor});
}

void PlanCanvas::drawBands() {
  const int n = st_.CurStep;
  const float cx = st_.PickX, cy = st_.PickY;
  auto band = [&](float x1, float y1) { drawTransient({Transient::Line, Transient::Band, x1, y1, cx, cy, BandColor}); };
  switch (st_.CurPtKind) {
    case 1: band(st_.PtX(1), st_.PtY(1)); break;
    case 2: drawTransient({Transient::Box, Transient::Band, st_.PtX(1), st_.PtY(1), cx, cy, BandColor}); break;
    case 3:
      band(st_.PtX(1), st_.PtY(1));
      if (n >= 2) band(st_.PtX(2), st_.PtY(2));
      break;
    case 4: {
      // The radius is the larger of the two distances from the centre.
      st_.PtX(2) = std::abs(cx - st_.PtX(1));
      st_.PtY(2) = std::abs(cy - st_.PtY(1));
      if (st_.PtX(2) < st_.PtY(2)) st_.PtX(2) = st_.PtY(2);
      if (st_.PtX(2) != 0)
        drawTransient({Transient::Circle, Transient::Band, st_.PtX(1), st_.PtY(1), st_.PtX(2), 0, BandColor});
      break;
    }
    case 6:
      if (n <= st_.PtX.hi()) band(st_.PtX(n), st_.PtY(n));
      break;
    default: break;
  }
}

// The fixed edges of the input in progress, where they are not shown.
void PlanCanvas::showInputEdges() {
  auto edge = [&](int a, int b) { fixEdge(st_.PtX(a), st_.PtY(a), st_.PtX(b), st_.PtY(b)); };
  const int n = std::min<int>(st_.CurStep, st_.PtX.hi());
  if (st_.CurPtKind == 3 && n >= 2) edge(1, 2);
  if (st_.CurPtKind == 6)
    for (int i = 1; i < n; ++i) edge(i, i + 1);
}

void PlanCanvas::readOut() {
  const Readout r = readout(st_, st_.ModuleLen);
  bool changed = false;
  auto set = [&](int i, const QString& text) {
    StatusField& f = frame_.Label2[static_cast<size_t>(i)];
    if (f.text != text) f.text = text, changed = true;
  };
  set(2, r.x);
  set(3, r.y);
  set(4, r.t);
  if (changed) frame_.notify();
}

// --- Mouse ------------------------------------------------------------------

void PlanCanvas::Picture3MouseMove(float x, float y) {
  if (ui_.pointer() == Pointer::Hourglass) return;
  if (ui_.pointer() != Pointer::Default) ui_.setPointer(Pointer::Default);

  if (st_.CurCmd == ZoomCmd) {
    frame_.setMsg(QStringLiteral("◎拡大表示領域の") + (st_.CurStep == 0 ? QStringLiteral("始") : QStringLiteral("終")) +
                  QStringLiteral("点を指示して下さい。"));
    st_.PromptBuf.clear();
  } else if (st_.PromptBuf.isEmpty()) {
    stages.prompt(st_.CurStage);
    st_.PromptBuf = frame_.Msg;
  }

  eraseRole(Transient::Cross);
  eraseRole(Transient::Outline);
  eraseRole(Transient::Band);

  const int p = snapPitch(st_.CurCmd, st_.ScaleIdx);
  st_.PickX = snapCoord(x, static_cast<float>(pic_->scaleLeft()), p);
  st_.PickY = snapCoord(y, static_cast<float>(pic_->scaleTop()), p);

  drawCross();
  if (st_.CurStep > 0) drawBands();
  readOut();
  st_.CrossOn = 1;
}

bool PlanCanvas::samePoint(int i) const { return st_.PickX == st_.PtX(i) && st_.PickY == st_.PtY(i); }

void PlanCanvas::Picture3MouseDown(int button) {
  if (ui_.pointer() == Pointer::Hourglass) return;
  auto store = [&](int i) {
    st_.PtX(i) = st_.PickX;
    st_.PtY(i) = st_.PickY;
  };
  if (button != 1) {
    if (st_.CurStep > 0) {
      ui_.beep();
      Croff();
    }
  } else {
    capturePoint();
    switch (st_.CurPtKind) {
      case 0:
      case 5:
      case 7:
        Croff();
        StageDispatch();
        break;
      case 1:
      case 2:
      case 4:
        if (st_.CurStep == 0) {
          store(1);
          st_.CurStep = 1;
        } else if (samePoint(1)) {
          ui_.beep();
        } else {
          Croff();
          if (st_.CurCmd == ZoomCmd) {
            ZoomWin();
            st_.ScaleIdx = 1;  // the pitch list back at "1/2"
            frame_.notify();
          } else {
            StageDispatch();
            st_.CurStep = 0;
          }
        }
        break;
      case 3:
        if (st_.CurStep == 0) {
          store(1);
          st_.CurStep = 1;
        } else if (st_.CurStep == 1) {
          if (samePoint(1)) {
            ui_.beep();
          } else {
            store(2);
            st_.CurStep = 2;
            fixEdge(st_.PtX(1), st_.PtY(1), st_.PtX(2), st_.PtY(2));
          }
        } else if (samePoint(1) || samePoint(2)) {
          ui_.beep();
        } else {
          Croff();
          StageDispatch();
        }
        break;
      case 6: {
        if (st_.CurStep == 0) {
          store(1);
          st_.CurStep = 1;
          break;
        }
        if (samePoint(st_.CurStep)) {
          ui_.beep();
          break;
        }
        const int next = st_.CurStep + 1;
        const bool closes = next >= 3 && samePoint(1);
        // The point table holds 20 entries: its last one can only close the
        // polygon, or the polygon could never be closed.
        if (next > st_.PtX.hi() || (next == st_.PtX.hi() && !closes)) {
          ui_.beep();
          break;
        }
        fixEdge(st_.PtX(st_.CurStep), st_.PtY(st_.CurStep), st_.PickX, st_.PickY);
        st_.CurStep = static_cast<int16_t>(next);
        store(next);
        if (closes) {
          Croff();
          // A stage without an executor yet cannot take the polygon back.
          if (!StageDispatch()) st_.CurStep = 0;
        }
        break;
      }
      default: break;
    }
  }
  st_.PromptBuf.clear();
}

// A click may take a point the stage offers near it (the roof stage's snap
// points), so that lines start and end on them.
void PlanCanvas::capturePoint() {
  float x = st_.PickX, y = st_.PickY;
  if (!stages.capturePoint(st_.CurStage, x, y)) return;
  // The figures go; the points collected so far stay.
  const int16_t step = st_.CurStep;
  Croff();
  st_.CurStep = step;
  st_.PickX = x;
  st_.PickY = y;
  // The polygon so far and its rubber band to the captured point.
  showInputEdges();
  if (st_.CurStep > 0) drawBands();
}

void PlanCanvas::Croff() {
  eraseAll();
  st_.CrossOn = 0;
  if (st_.CurPtKind != 6 && st_.CurPtKind != 7) st_.CurStep = 0;
  pic_->drawMode = DrawMode::Copy;
}

bool PlanCanvas::StageDispatch() {
  if (!stageOpen()) return false;
  return stages.input(st_.CurStage);
}

// --- Zoom -------------------------------------------------------------------

void PlanCanvas::Command2Click() {
  // A second 拡大 while a window is picked keeps the command suspended first.
  if (st_.CurCmd != ZoomCmd) {
    st_.SavCmd(1) = st_.CurCmd;
    st_.SavCmd(2) = st_.CurPtKind;
    st_.SavCmd(3) = st_.CurStep;
    for (int i = 1; i <= 20; ++i) {
      st_.SavPtX(i) = st_.PtX(i);
      st_.SavPtY(i) = st_.PtY(i);
    }
  }
  if (st_.ZoomState > 0) {
    if (st_.CurStage == 0 || st_.CurStage == 1 || st_.CurStage == 2 || st_.CurStage == 4) HeimDsp();
  }
  // The zoom input starts from nothing, whatever the stage left on the canvas.
  Croff();
  st_.CurStep = 0;
  st_.CurCmd = ZoomCmd;
  st_.CurPtKind = 2;
  st_.ScaleIdx = 0;  // the pitch list at "1/1"
  frame_.notify();
}

void PlanCanvas::ZoomWin() {
  CanvasBusy busy(*this);
  runStep(ui_, [&] {
    const float left = static_cast<float>(pic_->scaleLeft()), top = static_cast<float>(pic_->scaleTop());
    const float aspect = static_cast<float>(layout_.picWidth) / static_cast<float>(layout_.picHeight);
    const ZoomWindow z = zoomWindow(st_.PtX(1), st_.PtY(1), st_.PickX, st_.PickY, left, top, aspect);
    st_.PtX(1) = z.cx1, st_.PtY(1) = z.cy1, st_.PickX = z.cx2, st_.PickY = z.cy2;
    const bool wasZoomed = st_.ZoomState != 0;
    st_.ZoomState = z.wholePlan ? 1.0f : 2.0f;
    if (!wasZoomed) {
      layout_.picWidth *= 2;
      layout_.picHeight *= 2;
    }
    // The scroll bars show the picked area: at 50 when it is seen there, else
    // moved as far as needed. The picture's top follows the scroll bar's rule
    // (below the button bar) from the start.
    // Two pixels to spare at each edge for the rounding to pixels.
    constexpr int spare = 2 * TwipsPerPixel;
    const int h = zoomScrollValue(z.cx1, z.cx2, z.x1, z.x2, layout_.picWidth, spare,
                                  layout_.formWidth - CanvasLayout::stripWidth - spare);
    const int v = zoomScrollValue(z.cy1, z.cy2, z.y1, z.y2, layout_.picHeight, spare,
                                  layout_.formHeight - 250 - spare);
    layout_.vscroll = {0, 100, v, 100};
    layout_.hscroll = {0, 100, h, 100};
    layout_.picTop = 250 - (layout_.picHeight / 200.0) * layout_.vscroll.value;
    layout_.picLeft = -(layout_.picWidth / 200.0) * layout_.hscroll.value;
    setPicture(z.x1, z.y1, z.x2, z.y2);
    if (stageOpen()) HeimDsp();
    InputRestore();
    // The resumed input shows the edges it holds; its rubber band follows
    // the next mouse move.
    showInputEdges();
  });
  if (onLayout) onLayout();
}

void PlanCanvas::InputRestore() {
  st_.CurCmd = st_.SavCmd(1);
  st_.CurPtKind = st_.SavCmd(2);
  st_.CurStep = st_.SavCmd(3);
  for (int i = 1; i <= 20; ++i) {
    st_.PtX(i) = st_.SavPtX(i);
    st_.PtY(i) = st_.SavPtY(i);
  }
}

}  // namespace hx
