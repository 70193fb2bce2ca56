/*
 * Builds the CG symbol tool panel as a fixed-width column of Qt controls and mirrors
 * KigoPanelModel in both directions. User actions are forwarded to KigoPanel, while the model's
 * onChange and commitEdit hooks point back into this widget. syncFromState rewrites every control
 * from the model with syncing_ set, so the Qt signals that rewriting raises are not forwarded
 * again. Box edits are tracked by focus: editing_ records the focused box and lostFocus hands it
 * to the panel, which may keep the focus there. The destructor clears both hooks, so the model no
 * longer calls into a destroyed widget.
 */
#include "stages/cgsymbols/ui/formkigo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTimer>

#include "base/twips.h"
#include "platform/ui/dialogutil.h"
#include "platform/ui/formlook.h"
#include "stages/cgsymbols/kigopanel.h"
#include "stages/cgsymbols/kigostate.h"

namespace hx {

FormKigo::FormKigo(KigoScope& st, std::unique_ptr<KigoPanel> panel, QWidget* parent)
    : QWidget(parent), st_(st), panel_(std::move(panel)) {
  setObjectName(QStringLiteral("FormKigo"));
  setWindowTitle(QStringLiteral("ＣＧ記号入力"));
  setFixedWidth(px(1590));
  setMinimumHeight(px(8205));
  const QColor grey(222, 222, 222), green(206, 255, 206);
  setBackground(this, grey);

  // The tool options are spread down the panel between the frames but share this one group, so Qt
  // keeps one checked. The group id is the Option1 index, and no button is made for index 4.
  auto* tools = new QButtonGroup(this);
  auto tool = [&](int i, const char16_t* caption, int top) {
    auto* o = new QRadioButton(QString::fromUtf16(caption), this);
    o->setObjectName(QStringLiteral("Option1_%1").arg(i));
    o->setGeometry(px(0), px(top), px(1590), px(240));
    setBackground(o, grey);
    tools->addButton(o, i);
    option1_[size_t(i)] = o;
  };
  tool(0, u"CGパネル入力", 0);

  auto* frame1 = new QGroupBox(this);
  frame1->setGeometry(px(0), px(240), px(1590), px(1380));
  setBackground(frame1, green);
  auto* types = new QButtonGroup(this);
  // The type buttons are placed out of index order (水平三角 is index 5 but sits third). The group id
  // and the option3_ slot both use index, so Option3 follows the kigotype constants, not the
  // screen order.
  const struct {
    int index;
    const char16_t* caption;
    int left, top, width;
  } typeDefs[6] = {{0, u"垂直", 60, 60, 700},    {1, u"水平", 800, 60, 700},   {5, u"水平三角", 60, 570, 1400},
                   {2, u"3DDXF", 60, 825, 1400}, {3, u"柱縦", 60, 1080, 700}, {4, u"柱横", 800, 1080, 700}};
  for (const auto& d : typeDefs) {
    auto* o = new QRadioButton(QString::fromUtf16(d.caption), frame1);
    o->setObjectName(QStringLiteral("Option3_%1").arg(d.index));
    o->setGeometry(px(d.left), px(d.top), px(d.width), px(240));
    setBackground(o, green);
    types->addButton(o, d.index);
    option3_[size_t(d.index)] = o;
  }
  check1_ = new QCheckBox(QStringLiteral("透明パネル"), frame1);
  check1_->setObjectName(QStringLiteral("Check1"));
  check1_->setGeometry(px(60), px(315), px(1400), px(240));
  setBackground(check1_, green);

  auto* frame2 = new QGroupBox(this);
  frame2->setGeometry(px(0), px(1620), px(1590), px(2820));
  setBackground(frame2, green);
  auto* label1 = new QLabel(QStringLiteral("基準"), frame2);
  label1->setGeometry(px(60), px(120), px(420), px(240));
  auto* bases = new QButtonGroup(this);
  // Index 0 is 床 and 1 is 地面, the two values of Option2.
  const char16_t* baseCaps[2] = {u"床", u"地面"};
  for (int i = 0; i < 2; ++i) {
    auto* o = new QRadioButton(QString::fromUtf16(baseCaps[i]), frame2);
    o->setObjectName(QStringLiteral("Option2_%1").arg(i));
    o->setGeometry(px(60 + 750 * i), px(360), px(750), px(240));
    setBackground(o, green);
    bases->addButton(o, i);
    option2_[size_t(i)] = o;
  }
  auto label = [&](const QString& caption, int left, int top, int width) {
    auto* l = new QLabel(caption, frame2);
    l->setGeometry(px(left), px(top), px(width), px(240));
    return l;
  };
  const char16_t* rowCaps[4] = {u"H 1", u"H 2", u"L 1", u"L 2"};
  QLabel* rowLabels[4];
  for (int i = 0; i < 4; ++i) {
    rowLabels[i] = label(QString::fromUtf16(rowCaps[i]), 60, 660 + 285 * i, 420);
    label11_[size_t(i)] = label(QStringLiteral("mm"), 1140, 660 + 285 * i, 390);
  }
  // L1's label is kept apart as label8_ because only its caption changes with the type; the other
  // three row labels are only shown or hidden.
  label2_ = rowLabels[0], label6_ = rowLabels[1], label8_ = rowLabels[2], label9_ = rowLabels[3];
  label7_ = label(QStringLiteral("幅"), 60, 1800, 420);
  label11_[4] = label(QStringLiteral("mm"), 1140, 1800, 390);
  // Boxes 0-3 sit on the four rows, while boxes 4, 5 and 6 share the one 幅 row position, and
  // kigoShown decides which of them is visible.
  for (int i = 0; i < 7; ++i) {
    auto* t = new QLineEdit(frame2);
    t->setObjectName(QStringLiteral("Text1_%1").arg(i));
    t->setAlignment(Qt::AlignRight);
    t->setFont(formFont(8.25));
    t->setGeometry(px(480), px(i < 4 ? 645 + 285 * i : 1785), px(630), px(270));
    // The filter records which box holds the focus, so that leaving it can commit the edit.
    t->installEventFilter(this);
    text1_[size_t(i)] = t;
    // Each keystroke goes to the panel; syncing_ keeps the setText calls of syncFromState from
    // being echoed back as edits.
    connect(t, &QLineEdit::textChanged, this, [this, i](const QString& s) {
      if (!syncing_) panel_->text1Change(i, s);
    });
  }
  label10_ = label(QStringLiteral("画像"), 60, 2070, 1400);
  // The three pictures share one place and syncFromState shows exactly one of them. The event
  // filter turns a mouse release on any of them into a click.
  auto picture = [&](const char* name) {
    auto* p = new QLabel(frame2);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(px(390), px(2310), px(800), px(480));
    p->setFrameShape(QFrame::Box);
    p->setAlignment(Qt::AlignCenter);
    p->setAutoFillBackground(true);
    p->installEventFilter(this);
    return p;
  };
  lead1_ = picture("LEAD1");
  lead1_->setScaledContents(true);
  picture1_ = picture("Picture1");
  picture1_->setScaledContents(true);
  // Picture2 shows only its background colour, so unlike the two image previews it is not set to
  // scale contents.
  picture2_ = picture("Picture2");

  tool(3, u"寸法線入力", 4440);
  tool(1, u"パネル範囲削除", 4680);
  auto* frame3 = new QGroupBox(QStringLiteral("範囲削除対象"), this);
  frame3->setGeometry(px(0), px(4920), px(1590), px(1560));
  setBackground(frame3, green);
  const char16_t* filterCaps[5] = {u"垂直", u"水平", u"水平三角", u"3DDXF", u"CG柱"};
  for (int i = 0; i < 5; ++i) {
    auto* c = new QCheckBox(QString::fromUtf16(filterCaps[i]), frame3);
    c->setObjectName(QStringLiteral("Check2_%1").arg(i));
    c->setGeometry(px(120), px(270 + 255 * i), px(1400), px(240));
    setBackground(c, green);
    check2_[size_t(i)] = c;
    // clicked is raised only by the user, not by setCheckState in syncFromState; the bool is
    // passed on as 1 or 0.
    connect(c, &QCheckBox::clicked, this, [this, i](bool on) {
      if (!syncing_) panel_->check2Click(i, on ? 1 : 0);
    });
  }
  tool(2, u"パネル一点削除", 6480);
  tool(5, u"削除（一点）", 6720);
  tool(6, u"削除（範囲）", 6960);
  tool(7, u"面切取り", 7200);
  tool(8, u"登録記号入力", 7440);
  label3_ = new QLabel(this);
  label3_->setObjectName(QStringLiteral("Label3"));
  label3_->setGeometry(px(60), px(7680), px(1000), px(270));
  label3_->setFrameShape(QFrame::Box);
  setBackground(label3_, Qt::white);
  label3_->setAutoFillBackground(true);
  label3_->installEventFilter(this);
  label4_ = new QLabel(this);
  label4_->setObjectName(QStringLiteral("Label4"));
  label4_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label4_->setGeometry(px(1080), px(7800), px(300), px(240));
  auto* label5 = new QLabel(QStringLiteral("度"), this);
  label5->setGeometry(px(1380), px(7800), px(210), px(240));

  // Each option click first commits an open box edit, so the panel has the box's value before the
  // option changes.
  connect(tools, &QButtonGroup::idClicked, this, [this](int i) {
    if (syncing_) return;
    commitEdit();
    panel_->option1Click(i);
  });
  connect(types, &QButtonGroup::idClicked, this, [this](int i) {
    if (syncing_) return;
    commitEdit();
    panel_->option3Click(i);
  });
  connect(bases, &QButtonGroup::idClicked, this, [this](int i) {
    if (syncing_) return;
    commitEdit();
    panel_->option2Click(i);
  });
  connect(check1_, &QCheckBox::clicked, this, [this](bool on) {
    if (!syncing_) panel_->check1Click(on);
  });
  // Skipped while syncing, so a change raised during a sync does not start a second sync inside
  // the first.
  st_.FormKigo.onChange = [this] {
    if (!syncing_) syncFromState();
  };
  st_.FormKigo.commitEdit = [this] { commitEdit(); };
}

// The model outlives this window, so its hooks are cleared here and are never called on a deleted
// widget.
FormKigo::~FormKigo() {
  st_.FormKigo.onChange = nullptr;
  st_.FormKigo.commitEdit = nullptr;
}

// The panel loads the model first; the controls are then set from it.
void FormKigo::formLoad() {
  panel_->formLoad();
  syncFromState();
}

void FormKigo::syncFromState() {
  syncing_ = true;
  const KigoPanelModel& m = st_.FormKigo;
  for (int i = 0; i < 9; ++i) {
    // Slot 4 has no button.
    if (!option1_[size_t(i)]) continue;
    // A group keeps one button checked; none is checked while the picker was left.
    option1_[size_t(i)]->group()->setExclusive(m.Option1 >= 0);
    option1_[size_t(i)]->setChecked(i == m.Option1);
  }
  for (int i = 0; i < 6; ++i) option3_[size_t(i)]->setChecked(i == m.Option3);
  // Any Option2 other than 1 is shown as 床.
  option2_[size_t(m.Option2 == 1 ? 1 : 0)]->setChecked(true);
  check1_->setChecked(m.Check1);
  check1_->setEnabled(m.Check1Enabled);
  for (int i = 0; i < 5; ++i)
    check2_[size_t(i)]->setCheckState(m.Check2[size_t(i)] == 0   ? Qt::Unchecked
                                      : m.Check2[size_t(i)] == 2 ? Qt::PartiallyChecked
                                                                 : Qt::Checked);
  // setText moves the cursor to the end, so only boxes whose text differs from the model are
  // rewritten.
  for (int i = 0; i < 7; ++i)
    if (text1_[size_t(i)]->text() != m.Text1[size_t(i)]) text1_[size_t(i)]->setText(m.Text1[size_t(i)]);
  const KigoShown s = kigoShown(m);
  for (int i = 0; i < 7; ++i) text1_[size_t(i)]->setVisible(s.text[size_t(i)]);
  for (int i = 0; i < 5; ++i) label11_[size_t(i)]->setVisible(s.mm[size_t(i)]);
  label2_->setVisible(s.h1);
  label6_->setVisible(s.h2);
  label9_->setVisible(s.l2);
  label7_->setVisible(s.width);
  label8_->setText(s.l1Caption);
  label7_->setText(s.widthCaption);
  label10_->setText(s.pictureCaption);
  lead1_->setVisible(s.picture == 0);
  picture1_->setVisible(s.picture == 1);
  picture2_->setVisible(s.picture == 2);
  // The previews are copied from the panel's images on every sync.
  lead1_->setPixmap(QPixmap::fromImage(panel_->LEAD1));
  picture1_->setPixmap(QPixmap::fromImage(panel_->Picture1));
  // The colour packs R + 256 G + 65536 B; the default 204 + 256 × 153 = 39372 gives R 204, G 153,
  // B 0.
  const uint32_t c = m.Picture2;
  setBackground(picture2_, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
  label3_->setText(m.Label3);
  label4_->setText(m.Label4);
  syncing_ = false;
}

void FormKigo::lostFocus(int i) {
  // Only the box recorded as being edited is committed, so a focus-out after commitEdit has
  // already ended that edit does nothing. editing_ is cleared before the panel call.
  if (editing_ != i) return;
  editing_ = -1;
  if (!panel_->text1LostFocus(i)) {
    QLineEdit* t = text1_[size_t(i)];
    // Giving the focus back is deferred until the current event has finished, so the focus change
    // in progress does not override it.
    QTimer::singleShot(0, t, [t] { t->setFocus(); });
  }
}

void FormKigo::commitEdit() {
  if (editing_ >= 0) lostFocus(editing_);
}

// The panel decides whether the window may close; a refused close leaves the window open.
void FormKigo::closeEvent(QCloseEvent* e) {
  if (panel_->formUnload())
    e->accept();
  else
    e->ignore();
}

// For the boxes, FocusIn records the box and FocusOut commits it. These events still pass on to
// the base handler, so the boxes handle them as usual.
bool FormKigo::eventFilter(QObject* watched, QEvent* e) {
  for (int i = 0; i < 7; ++i) {
    if (watched != text1_[size_t(i)]) continue;
    if (e->type() == QEvent::FocusIn) editing_ = i;
    else if (e->type() == QEvent::FocusOut) lostFocus(i);
    return QWidget::eventFilter(watched, e);
  }
  // Label3 and the pictures act on the mouse release, and any open box edit is committed before
  // the panel sees the click.
  if (e->type() == QEvent::MouseButtonRelease) {
    commitEdit();
    if (watched == label3_) panel_->label3Click();
    else if (watched == lead1_) panel_->panelPicPick();
    else if (watched == picture1_) panel_->picture1Click();
    else if (watched == picture2_) panel_->picture2Click();
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace hx
