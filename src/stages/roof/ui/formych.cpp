/*
 * A modal dialog for changing the kind of the roof line picked on the canvas. At construction
 * YchLoad turns RoofScope's EdgeKind into the current kind's name, shown in the boxed label, and
 * into which of the seven radio options are enabled and which one starts checked. 変  更 hands the
 * checked option's index to YchChange and then accepts. 中  止 rejects and changes nothing. The
 * dialog reads and writes the caller's RoofScope directly, so a change is already stored when exec
 * returns.
 */
#include "stages/roof/ui/formych.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/dialogutil.h"
#include "stages/roof/roofwork.h"
#include "stages/roof/yaneinput.h"

namespace hx {

FormYch::FormYch(RoofScope& st, QWidget* parent) : QDialog(parent), st_(st) {
  setObjectName(QStringLiteral("FormYch"));
  setWindowTitle(QStringLiteral("屋根線変更"));
  makeFixedDialog(this, 2760, 3420);

  auto* l1 = new QLabel(QStringLiteral("現在の種類"), this);
  l1->setObjectName(QStringLiteral("Label1"));
  placeTwips(l1, 120, 150, 1050, 240);
  label2_ = new QLabel(this);
  label2_->setObjectName(QStringLiteral("Label2"));
  label2_->setFrameShape(QFrame::Box);
  placeTwips(label2_, 1200, 120, 1200, 300);

  auto* frame = new QGroupBox(QStringLiteral("変更する種類"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  placeTwips(frame, 120, 540, 2520, 2160);
  auto* group = new QButtonGroup(this);
  const char16_t* captions[7] = {u"鼻隠し", u"棟", u"壁付き", u"破風", u"隅棟", u"入隅", u"昇壁付"};
  for (int i = 0; i < 7; ++i) {
    auto* o = new QRadioButton(QString::fromUtf16(captions[i]), frame);
    o->setObjectName(QStringLiteral("Option1_%1").arg(i));
    // Level kinds on the left, sloped kinds on the right.
    const int col = i < 3 ? 0 : 1, row = i < 3 ? i : i - 3;
    placeTwips(o, 120 + col * 1200, 300 + row * 420, 1150, 300);
    // The button id equals the index into option1_, YchState::enabled and the option-to-kind table
    // behind YchChange.
    group->addButton(o, i);
    option1_[static_cast<std::size_t>(i)] = o;
  }
  command1_ = new QPushButton(QStringLiteral("変  更"), this);
  command1_->setObjectName(QStringLiteral("Command1"));
  placeTwips(command1_, 120, 2880, 1200, 375);
  command2_ = new QPushButton(QStringLiteral("中  止"), this);
  command2_->setObjectName(QStringLiteral("Command2"));
  placeTwips(command2_, 1440, 2880, 1200, 375);
  connect(command1_, &QPushButton::clicked, this, [this] { change(); });
  connect(command2_, &QPushButton::clicked, this, [this] { reject(); });

  // Only the other kinds of the picked line's group.
  const YchState s = YchLoad(st_.EdgeKind);
  label2_->setText(s.current);
  for (int i = 0; i < 7; ++i) option1_[static_cast<std::size_t>(i)]->setEnabled(s.enabled[static_cast<std::size_t>(i)]);
  // selected stays -1 when no option is open, so nothing is checked and 変  更 only closes the
  // dialog.
  if (s.selected >= 0) option1_[static_cast<std::size_t>(s.selected)]->setChecked(true);
  centreOnScreen(this);
}

void FormYch::change() {
  // The options in the order level, sloped, then the wall kinds.
  for (int i : {0, 3, 1, 4, 5, 2, 6})
    if (option1_[static_cast<std::size_t>(i)]->isChecked()) {
      // The result is not checked: the dialog accepts whether or not the line took the new kind.
      YchChange(st_, i);
      break;
    }
  accept();
}

}  // namespace hx
