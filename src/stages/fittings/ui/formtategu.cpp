/*
 * Builds the 建具設定 panel's controls and keeps them in step with the panel model st_.FormTategu in
 * both directions. User edits write straight into the model, and clicks and label presses are
 * forwarded to panel_. When the model changes, its onChange hook calls syncFromState. During that
 * call syncing_ is set, so the slots do not write the model's own values back into it. An event
 * filter passes focus, Enter and typed keys on the four size boxes, and mouse presses on the
 * checkboxes, to panel_ before the widgets handle them.
 */
#include "stages/fittings/ui/formtategu.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "base/twips.h"
#include "platform/ui/dialogutil.h"
#include "platform/ui/keyfilter.h"
#include "stages/fittings/fitstate.h"
#include "stages/fittings/tategupanel.h"

namespace hx {
namespace {

// The small drawing of a window with the dimension lines of the fitting
// height and the inner height, both measured from the floor line.
class SizePic : public QWidget {
 public:
  explicit SizePic(QWidget* parent) : QWidget(parent) {}

 protected:
  // Everything is placed relative to the widget size, with the window sill 30 px above the floor
  // line. For H = 100, floorY is 94 and the sill is at 64, so the frame runs from y 10 to 64.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor dim(255, 17, 166);
    const double W = width(), H = height();
    const double floorY = H - 6, top = 10, head = 6;
    // The window: frame and two sashes.
    p.setPen(Qt::black);
    p.drawRect(QRectF(W * 0.15, top, W * 0.45, floorY - 30 - top));
    // 0.375 W is the middle of a frame spanning 0.15 W to 0.60 W, so this line splits it into two
    // equal sashes.
    p.drawLine(QPointF(W * 0.375, top), QPointF(W * 0.375, floorY - 30));
    // The floor line stays black.
    p.drawLine(QPointF(2, floorY), QPointF(W - 2, floorY));
    p.setPen(dim);
    // Fitting height: from the sill to the head of the window.
    const double x1 = W * 0.7, x2 = W * 0.88;
    // The fitting-height line at x1 runs from the frame top down to the sill, and its two
    // extension lines start at the frame's right edge (0.6 W).
    p.drawLine(QPointF(x1, top), QPointF(x1, floorY - 30));
    p.drawLine(QPointF(W * 0.6, top), QPointF(x1 + 4, top));
    p.drawLine(QPointF(W * 0.6, floorY - 30), QPointF(x1 + 4, floorY - 30));
    // Inner height: from the floor to the head.
    p.drawLine(QPointF(x2, head), QPointF(x2, floorY));
    // The head line lies 4 px above the frame top and starts at x1, so it crosses the
    // fitting-height line.
    p.drawLine(QPointF(x1, head), QPointF(x2 + 4, head));
    // Draws an arrowhead at the upper end of each dimension line: at top for x1 and at head for
    // x2.
    for (double x : {x1, x2}) {
      const double y = x == x1 ? top : head;
      p.drawLine(QPointF(x, y), QPointF(x - 3, y + 5));
      p.drawLine(QPointF(x, y), QPointF(x + 3, y + 5));
    }
  }
};

class ClickLabel : public QLabel {
 public:
  // Runs the callback on every mouse press, whatever the button, without passing the press to
  // QLabel.
  ClickLabel(std::function<void()> onClick, QWidget* parent) : QLabel(parent), onClick_(std::move(onClick)) {}

 protected:
  void mousePressEvent(QMouseEvent*) override { onClick_(); }

 private:
  std::function<void()> onClick_;
};

}  // namespace

FormTategu::FormTategu(FittingsScope& st, TateguPanel& panel, QWidget* parent)
    : QWidget(parent), st_(st), panel_(panel) {
  setObjectName(QStringLiteral("FormTategu"));
  setWindowTitle(QStringLiteral("建具設定"));
  setFixedWidth(px(1590));
  setMinimumHeight(px(6750));
  setCursor(Qt::ArrowCursor);
  const QColor grey(222, 222, 222), green(206, 255, 206), blue(206, 206, 255);
  setBackground(this, grey);

  // The two size frames: 尺 above mm.
  const char16_t* frameCaptions[2] = {u"建具寸法", u"内法寸法（高さ）"};
  for (int i = 0; i < 2; ++i) {
    auto* fr = new QGroupBox(QString::fromUtf16(frameCaptions[i]), this);
    fr->setGeometry(px(0), px(i == 0 ? 0 : 1560), px(1590), px(i == 0 ? 1560 : 840));
    setBackground(fr, green);
    // Both frames place their boxes at the same offset from their own top.
    const int top = i == 0 ? 240 : 240;
    auto* t1 = new QLineEdit(fr);
    t1->setObjectName(QStringLiteral("Text1_%1").arg(i));
    t1->setAlignment(Qt::AlignRight);
    t1->setMaxLength(4);
    t1->setGeometry(px(120), px(top), px(735), px(270));
    auto* l1 = new QLabel(QStringLiteral("尺"), fr);
    l1->setGeometry(px(900), px(top + 30), px(400), px(240));
    auto* t2 = new QLineEdit(fr);
    t2->setObjectName(QStringLiteral("Text2_%1").arg(i));
    t2->setAlignment(Qt::AlignRight);
    t2->setMaxLength(4);
    t2->setGeometry(px(120), px(top + 300), px(735), px(270));
    auto* l2 = new QLabel(QStringLiteral("mm"), fr);
    l2->setGeometry(px(900), px(top + 330), px(400), px(240));
    text1_[static_cast<std::size_t>(i)] = t1;
    text2_[static_cast<std::size_t>(i)] = t2;
    // The boxes' focus and key events go through eventFilter below.
    for (QLineEdit* t : {t1, t2}) t->installEventFilter(this);
    if (i == 0) {
      auto* pic = new SizePic(fr);
      pic->setGeometry(px(120), px(840), px(1350), px(660));
    }
  }

  auto* group = new QButtonGroup(this);
  // The button id equals the index, so idClicked and p.Option1 both index option1_ directly.
  auto option = [&](int i, const char16_t* caption, int top) {
    auto* o = new QRadioButton(QString::fromUtf16(caption), this);
    o->setObjectName(QStringLiteral("Option1_%1").arg(i));
    o->setGeometry(px(0), px(top), px(1590), px(255));
    setBackground(o, grey);
    group->addButton(o, i);
    option1_[static_cast<std::size_t>(i)] = o;
  };
  option(0, u"外部建具", 2460);

  auto* fr3 = new QGroupBox(QStringLiteral("付属品"), this);
  fr3->setGeometry(px(0), px(2730), px(1590), px(1980));
  setBackground(fr3, blue);
  const char16_t* checks[7] = {u"網戸", u"面格子", u"手摺り", u"左雨戸", u"右雨戸", u"連結雨戸", u"ｼｬｯﾀｰ雨戸"};
  for (int i = 0; i < 7; ++i) {
    auto* c = new QCheckBox(QString::fromUtf16(checks[i]), fr3);
    c->setObjectName(QStringLiteral("Check1_%1").arg(i));
    c->setGeometry(px(120), px(240 + 240 * i), px(1400), px(240));
    setBackground(c, blue);
    c->installEventFilter(this);
    check1_[static_cast<std::size_t>(i)] = c;
    // Skipped while syncing_, so a box that syncFromState sets is not written back into the model.
    connect(c, &QCheckBox::toggled, this, [this, i](bool on) {
      if (syncing_) return;
      st_.FormTategu.Check1[static_cast<std::size_t>(i)] = on ? 1 : 0;
    });
  }

  auto label = [&](int i, int top) {
    auto* l = new ClickLabel([this, i] { panel_.label5Click(i); }, this);
    l->setObjectName(QStringLiteral("Label5_%1").arg(i));
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    // Gives the label the palette's Base colour, the colour of an entry field.
    pal.setColor(QPalette::Window, palette().color(QPalette::Base));
    l->setPalette(pal);
    l->setGeometry(px(120), px(top), px(1380), px(300));
    label5_[static_cast<std::size_t>(i)] = l;
  };
  // Options and labels are interleaved down the panel: option 1 has label 0 under it, option 2 has
  // label 1, then option 3 and the list button.
  option(1, u"内部建具", 4800);
  label(0, 5070);
  option(2, u"玄関戸・勝手口", 5460);
  label(1, 5730);
  option(3, u"玄関袖", 6120);
  command1_ = new QPushButton(QStringLiteral("設定リスト"), this);
  command1_->setObjectName(QStringLiteral("Command1"));
  command1_->setGeometry(px(120), px(6420), px(1350), px(300));

  // Only user clicks reach panel_; a check set by syncFromState is ignored.
  connect(group, &QButtonGroup::idClicked, this, [this](int i) {
    if (!syncing_) panel_.option1Click(i);
  });
  connect(command1_, &QPushButton::clicked, this, [this] { panel_.command1Click(); });
  for (int i = 0; i < 2; ++i) {
    connect(text1_[static_cast<std::size_t>(i)], &QLineEdit::textChanged, this, [this, i](const QString& t) {
      if (!syncing_) st_.FormTategu.Text1[static_cast<std::size_t>(i)] = t;
    });
    connect(text2_[static_cast<std::size_t>(i)], &QLineEdit::textChanged, this, [this, i](const QString& t) {
      if (!syncing_) st_.FormTategu.Text2[static_cast<std::size_t>(i)] = t;
    });
  }
  // Cleared again in the destructor, so the model never calls into a destroyed panel.
  st_.FormTategu.onChange = [this] { syncFromState(); };
}

// The delegating constructor binds panel_ to *panel first; moving the unique_ptr afterwards keeps
// the same object, so the reference stays valid.
FormTategu::FormTategu(FittingsScope& st, std::unique_ptr<TateguPanel> panel, QWidget* parent)
    : FormTategu(st, *panel, parent) {
  owned_ = std::move(panel);
}

FormTategu::~FormTategu() { st_.FormTategu.onChange = nullptr; }

// The panel's load fills the model first, and only then do the controls show it.
void FormTategu::formLoad() {
  panel_.formLoad();
  syncFromState();
}

// A box whose text already equals the model's text is left untouched.
void FormTategu::syncFromState() {
  const TateguPanelModel& p = st_.FormTategu;
  syncing_ = true;
  for (std::size_t i = 0; i < 2; ++i) {
    if (text1_[i]->text() != p.Text1[i]) text1_[i]->setText(p.Text1[i]);
    if (text2_[i]->text() != p.Text2[i]) text2_[i]->setText(p.Text2[i]);
    label5_[i]->setText(p.Label5[i]);
  }
  for (std::size_t i = 0; i < 7; ++i) {
    check1_[i]->setChecked(p.Check1[i] != 0);
    check1_[i]->setEnabled(p.Check1Enabled[i]);
  }
  // An Option1 outside 0 to 3 leaves the radio buttons as they were. Within the exclusive group,
  // checking one button unchecks the others.
  if (p.Option1 >= 0 && p.Option1 <= 3) option1_[static_cast<std::size_t>(p.Option1)]->setChecked(true);
  syncing_ = false;
}

// The window closes only when panel_.formUnload() returns true.
void FormTategu::closeEvent(QCloseEvent* e) {
  if (panel_.formUnload())
    e->accept();
  else
    e->ignore();
}

// Returns -1 when o is neither of the two boxes.
int FormTategu::indexOf(const std::array<QLineEdit*, 2>& boxes, QObject* o) const {
  for (int i = 0; i < 2; ++i)
    if (boxes[static_cast<std::size_t>(i)] == o) return i;
  return -1;
}

bool FormTategu::eventFilter(QObject* watched, QEvent* e) {
  // Returning false lets the press go on, so the checkbox still toggles after check1MouseDown has
  // run.
  for (int i = 0; i < 7; ++i)
    if (watched == check1_[static_cast<std::size_t>(i)] && e->type() == QEvent::MouseButtonPress) {
      // Runs before the click changes the box.
      panel_.check1MouseDown(i);
      return false;
    }
  const int i1 = indexOf(text1_, watched), i2 = indexOf(text2_, watched);
  if (i1 < 0 && i2 < 0) return QWidget::eventFilter(watched, e);
  auto* box = static_cast<QLineEdit*>(watched);
  switch (e->type()) {
    case QEvent::FocusIn:
      if (i1 >= 0) panel_.text1GotFocus(i1);
      else panel_.text2GotFocus(i2);
      break;
    case QEvent::FocusOut: {
      // Focus lost while the model is being shown is not validated.
      if (syncing_) break;
      const bool ok = i1 >= 0 ? panel_.text1LostFocus(i1) : panel_.text2LostFocus(i2);
      // When the check fails, focus is given back to the box on the next turn of the event loop.
      // The call is tied to box, so it is dropped if the box is destroyed first.
      if (!ok) QTimer::singleShot(0, box, [box] { box->setFocus(); });
      break;
    }
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        // Enter walks 尺 → mm → the other row's 尺.
        (i1 >= 0 ? text2_[static_cast<std::size_t>(i1)] : text1_[static_cast<std::size_t>(1 - i2)])->setFocus();
        return true;
      }
      const QChar c = typedChar(*k);
      // A key with a character is swallowed when TateguPanel refuses it; a key whose char is null
      // passes unchecked.
      if (!c.isNull()) {
        const int key = c.unicode();
        const bool allowed = i1 >= 0 ? TateguPanel::text1KeyAllowed(key) : TateguPanel::text2KeyAllowed(key);
        if (!allowed) return true;
      }
      break;
    }
    default: break;
  }
  // Events the filter does not consume go on to QWidget's own filter.
  return QWidget::eventFilter(watched, e);
}

}  // namespace hx
