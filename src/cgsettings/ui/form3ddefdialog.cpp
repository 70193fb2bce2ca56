/*
 * Builds the 3D-CG settings dialog over a Form3Ddef and keeps its controls in step with the form's
 * values. Check boxes sit in checks_ at the index of the form's check value they show, and colour
 * boxes sit in colours_ at their colour index. show_ copies the form into the controls and take_
 * copies them back. Each action that hands control to the form (picking a colour, start, saving,
 * defaults) calls take_ first, so the form works on what is on screen; defaults then calls show_.
 * Esc and 中止 both go through reject, which cancels the form before the dialog closes.
 */
#include "cgsettings/ui/form3ddefdialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "cgsettings/ui/colourbox.h"
#include "cgsettings/ui/formtxsetdialog.h"
#include "platform/ui/dialogutil.h"
#include "platform/ui/formlook.h"

namespace hx {

namespace {

// Coordinates are twips relative to the parent, so a nested frame is placed inside its outer
// frame.
QGroupBox* frameAt(QWidget* parent, const QString& title, int l, int t, int w, int h) {
  auto* g = new QGroupBox(title, parent);
  placeTwips(g, l, t, w, h);
  return g;
}

// Labels are 255 twips high, the same height as the check boxes.
QLabel* labelAt(QWidget* parent, const QString& text, int l, int t, int w) {
  auto* lab = new QLabel(text, parent);
  placeTwips(lab, l, t, w, 255);
  return lab;
}

}  // namespace

// form_.load() and show_() come last in the body: show_ reads checks_[0..9], every colour box, the
// radio buttons and the sliders without null checks, so all of them must exist first.
Form3DdefDialog::Form3DdefDialog(CgSettingsScope& st, UiPort& ui, MainFrame& frame, QWidget* parent)
    : QDialog(parent), form_(st, ui, frame) {
  setObjectName(QStringLiteral("Form3Ddef"));
  setWindowTitle(QStringLiteral("３Ｄ－ＣＧ設定"));
  makeFixedDialog(this, 9720, 6120);
  setFont(formFont(9));

  // Stores each box at its check index sw. Indices 13 to 16 and 19 never get a box and stay null;
  // 16 and 19 hold the slider values instead.
  auto check = [&](QWidget* parent, int sw, const QString& name, const QString& text, int l, int t, int w) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    placeTwips(c, l, t, w, 255);
    checks_[sw] = c;
    return c;
  };
  // The click handler captures this and i by value, not by reference like the outer lambda,
  // because it runs after the constructor has returned. It calls take_ before pickColour so the
  // form sees the current controls, then refreshes only box i from form_.colour[i].
  auto colour = [&](QWidget* parent, int i, int l, int t, int w) {
    auto* b = new ColourBox(parent);
    b->setObjectName(QStringLiteral("Picture1_%1").arg(i));
    placeTwips(b, l, t, w, 285);
    colours_[i] = b;
    connect(b, &QPushButton::clicked, this, [this, i] {
      take_();
      form_.pickColour(i);
      colours_[i]->setColour(form_.colour[i]);
    });
  };
  static const char16_t* const floors[5] = {u"１Ｆ", u"２Ｆ", u"３Ｆ", u"４Ｆ", u"５Ｆ"};

  // Roof.
  auto* roof = frameAt(this, QStringLiteral("屋根"), 120, 60, 4560, 2040);
  auto* roofColours = frameAt(roof, QStringLiteral("色"), 120, 240, 2040, 1680);
  const char16_t* const roofLabels[4] = {u"表面", u"側面", u"裏面", u"壁"};
  // The fourth roof row (wall) uses colour index 12, so the roof frame holds colours 0, 1, 2 and
  // 12.
  const int roofRows[4] = {0, 1, 2, 12};
  for (int k = 0; k < 4; ++k) {
    // Rows are 330 twips apart. A box sits 15 twips above its label so that their centres line up:
    // label 300 + 255/2 = 427.5, box 285 + 285/2 = 427.5.
    labelAt(roofColours, QString::fromUtf16(roofLabels[k]), 120, 300 + 330 * k, 660);
    colour(roofColours, roofRows[k], 840, 285 + 330 * k, 1080);
  }
  auto* roofFloors = frameAt(roof, QStringLiteral("表示"), 2280, 240, 2160, 1080);
  // Two columns of three: i / 3 picks the column and i % 3 the row. For example, i = 4 is placed
  // at left 1140, top 525.
  for (int i = 0; i < 5; ++i)
    check(roofFloors, i, QStringLiteral("Check1_%1").arg(i), QString::fromUtf16(floors[i]), 120 + (i / 3) * 1020,
          270 + (i % 3) * 255, 900);
  check(roof, 26, QStringLiteral("Check15"), QStringLiteral("棟を作成する"), 2280, 1410, 2160);
  check(roof, 27, QStringLiteral("Check16"), QStringLiteral("入母屋壁を作成しない"), 2280, 1710, 2160);

  // Walls and columns.
  auto* walls = frameAt(this, QStringLiteral("壁・柱"), 120, 2160, 4560, 2340);
  auto* wallColours = frameAt(walls, QStringLiteral("色"), 120, 240, 2040, 1020);
  labelAt(wallColours, QStringLiteral("壁"), 120, 300, 660);
  colour(wallColours, 3, 840, 285, 1080);
  labelAt(wallColours, QStringLiteral("柱"), 120, 630, 660);
  colour(wallColours, 4, 840, 615, 1080);
  auto* wallFloors = frameAt(walls, QStringLiteral("表示"), 2280, 240, 2160, 1080);
  // The wall floor boxes take indices 5 to 9. show_ gives box 5 + i the same visibility and
  // enabled state as roof box i.
  for (int i = 0; i < 5; ++i)
    check(wallFloors, 5 + i, QStringLiteral("Check2_%1").arg(i), QString::fromUtf16(floors[i]), 120 + (i / 3) * 1020,
          270 + (i % 3) * 255, 900);
  auto* limit = frameAt(walls, QStringLiteral("上限位置"), 120, 1320, 2040, 900);
  toBeam_ = new QRadioButton(QStringLiteral("桁高"), limit);
  toBeam_->setObjectName(QStringLiteral("Option1_0"));
  placeTwips(toBeam_, 120, 270, 1800, 255);
  toRoof_ = new QRadioButton(QStringLiteral("屋根"), limit);
  toRoof_->setObjectName(QStringLiteral("Option1_1"));
  placeTwips(toRoof_, 120, 555, 1800, 255);
  wallView_ = new QRadioButton(QStringLiteral("壁表示"), walls);
  wallView_->setObjectName(QStringLiteral("Option2_0"));
  placeTwips(wallView_, 2400, 1500, 2040, 255);
  columnView_ = new QRadioButton(QStringLiteral("柱表示"), walls);
  columnView_->setObjectName(QStringLiteral("Option2_1"));
  placeTwips(columnView_, 2400, 1800, 2040, 255);
  // Each pair is its own group: the frame holding one pair holds the other.
  for (auto [a, b] : {std::pair{toBeam_, toRoof_}, std::pair{wallView_, columnView_}}) {
    auto* g = new QButtonGroup(this);
    g->addButton(a);
    g->addButton(b);
  }

  // keepView_ is not in checks_, and show_ never touches it. Its visibility and state are set
  // once, at the end of the constructor.
  keepView_ = new QCheckBox(QStringLiteral("表示位置を保持する"), this);
  keepView_->setObjectName(QStringLiteral("Check6"));
  placeTwips(keepView_, 240, 4620, 3000, 255);

  // Fittings and glass.
  auto* fittings = frameAt(this, QStringLiteral("建具"), 4800, 60, 4800, 2760);
  check(fittings, 11, QStringLiteral("Check4"), QStringLiteral("外部建具"), 120, 270, 1800);
  colour(fittings, 8, 2040, 255, 1080);
  check(fittings, 18, QStringLiteral("Check7"), QStringLiteral("雨戸"), 120, 585, 1800);
  check(fittings, 12, QStringLiteral("Check5"), QStringLiteral("内部建具"), 120, 900, 1800);
  colour(fittings, 9, 2040, 885, 1080);
  auto* glass = frameAt(fittings, QStringLiteral("ガラス"), 120, 1260, 4560, 1380);
  auto slider = [&](const QString& name, int t) {
    auto* s = new QSlider(Qt::Horizontal, glass);
    s->setObjectName(name);
    // Eleven positions, 0 to 10. QSlider clamps a stored value outside that range when it is set.
    s->setRange(0, 10);
    s->setPageStep(1);
    s->setTickPosition(QSlider::TicksBelow);
    placeTwips(s, 2400, t, 1380, 360);
    labelAt(glass, QStringLiteral("透明"), 1860, t + 45, 540);
    labelAt(glass, QStringLiteral("不透明"), 3810, t + 45, 720);
    return s;
  };
  labelAt(glass, QStringLiteral("ﾃｸｽﾁｬ無し"), 120, 345, 1080);
  colour(glass, 10, 1200, 330, 600);
  slider1_ = slider(QStringLiteral("Slider1"), 300);
  labelAt(glass, QStringLiteral("ﾃｸｽﾁｬ有り"), 120, 825, 1080);
  colour(glass, 11, 1200, 810, 600);
  slider2_ = slider(QStringLiteral("Slider2"), 780);

  // What else the scene shows.
  check(this, 10, QStringLiteral("Check3"), QStringLiteral("天井を付ける"), 4920, 2940, 2280);
  check(this, 20, QStringLiteral("Check9"), QStringLiteral("CGパネルを表示する"), 4920, 3240, 2280);
  check(this, 25, QStringLiteral("Check14"), QStringLiteral("透明CGパネルを表示"), 4920, 3540, 2280);
  check(this, 24, QStringLiteral("Check13"), QStringLiteral("CG柱を表示する"), 4920, 3840, 2280);
  check(this, 22, QStringLiteral("Check11"), QStringLiteral("3D-DXFを表示する"), 4920, 4140, 2280);
  check(this, 17, QStringLiteral("Check8"), QStringLiteral("什器記号を表示する"), 7260, 2940, 2340);
  check(this, 21, QStringLiteral("Check10"), QStringLiteral("地面を表示する"), 7260, 3240, 2340);
  check(this, 23, QStringLiteral("Check12"), QStringLiteral("ﾃｸｽﾁｬを全て使用しない"), 7260, 3540, 2340);
  labelAt(this, QStringLiteral("什器色"), 7260, 3870, 780);
  colour(this, 5, 8100, 3855, 900);
  labelAt(this, QStringLiteral("地面色"), 7260, 4200, 780);
  colour(this, 6, 8100, 4185, 900);
  labelAt(this, QStringLiteral("背景色"), 7260, 4530, 780);
  colour(this, 7, 8100, 4515, 900);

  // All five buttons share top 5400 and width 1740. Their lefts step by 1890 (120, 2010, 3900,
  // 5790, 7680), leaving 150 twips between neighbours.
  auto button = [&](const QString& name, const QString& text, int l, const std::function<void()>& f) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setFont(formFont(9, true));
    placeTwips(b, l, 5400, 1740, 495);
    connect(b, &QPushButton::clicked, this, f);
  };
  // Order matters: the controls reach the form before start runs, and the dialog closes only after
  // start.
  button(QStringLiteral("Command1"), QStringLiteral("開　　始"), 120, [this] {
    take_();
    form_.start();
    accept();
  });
  // This button alone does not call take_ before handing control to the form.
  button(QStringLiteral("Command3"), QStringLiteral("ﾃｸｽﾁｬ設定"), 2010, [this] { form_.textures(); });
  button(QStringLiteral("Command2"), QStringLiteral("中　　止"), 3900, [this] { reject(); });
  button(QStringLiteral("Command4"), QStringLiteral("設定保存"), 5790, [this] {
    take_();
    form_.saveSettings();
  });
  // The form takes the controls first, then resets them; show_ puts the defaults on screen.
  button(QStringLiteral("Command5"), QStringLiteral("初期値"), 7680, [this] {
    take_();
    form_.restoreDefaults();
    show_();
  });

  // st, ui and frame are references, so capturing them by reference binds the objects they name.
  // The callback opens the texture dialog modally, as a child of this dialog.
  form_.openTextures = [this, &st, &ui, &frame] {
    FormTXsetDialog tx(st, ui, frame, this);
    tx.exec();
  };
  form_.load();
  show_();
  keepView_->setVisible(form_.keepViewShown);
  keepView_->setChecked(form_.keepView);
  centreOnScreen(this);
}

// The controls from the form's values.
void Form3DdefDialog::show_() {
  // Value 1 means checked and 0 unchecked; any other value shows as partially checked. take_
  // leaves a box that is still partial alone, so a stored 2 stays 2.
  for (int i = 0; i < 28; ++i)
    if (checks_[i]) checks_[i]->setCheckState(form_.check[i] == 1 ? Qt::Checked : form_.check[i] == 0 ? Qt::Unchecked : Qt::PartiallyChecked);
  // Floor i controls both the roof box i and the wall box 5 + i.
  for (int i = 0; i < 5; ++i) {
    checks_[i]->setVisible(form_.floorShown[i]);
    checks_[5 + i]->setVisible(form_.floorShown[i]);
    checks_[i]->setEnabled(form_.floorEnabled[i]);
    checks_[5 + i]->setEnabled(form_.floorEnabled[i]);
  }
  (form_.wallView ? wallView_ : columnView_)->setChecked(true);
  (form_.upToRoof ? toRoof_ : toBeam_)->setChecked(true);
  slider1_->setValue(form_.check[16]);
  slider2_->setValue(form_.check[19]);
  for (int c = 0; c <= 12; ++c) colours_[c]->setColour(form_.colour[c]);
}

// The form's values from the controls; a box the user never touched keeps
// the value it was given.
void Form3DdefDialog::take_() {
  for (int i = 0; i < 28; ++i) {
    if (!checks_[i]) continue;
    const Qt::CheckState s = checks_[i]->checkState();
    if (s != Qt::PartiallyChecked) form_.check[i] = s == Qt::Checked ? 1 : 0;
  }
  form_.wallView = wallView_->isChecked();
  form_.upToRoof = toRoof_->isChecked();
  // The slider range of 0 to 10 always fits in int16_t.
  form_.check[16] = static_cast<int16_t>(slider1_->value());
  form_.check[19] = static_cast<int16_t>(slider2_->value());
  for (int c = 0; c <= 12; ++c) form_.colour[c] = colours_[c]->colour();
  form_.keepView = keepView_->isChecked();
}

// Escape also lands here, so cancelling the form runs on both ways out.
void Form3DdefDialog::reject() {
  form_.cancel();
  QDialog::reject();
}

// The dialog lives on the stack and exec blocks until it closes. The result code is ignored; the
// outcome stays in the form's state.
void runForm3Ddef(CgSettingsScope& st, UiPort& ui, MainFrame& frame, QWidget* parent) {
  Form3DdefDialog d(st, ui, frame, parent);
  d.exec();
}

}  // namespace hx
