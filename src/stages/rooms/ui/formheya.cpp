/*
 * The Qt face of the room panel. It builds the mode buttons, the input and letter options, three
 * lists, the step box and six stair-shape pictures. Clicks go to HeyaPanel, while simple values
 * are written straight into the room state. formLoad runs the panel's load, then copies the state
 * into the controls with syncing_ set so the copying is not handled as clicks. Closing asks the
 * panel, and the step box filters typed keys through the panel's key rule.
 */
#include "stages/rooms/ui/formheya.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>

#include "base/twips.h"
#include "platform/ui/dialogutil.h"
#include "platform/ui/formlook.h"
#include "platform/ui/keyfilter.h"
#include "stages/rooms/heyapanel.h"
#include "stages/rooms/roomstate.h"

namespace hx {
namespace {

// A small picture of one stair shape: the region with its treads.
class StairPic : public QWidget {
 public:
  StairPic(int shape, QWidget* parent) : QWidget(parent), shape_(shape) {}

 protected:
  // Draws from the shape number: shape 0 as four treads, 1-4 as lines from the pivot corner, 5 as
  // the bare outline.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(206, 255, 206));
    // Inset by 2 and 3 pixels so the outline stays inside the widget.
    const QRectF r = QRectF(rect()).adjusted(2, 2, -3, -3);
    p.setPen(Qt::black);
    p.drawRect(r);
    if (shape_ == 0) {
      // Three lines at quarter heights give four treads.
      for (int i = 1; i < 4; ++i) p.drawLine(QPointF(r.left(), r.top() + r.height() * i / 4), QPointF(r.right(), r.top() + r.height() * i / 4));
    } else if (shape_ >= 1 && shape_ <= 4) {
      // The pivot at the entrance corner the stair turns toward.
      const bool right = shape_ == 1 || shape_ == 3;
      const QPointF q = right ? r.topLeft() : r.topRight();
      const QPointF far = right ? r.bottomRight() : r.bottomLeft();
      if (shape_ <= 2) {
        // 0.577 is about tan 30 degrees, so the two lines split the corner into three fans, like
        // the three treads of shapes 1 and 2.
        const double t = 0.577;
        p.drawLine(q, right ? QPointF(r.right(), r.top() + r.height() * t) : QPointF(r.left(), r.top() + r.height() * t));
        p.drawLine(q, right ? QPointF(r.left() + r.width() * t, r.bottom()) : QPointF(r.right() - r.width() * t, r.bottom()));
      } else {
        // Shapes 3 and 4 turn in two treads, so one diagonal from the pivot to the far corner
        // splits them.
        p.drawLine(q, far);
      }
    }
    // Shape 5, the landing, is the region alone.
  }

 private:
  int shape_;
};

}  // namespace

FormHeya::FormHeya(RoomScope& st, HeyaPanel& panel, QWidget* parent) : QWidget(parent), st_(st), panel_(panel) {
  setObjectName(QStringLiteral("FormHeya"));
  setWindowTitle(QStringLiteral("部屋割付"));
  setFixedWidth(px(1590));
  setMinimumHeight(px(4440));
  setBackground(this, QColor(222, 222, 222));
  const QColor green(206, 255, 206), blue(206, 206, 255), grey(222, 222, 222);

  auto* frame1 = new QGroupBox(QStringLiteral("入力"), this);
  frame1->setGeometry(px(0), px(0), px(810), px(735));
  auto* frame2 = new QGroupBox(QStringLiteral("室文字"), this);
  frame2->setGeometry(px(795), px(0), px(810), px(735));
  setBackground(frame1, green);
  setBackground(frame2, green);
  auto* g2 = new QButtonGroup(this);
  auto* g3 = new QButtonGroup(this);
  const char16_t* cap2[2] = {u"対角", u"三角"};
  const char16_t* cap3[2] = {u"あり", u"なし"};
  // Group ids are the indices 0 and 1, which the click handlers pass on as option indexes.
  for (int i = 0; i < 2; ++i) {
    option2_[static_cast<size_t>(i)] = new QRadioButton(QString::fromUtf16(cap2[i]), frame1);
    option2_[static_cast<size_t>(i)]->setGeometry(px(90), px(240 + 240 * i), px(700), px(240));
    g2->addButton(option2_[static_cast<size_t>(i)], i);
    option3_[static_cast<size_t>(i)] = new QRadioButton(QString::fromUtf16(cap3[i]), frame2);
    option3_[static_cast<size_t>(i)]->setGeometry(px(90), px(240 + 240 * i), px(700), px(240));
    g3->addButton(option3_[static_cast<size_t>(i)], i);
  }

  auto* g1 = new QButtonGroup(this);
  const struct {
    const char16_t* caption;
    int top;
  } modes[4] = {{u"室名設定", 720}, {u"階段設定", 1320}, {u"部屋削除", 3600}, {u"室番設定", 3840}};
  for (int i = 0; i < 4; ++i) {
    auto* o = new QRadioButton(QString::fromUtf16(modes[i].caption), this);
    o->setObjectName(QStringLiteral("Option1_%1").arg(i));
    o->setGeometry(px(0), px(modes[i].top), px(1590), px(255));
    setBackground(o, grey);
    g1->addButton(o, i);
    option1_[static_cast<size_t>(i)] = o;
  }

  combo1_ = new QComboBox(this);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  combo1_->addItems(heyaRoomList());
  combo1_->setGeometry(px(600), px(960), px(960), px(300));
  combo2_ = new QComboBox(this);
  combo2_->setObjectName(QStringLiteral("Combo2"));
  combo2_->addItems(heyaDirList());
  combo2_->setGeometry(px(120), px(1560), px(735), px(300));
  text1_ = new QLineEdit(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setGeometry(px(840), px(1560), px(375), px(270));
  text1_->setMaxLength(4);
  fitBoxFont(text1_, QStringLiteral("0000"));
  // Key presses of the box go through this form's eventFilter first.
  text1_->installEventFilter(this);
  auto* label1 = new QLabel(QStringLiteral("段目"), this);
  label1->setGeometry(px(1230), px(1590), px(360), px(240));

  auto* frame3 = new QGroupBox(QStringLiteral("階段種類"), this);
  frame3->setGeometry(px(0), px(1920), px(1590), px(1620));
  setBackground(frame3, blue);
  auto* g4 = new QButtonGroup(this);
  for (int i = 0; i < 6; ++i) {
    // Six shape buttons in two columns of three rows, each with its picture beside it; ids 0-5 are
    // the shape numbers.
    const int left = i % 2 == 0 ? 105 : 840, top = 315 + 420 * (i / 2);
    auto* o = new QRadioButton(frame3);
    o->setObjectName(QStringLiteral("Option4_%1").arg(i));
    o->setGeometry(px(left), px(top) + 4, px(240), px(240));
    setBackground(o, blue);
    g4->addButton(o, i);
    option4_[static_cast<size_t>(i)] = o;
    auto* pic = new StairPic(i, frame3);
    pic->setGeometry(px(left + 255), px(top - 45), px(420), px(390));
  }

  combo3_ = new QComboBox(this);
  combo3_->setObjectName(QStringLiteral("Combo3"));
  combo3_->addItems(heyaRoomNoList());
  combo3_->setGeometry(px(600), px(4080), px(615), px(300));
  auto* label3 = new QLabel(QStringLiteral("室番"), this);
  label3->setGeometry(px(120), px(4110), px(450), px(240));

  // Choosing a room name or an input option also checks the room-name mode button. setChecked
  // emits no click, so option1Click is not called; the panel gets only this handler's index.
  connect(combo1_, &QComboBox::activated, this, [this](int i) {
    if (syncing_) return;
    option1_[0]->setChecked(true);
    panel_.combo1Click(i);
  });
  connect(g2, &QButtonGroup::idClicked, this, [this](int i) {
    if (syncing_) return;
    option1_[0]->setChecked(true);
    panel_.option2Click(i);
  });
  // Letters, stair direction, room number and step text bypass the panel and go straight into the
  // state.
  connect(g3, &QButtonGroup::idClicked, this, [this](int i) { st_.HeyaLetters = i == 0; });
  connect(g1, &QButtonGroup::idClicked, this, [this](int i) {
    if (!syncing_) panel_.option1Click(i);
  });
  connect(g4, &QButtonGroup::idClicked, this, [this](int i) {
    if (!syncing_) panel_.option4Click(i);
  });
  connect(combo2_, &QComboBox::activated, this, [this](int i) { st_.HeyaStairDir = static_cast<int16_t>(i); });
  connect(combo3_, &QComboBox::activated, this, [this](int i) { st_.HeyaRoomNoIdx = static_cast<int16_t>(i); });
  // textChanged also fires on setText, so syncFromState writes the same text back into the state.
  connect(text1_, &QLineEdit::textChanged, this, [this](const QString& t) { st_.HeyaStepText = t; });
}

// panel_ is bound to the panel before owned_ takes it; moving the unique_ptr leaves the panel
// where it is, so the reference stays valid.
FormHeya::FormHeya(RoomScope& st, std::unique_ptr<HeyaPanel> panel, QWidget* parent)
    : FormHeya(st, *panel, parent) {
  owned_ = std::move(panel);
}

FormHeya::~FormHeya() = default;

void FormHeya::formLoad() {
  // The panel's load runs first so the controls show the state it leaves.
  panel_.formLoad();
  syncFromState();
}

void FormHeya::syncFromState() {
  syncing_ = true;
  // Mode and shape are clamped so an out-of-range state still checks a button; the list indexes
  // are passed as they are.
  option1_[static_cast<size_t>(std::clamp<int>(st_.HeyaMode, 0, 3))]->setChecked(true);
  option2_[st_.HeyaTriangle ? 1 : 0]->setChecked(true);
  option3_[st_.HeyaLetters ? 0 : 1]->setChecked(true);
  option4_[static_cast<size_t>(std::clamp<int>(st_.HeyaStairShape, 0, 5))]->setChecked(true);
  combo1_->setCurrentIndex(st_.HeyaRoomIdx);
  combo2_->setCurrentIndex(st_.HeyaStairDir);
  combo3_->setCurrentIndex(st_.HeyaRoomNoIdx);
  text1_->setText(st_.HeyaStepText);
  syncing_ = false;
}

void FormHeya::closeEvent(QCloseEvent* e) {
  // The close is ignored when formUnload keeps the panel open.
  if (panel_.formUnload())
    e->accept();
  else
    e->ignore();
}

bool FormHeya::eventFilter(QObject* watched, QEvent* e) {
  if (watched == text1_ && e->type() == QEvent::KeyPress) {
    // Keys that type a character pass only as digits.
    const QChar c = typedChar(*static_cast<QKeyEvent*>(e));
    // Returning true consumes the key, so a refused character never reaches the box.
    if (!c.isNull() && !HeyaPanel::text1KeyAllowed(c.unicode())) return true;
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace hx
