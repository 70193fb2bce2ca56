/*
 * Builds the drawing panel's Qt window: nine option buttons, five lists, two size boxes with their
 * labels, and the symbol labels. Each user event goes to the heimpanel functions, which change
 * cx_.st.FormHeim. The model's onChange calls sync, which copies the model into the widgets with
 * their signals blocked. Construction ends with heimFormLoad and then a sync. Destruction unhooks
 * onChange and, while the model is still loaded, runs the unload without a question.
 */
#include "stages/drawing/ui/formheim.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "stages/drawing/drawstate.h"
#include "platform/ui/keyfilter.h"
#include "stages/drawing/heimpanel.h"

namespace hx {

void HeimSymbolLabel::mousePressEvent(QMouseEvent* e) {
  QLabel::mousePressEvent(e);
  // The base handler runs first; clicked is then emitted on a press of any mouse button.
  emit clicked();
}

FormHeim::FormHeim(DrawingCtx cx, QWidget* parent) : QWidget(parent), cx_(cx) {
  setObjectName(QStringLiteral("FormHeim"));
  setWindowTitle(heimpanel::Caption);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(222, 222, 222));
  setPalette(pal);

  auto* v = new QVBoxLayout(this);
  // Never squeezed below what its controls need: the panel's frame scrolls.
  v->setSizeConstraint(QLayout::SetMinimumSize);
  v->setContentsMargins(2, 2, 2, 2);
  v->setSpacing(2);
  const QStringList captions = heimpanel::optionCaptions();
  for (int i = 0; i < 9; ++i) {
    auto* o = new QRadioButton(captions[i], this);
    o->setObjectName(QStringLiteral("Option1_%1").arg(i));
    // clicked fires only on user clicks, not on setChecked, so sync never starts heimOptionClick.
    connect(o, &QRadioButton::clicked, this, [this, i] { heimOptionClick(cx_, i); });
    options_[static_cast<size_t>(i)] = o;
  }
  for (int i = 0; i < 5; ++i) {
    auto* c = new QComboBox(this);
    c->setObjectName(QStringLiteral("Combo%1").arg(i + 1));
    c->addItems(heimpanel::comboItems(i));
    // As narrow as the panel beside its scroll bar allows; the items still fit.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(1);
    c->setIconSize(QSize(1, 1));
    // activated is emitted only for a user's choice, not for setCurrentIndex in sync.
    connect(c, &QComboBox::activated, this, [this, i](int item) { heimComboClick(cx_, i, item); });
    combos_[static_cast<size_t>(i)] = c;
  }
  auto* row0 = new QHBoxLayout;
  row0->addWidget(options_[0]);
  row0->addWidget(combos_[0]);
  v->addLayout(row0);
  v->addWidget(options_[1]);
  v->addWidget(combos_[1]);
  v->addWidget(options_[2]);
  v->addWidget(combos_[2]);
  auto* sizes = new QGridLayout;
  for (int i = 0; i < 2; ++i) {
    label4_[static_cast<size_t>(i)] = new QLabel(this);
    auto* t = new QLineEdit(this);
    t->setObjectName(QStringLiteral("Text1_%1").arg(i));
    // Three digits cover the 10 to 999 mm range the size prompt asks for; the width fits four
    // zeros plus a margin.
    t->setMaxLength(3);
    t->setAlignment(Qt::AlignRight);
    t->setMinimumWidth(t->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
    // Key and focus events of both size boxes go through eventFilter.
    t->installEventFilter(this);
    // textEdited fires only for user edits, so sync's setText is not written back into the model.
    connect(t, &QLineEdit::textEdited, this, [this, i](const QString& s) {
      cx_.st.FormHeim.Text1[static_cast<size_t>(i)] = s;
    });
    text1_[static_cast<size_t>(i)] = t;
    label5_[static_cast<size_t>(i)] = new QLabel(QStringLiteral("mm"), this);
    sizes->addWidget(label4_[static_cast<size_t>(i)], i, 0);
    sizes->addWidget(t, i, 1);
    sizes->addWidget(label5_[static_cast<size_t>(i)], i, 2);
  }
  v->addLayout(sizes);
  v->addWidget(options_[3]);
  v->addWidget(combos_[3]);
  v->addWidget(options_[4]);
  v->addWidget(combos_[4]);
  v->addWidget(options_[5]);
  label6_ = new HeimSymbolLabel(this);
  label6_->setObjectName(QStringLiteral("Label6"));
  label6_->setFrameShape(QFrame::Box);
  label6_->setAutoFillBackground(true);
  QPalette white = label6_->palette();
  white.setColor(QPalette::Window, Qt::white);
  label6_->setPalette(white);
  label6_->setMinimumHeight(18);
  connect(label6_, &HeimSymbolLabel::clicked, this, [this] { heimLabel6Click(cx_); });
  v->addWidget(label6_);
  auto* turn = new QHBoxLayout;
  label7_ = new QLabel(this);
  label7_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label8_ = new QLabel(QStringLiteral("度回転"), this);
  turn->addWidget(label7_);
  turn->addWidget(label8_);
  v->addLayout(turn);
  v->addWidget(options_[6]);
  v->addWidget(options_[7]);
  v->addWidget(options_[8]);
  v->addStretch(1);

  // onChange is set before heimFormLoad so that changes made while loading are shown; the sync
  // after it covers a load that changes nothing.
  cx_.st.FormHeim.onChange = [this] { sync(); };
  heimFormLoad(cx_);
  sync();
}

FormHeim::~FormHeim() {
  // A model still loaded here means the window is going away without a user close. onChange is
  // cleared before the unload, so the unload's changes do not call sync on a window being
  // destroyed.
  if (cx_.st.FormHeim.loaded) {
    // Closed by the program (stage switch, end of editing): no question.
    cx_.st.UnloadOk = 1;
    cx_.st.FormHeim.onChange = nullptr;
    heimFormUnload(cx_);
  }
  cx_.st.FormHeim.onChange = nullptr;
}

void FormHeim::sync() {
  // syncing_ stops a change raised during a sync from starting a nested sync.
  if (syncing_) return;
  syncing_ = true;
  const HeimPanelModel& p = cx_.st.FormHeim;
  for (size_t i = 0; i < options_.size(); ++i) {
    const QSignalBlocker b(options_[i]);
    // Radio buttons of one parent are exclusive: clear them all first.
    options_[i]->setAutoExclusive(false);
    options_[i]->setChecked(p.Option1[i]);
    options_[i]->setAutoExclusive(true);
  }
  for (size_t i = 0; i < combos_.size(); ++i) {
    const QSignalBlocker b(combos_[i]);
    combos_[i]->setCurrentIndex(p.Combo[i]);
  }
  for (size_t i = 0; i < 2; ++i) {
    label4_[i]->setText(p.Label4[i]);
    // setText runs only when the text differs, so a box that already shows the model's text is
    // left untouched.
    if (text1_[i]->text() != p.Text1[i]) text1_[i]->setText(p.Text1[i]);
    label4_[i]->setEnabled(p.RowEnabled[i]);
    text1_[i]->setEnabled(p.RowEnabled[i]);
    label5_[i]->setEnabled(p.RowEnabled[i]);
  }
  label6_->setText(p.Label6);
  label7_->setText(p.Label7);
  syncing_ = false;
}

bool FormHeim::eventFilter(QObject* o, QEvent* e) {
  // The filter knows only the two size boxes; anything else goes straight to the base filter.
  const int box = o == text1_[0] ? 0 : o == text1_[1] ? 1 : -1;
  if (box < 0) return QWidget::eventFilter(o, e);
  switch (e->type()) {
    case QEvent::KeyPress: {
      // Only typed characters are filtered; navigation and editing keys work.
      const QChar c = typedChar(*static_cast<QKeyEvent*>(e));
      // Returning true swallows the key. A key that types no character gives a null QChar and
      // passes.
      return !c.isNull() && !heimSizeKeyAccepted(c);
    }
    case QEvent::FocusIn:
      heimSizeGotFocus(cx_);
      break;
    case QEvent::FocusOut: {
      // heimSizeLostFocus decides which box must take the focus back; sync then shows whatever the
      // model holds now.
      const int back = heimSizeLostFocus(cx_);
      sync();
      if (back >= 0) {
        QLineEdit* t = text1_[static_cast<size_t>(back)];
        // The focus is handed back on the next event-loop turn rather than inside the focus-out
        // itself.
        QTimer::singleShot(0, t, [t] { t->setFocus(); });
      }
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(o, e);
}

void FormHeim::closeEvent(QCloseEvent* e) {
  // A user close goes through heimFormUnload; when it answers false the event is ignored and the
  // panel stays open.
  if (!heimFormUnload(cx_)) {
    e->ignore();
    return;
  }
  e->accept();
}

}  // namespace hx
