/*
 * Builds the roof panel's widgets at fixed twip positions and connects them to the panel logic and
 * the shared panel model. Radio, combo and text-box input goes to YanePanel or into st.FormYane,
 * while syncFromState copies the model back into the widgets. The model calls syncFromState
 * through its onChange callback, and syncing_ stops those copies from being fed back as input. The
 * destructor clears both callbacks set here.
 */
#include "stages/roof/ui/formyane.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "base/twips.h"
#include "platform/ui/dialogutil.h"
#include "platform/ui/formlook.h"
#include "platform/ui/keyfilter.h"
#include "stages/roof/roofwork.h"
#include "stages/roof/yanepanel.h"

namespace hx {

// st must outlive the form, because the destructor clears the callbacks this constructor sets on
// st.FormYane.
FormYane::FormYane(RoofScope& st, std::unique_ptr<YanePanel> panel, QWidget* parent)
    : QWidget(parent), panel_(std::move(panel)), st_(st) {
  setObjectName(QStringLiteral("FormYane"));
  setWindowTitle(QStringLiteral("屋根伏図入力"));
  setFixedWidth(px(1590));
  setMinimumHeight(px(5910));
  setCursor(Qt::ArrowCursor);
  const QColor grey(222, 222, 222), green(206, 255, 206), blue(206, 206, 255);
  setBackground(this, grey);

  auto shape = [&](int top, int height, const QColor& c) {
    auto* s = new QWidget(this);
    placeTwips(s, 0, top, 1575, height);
    setBackground(s, c);
    return s;
  };
  shape(0, 1470, green);
  shape(1440, 2055, blue);

  auto label = [&](const QString& text, int left, int top, int width, const QColor& bg) {
    auto* l = new QLabel(text, this);
    placeTwips(l, left, top, width, 240);
    setBackground(l, bg);
    return l;
  };
  // Boxes 1 and 2 take 4 characters and boxes 0 and 3 take 6; the font is fitted to that many
  // zeros. Each edit is copied into Text1[i] unless a sync is writing the text.
  auto box = [&](int i, int left, int top, int width) {
    auto* t = new QLineEdit(this);
    t->setObjectName(QStringLiteral("Text1_%1").arg(i));
    t->setAlignment(Qt::AlignRight);
    t->setMaxLength(i == 1 || i == 2 ? 4 : 6);
    placeTwips(t, left, top, width, 270);
    fitBoxFont(t, QString(t->maxLength(), u'0'));
    t->installEventFilter(this);
    text1_[static_cast<std::size_t>(i)] = t;
    connect(t, &QLineEdit::textChanged, this, [this, i](const QString& s) {
      if (!syncing_) st_.FormYane.Text1[static_cast<std::size_t>(i)] = s;
    });
  };
  // Button ids equal the option index 0 to 5, so idClicked passes the same index that option1Click
  // takes and that syncFromState checks.
  auto* group = new QButtonGroup(this);
  auto option = [&](int i, const char16_t* caption, int left, int top, int width, int height, const QColor& bg) {
    auto* o = new QRadioButton(QString::fromUtf16(caption), this);
    o->setObjectName(QStringLiteral("Option1_%1").arg(i));
    placeTwips(o, left, top, width, height);
    setBackground(o, bg);
    group->addButton(o, i);
    option1_[static_cast<std::size_t>(i)] = o;
  };

  label(QStringLiteral("軒出"), 120, 120, 450, green);
  box(1, 600, 80, 520);
  label(QStringLiteral("mm"), 1200, 160, 360, green);
  option(0, u"軒出範囲表示", 8, 372, 1550, 375, green);
  option(1, u"軒出線表示", 8, 720, 1550, 375, green);
  option(2, u"下書線", 8, 1080, 1550, 360, green);

  option(3, u"屋根入力", 8, 1480, 1550, 375, blue);
  combo2_ = new QComboBox(this);
  combo2_->setObjectName(QStringLiteral("Combo2"));
  combo2_->addItems({QStringLiteral("軒基準"), QStringLiteral("棟基準"), QStringLiteral("軒先基準"),
                     QStringLiteral("陸屋根")});
  placeTwips(combo2_, 360, 1800, 1095, 300);
  label(QStringLiteral("瓦線"), 120, 2220, 450, blue);
  combo1_ = new QComboBox(this);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  combo1_->addItems({QStringLiteral("垂直"), QStringLiteral("水平")});
  placeTwips(combo1_, 600, 2160, 855, 300);
  pitchRow_[0] = label(QStringLiteral("勾配"), 120, 2560, 450, blue);
  box(2, 600, 2520, 615);
  // The pitch label, box 2 and its unit form one row, which pitchShown shows or hides as a whole.
  pitchRow_[1] = text1_[2];
  pitchRow_[2] = label(QStringLiteral("寸"), 1260, 2585, 300, blue);
  heightCaption_ = label(QStringLiteral("桁高"), 120, 2920, 450, blue);
  // Boxes 0 and 3 share one place; syncFromState shows only one of them, box 3 when ridgeBoxShown
  // is set.
  box(0, 600, 2880, 615);
  box(3, 600, 2880, 615);
  label(QStringLiteral("mm"), 1260, 2940, 300, blue);
  auto* base = label(QStringLiteral("基礎天からの高さ"), 120, 3240, 1335, blue);
  base->setFont(formFont(8.25));
  base->setAlignment(Qt::AlignCenter);

  option(4, u"内容表示", 0, 3600, 1575, 255, grey);
  command1_ = new QPushButton(QStringLiteral("種類変更"), this);
  command1_->setObjectName(QStringLiteral("Command1"));
  placeTwips(command1_, 480, 3840, 975, 300);
  // units has five entries, one for each of rows 1 to 5; row 0 gets a wider, left-aligned value
  // and no unit.
  const char16_t* rows[6] = {u"名称", u"Ｈ１", u"Ｈ２", u"勾配", u"軒高", u"軒出"};
  const char16_t* units[5] = {u"mm", u"mm", u"寸", u"mm", u"mm"};
  for (int i = 0; i < 6; ++i) {
    const int top = 4200 + 240 * i;
    label(QString::fromUtf16(rows[i]), 120, top, 450, grey);
    auto* v = new QLabel(this);
    v->setObjectName(QStringLiteral("Label3_%1").arg(i));
    v->setFrameShape(QFrame::Box);
    v->setAlignment((i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    placeTwips(v, 600, top, i == 0 ? 855 : 615, 240);
    label3_[static_cast<std::size_t>(i)] = v;
    if (i > 0) label(QString::fromUtf16(units[i - 1]), 1260, top, 300, grey);
  }
  option(5, u"屋根削除", 0, 5640, 1575, 255, grey);

  // Choices made while syncing_ is set are ignored, so the model's own updates never come back as
  // clicks.
  connect(group, &QButtonGroup::idClicked, this, [this](int i) {
    if (!syncing_) panel_->option1Click(i);
  });
  connect(combo2_, &QComboBox::activated, this, [this](int i) {
    if (!syncing_) panel_->combo2Click(i);
  });
  connect(combo1_, &QComboBox::activated, this, [this](int i) {
    if (!syncing_) panel_->combo1Click(i);
  });
  connect(command1_, &QPushButton::clicked, this, [this] { panel_->command1Click(); });
  // focusBox sets focus from a zero-delay timer, so it runs after the event now being handled.
  st_.FormYane.onChange = [this] { syncFromState(); };
  st_.FormYane.focusBox = [this](int i) {
    QLineEdit* b = text1_[static_cast<std::size_t>(i)];
    QTimer::singleShot(0, b, [b] { b->setFocus(); });
  };
}

// Clearing the callbacks keeps the model from calling into a destroyed form.
FormYane::~FormYane() {
  st_.FormYane.onChange = nullptr;
  st_.FormYane.focusBox = nullptr;
}

// The panel fills the model first, then the controls show it.
void FormYane::formLoad() {
  panel_->formLoad();
  syncFromState();
}

// With syncing_ set, setText does not write Text1 back and hiding a focused box does not reach
// text1LostFocus. Text is replaced only when it differs, and an Option1 outside 0 to 5 leaves the
// radios as they are.
void FormYane::syncFromState() {
  const YanePanelModel& p = st_.FormYane;
  syncing_ = true;
  for (std::size_t i = 0; i < 4; ++i)
    if (text1_[i]->text() != p.Text1[i]) text1_[i]->setText(p.Text1[i]);
  for (std::size_t i = 0; i < 6; ++i) label3_[i]->setText(p.Label3[i]);
  combo1_->setCurrentIndex(p.Combo1);
  combo2_->setCurrentIndex(p.Combo2);
  if (p.Option1 >= 0 && p.Option1 <= 5) option1_[static_cast<std::size_t>(p.Option1)]->setChecked(true);
  command1_->setEnabled(p.Command1Enabled);
  heightCaption_->setText(p.heightCaption);
  text1_[0]->setVisible(!p.ridgeBoxShown);
  text1_[3]->setVisible(p.ridgeBoxShown);
  for (QWidget* w : pitchRow_) w->setVisible(p.pitchShown);
  syncing_ = false;
}

// The panel's formUnload decides whether the close goes ahead.
void FormYane::closeEvent(QCloseEvent* e) {
  if (panel_->formUnload())
    e->accept();
  else
    e->ignore();
}

// Only the four text boxes are handled. A key press whose typed character text1KeyAllowed rejects
// is consumed by returning true.
bool FormYane::eventFilter(QObject* watched, QEvent* e) {
  int i = -1;
  for (int k = 0; k < 4; ++k)
    if (watched == text1_[static_cast<std::size_t>(k)]) i = k;
  if (i < 0) return QWidget::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::FocusIn: panel_->text1GotFocus(i); break;
    case QEvent::FocusOut:
      if (!syncing_) panel_->text1LostFocus(i);
      break;
    case QEvent::KeyPress: {
      // Paste comes as Ctrl+V, which the filter refuses like any other
      // character it does not take.
      const QChar c = typedChar(*static_cast<QKeyEvent*>(e));
      if (!c.isNull() && !YanePanel::text1KeyAllowed(i, c.unicode())) return true;
      break;
    }
    default: break;
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace hx
