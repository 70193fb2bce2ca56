/*
 * Builds the basic settings dialog at twip positions as a view of a KihonForm. show_ copies the
 * form's fields into the widgets, and eventFilter sends focus-in to the form's prompt and
 * focus-out to leave, which copies a box back and runs the form's check for it. A failed check
 * refocuses its box and sets refused_, so the 決定 click that took the focus returns without
 * committing. The folder box and the tree both set the form's folder, and the tree shows only
 * while the form's dirVisible is set.
 */
#include "plan/ui/kihondialog.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include "base/paths.h"
#include "base/twips.h"
#include "platform/ui/dialogutil.h"
#include "platform/ui/formlook.h"
#include "platform/ui/keyfilter.h"

namespace hx {

namespace {


// Positions and sizes are in twips; captions default to 700 by 240.
QLabel* label(QWidget* parent, const QString& text, int l, int t, int w = 700, int h = 240) {
  auto* lb = new QLabel(text, parent);
  placeTwips(lb, l, t, w, h);
  return lb;
}

// maxLen caps the typed length; right alignment is used for the numeric boxes.
QLineEdit* box(QWidget* parent, const QString& name, int l, int t, int w, int h, int maxLen, bool right) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaxLength(maxLen);
  if (right) e->setAlignment(Qt::AlignRight);
  placeTwips(e, l, t, w, h);
  return e;
}

}  // namespace

KihonDialog::KihonDialog(PlanDialogScope& st, MainFrame& frame, UiPort& ui, QWidget* parent)
    : QDialog(parent), form_(st, frame, ui) {
  setObjectName(QStringLiteral("FormKihon"));
  setWindowTitle(QStringLiteral("基本設定"));
  makeFixedDialog(this, 3885, 3780);
  setBackground(this, QColor(222, 222, 222));

  label(this, QStringLiteral("保存場所"), 60, 30, 1695, 240);
  // 32767 is QLineEdit's default limit, so the folder path is not cut short.
  text6_ = box(this, QStringLiteral("Text6"), 1800, 0, 2055, 270, 32767, false);
  label(this, QStringLiteral("ﾌｧｲﾙ名"), 120, 400);
  text1_ = box(this, QStringLiteral("Text1"), 840, 360, 855, 270, 6, false);
  fitBoxFont(text1_, QStringLiteral("WWWWWW"));
  label(this, QStringLiteral("ﾓｼﾞｭｰﾙ"), 120, 800);
  label(this, QStringLiteral("mm"), 1560, 840, 300);
  text2_ = box(this, QStringLiteral("Text2"), 960, 720, 540, 270, 4, true);
  label(this, QStringLiteral("作成階数"), 120, 1160);
  label(this, QStringLiteral("階"), 1560, 1200, 300);
  combo1_ = new QComboBox(this);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  combo1_->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                     QStringLiteral("5")});
  placeTwips(combo1_, 960, 1080, 615, 300);
  label(this, QStringLiteral("壁  厚"), 120, 1500);
  label(this, QStringLiteral("mm"), 1560, 1560, 300);
  text3_ = box(this, QStringLiteral("Text3"), 960, 1440, 555, 270, 3, true);
  // The left margin of the other captions; the caption ends where its box begins.
  label(this, QStringLiteral("基礎の高さ"), 120, 1860, 840);
  label(this, QStringLiteral("mm"), 1560, 1920, 300);
  text4_ = box(this, QStringLiteral("Text4"), 960, 1800, 555, 270, 5, true);
  auto* frame1 = new QGroupBox(QStringLiteral("各階の桁高（ｍｍ）"), this);
  frame1->setObjectName(QStringLiteral("Frame1"));
  placeTwips(frame1, 120, 2160, 1695, 1575);
  setBackground(frame1, QColor(206, 206, 255));
  static const char16_t* const floors[5] = {u"１階", u"２階", u"３階", u"４階", u"５階"};
  const QFont small = formFont(8.25);
  for (int i = 0; i < 5; ++i) {
    // label2_ holds the five floor captions at 0-4 and their mm units at 5-9, so show_ can dim a
    // whole row by one index.
    label2_[static_cast<size_t>(i)] = label(frame1, QString::fromUtf16(floors[i]), 240, 240 + 240 * i, 480);
    auto* e = box(frame1, QStringLiteral("Text5_%1").arg(i), 720, 240 + 240 * i, 540, 240, 6, true);
    e->setFont(small);
    fitBoxFont(e, QStringLiteral("000000"));
    text5_[static_cast<size_t>(i)] = e;
    label2_[static_cast<size_t>(i + 5)] = label(frame1, QStringLiteral("mm"), 1320, 240 + 240 * i, 300);
  }
  command1_ = new QPushButton(QStringLiteral("決　　　定"), this);
  command1_->setObjectName(QStringLiteral("Command1"));
  command1_->setFont(formFont(11.25, true));
  placeTwips(command1_, 2160, 2520, 1455, 495);
  auto* command2 = new QPushButton(QStringLiteral("中　　　止"), this);
  command2->setObjectName(QStringLiteral("Command2"));
  placeTwips(command2, 2160, 3120, 1455, 495);
  // The tree starts hidden; show_ then sets it from the form's dirVisible.
  tree_ = new FolderTree(this);
  placeTwips(tree_->view(), 1920, 360, 1935, 1980);
  tree_->view()->hide();

  form_.load();
  if (!form_.listFolder.isEmpty()) tree_->setFolder(form_.listFolder);
  show_();
  centreOnScreen(this);
  text1_->setFocus();

  // text6_, command1_ and the tree get focus-in prompts too; eventFilter keeps text6_ and
  // command1_ out of leave.
  for (QWidget* w : {static_cast<QWidget*>(text1_), static_cast<QWidget*>(text2_), static_cast<QWidget*>(text3_),
                     static_cast<QWidget*>(text4_), static_cast<QWidget*>(text6_), static_cast<QWidget*>(combo1_),
                     static_cast<QWidget*>(command1_), static_cast<QWidget*>(tree_->view())})
    w->installEventFilter(this);
  for (QLineEdit* e : text5_) e->installEventFilter(this);
  // textEdited fires only on user typing, not on setText, so show_ writing the box does not reset
  // the folder.
  connect(text6_, &QLineEdit::textEdited, this, [this](const QString& t) {
    form_.setFolder(storedPath(t));
    tree_->view()->setVisible(form_.dirVisible);
  });
  connect(tree_->view(), &QTreeView::clicked, this, [this](const QModelIndex& i) {
    const QString f = tree_->folderAt(i);
    if (f.isEmpty()) return;
    form_.setFolder(withBackslash(f));
    text6_->setText(hostPath(form_.Text6));
    tree_->view()->setVisible(form_.dirVisible);
  });
  // A click right after a refused leave is the one that took the focus from the bad box: it is
  // dropped once and refused_ cleared.
  connect(command1_, &QPushButton::clicked, this, [this] {
    if (refused_) {
      refused_ = false;
      return;
    }
    // The folder box is never passed to leave, so name and folder are taken from the widgets once
    // more before commit.
    form_.Text1 = text1_->text();
    form_.Text6 = storedPath(text6_->text());
    if (form_.commit()) accept();
  });
  connect(command2, &QPushButton::clicked, this, [this] {
    form_.cancel();
    QDialog::reject();
  });
}

KihonDialog::~KihonDialog() { delete tree_; }

// Esc and the close box come here, so they cancel the form just as 中止 does.
void KihonDialog::reject() {
  form_.cancel();
  QDialog::reject();
}

void KihonDialog::show_() {
  text1_->setText(form_.Text1);
  text2_->setText(form_.Text2);
  text3_->setText(form_.Text3);
  text4_->setText(form_.Text4);
  // The folder box shows the host's form; the form keeps "\".
  text6_->setText(hostPath(form_.Text6));
  for (size_t i = 0; i < 5; ++i) {
    text5_[i]->setText(form_.Text5[i]);
    text5_[i]->setEnabled(form_.rowEnabled[i]);
    label2_[i]->setEnabled(form_.rowEnabled[i]);
    label2_[i + 5]->setEnabled(form_.rowEnabled[i]);
  }
  combo1_->setCurrentIndex(form_.comboIndex);
  tree_->view()->setVisible(form_.dirVisible);
}

// The focus is set on the next turn of the event loop, after the focus change that caused the
// leave has finished; the timer is bound to b, so it is dropped if b is destroyed.
void KihonDialog::refuse(QLineEdit* b) {
  refused_ = true;
  QTimer::singleShot(0, b, [b] { b->setFocus(); });
}

void KihonDialog::leave(QObject* o) {
  // The name box has no failing check: leaveName may rewrite the text, and refused_ is left as it
  // was.
  if (o == text1_) {
    form_.Text1 = text1_->text();
    form_.leaveName();
    text1_->setText(form_.Text1);
    return;
  }
  bool ok = true;
  // b is null for the combo and the tree, which are never refocused.
  QLineEdit* b = qobject_cast<QLineEdit*>(o);
  if (o == text2_) {
    form_.Text2 = text2_->text();
    ok = form_.leaveModule();
  } else if (o == text3_) {
    form_.Text3 = text3_->text();
    ok = form_.leaveWall();
  } else if (o == text4_) {
    form_.Text4 = text4_->text();
    ok = form_.leaveFoundation();
  } else {
    for (int i = 0; i < 5; ++i)
      if (o == text5_[static_cast<size_t>(i)]) {
        form_.Text5[static_cast<size_t>(i)] = text5_[static_cast<size_t>(i)]->text();
        ok = form_.leaveBeam(i);
      }
  }
  if (o == combo1_) form_.leaveFloors(combo1_->currentIndex());
  if (o == tree_->view()) form_.dirVisible = false;
  // Every leave redraws all widgets from the form, as a leave method may rewrite more than its own
  // field.
  show_();
  // A successful leave clears refused_, so a later 決定 click commits.
  refused_ = !ok;
  if (!ok && b) refuse(b);
}

bool KihonDialog::eventFilter(QObject* o, QEvent* e) {
  switch (e->type()) {
    case QEvent::FocusIn: {
      int row = 0;
      QString name = o->objectName();
      for (int i = 0; i < 5; ++i)
        if (o == text5_[static_cast<size_t>(i)]) {
          // All five beam boxes share the prompt key Text5 and pass their row.
          name = QStringLiteral("Text5");
          row = i;
        }
      form_.prompt(name, row);
      break;
    }
    case QEvent::FocusOut: {
      // A popup, such as the combo's own list opening, takes the focus without the user leaving
      // the field, so no leave runs.
      if (static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason) break;
      if (o != text6_ && o != command1_) leave(o);
      break;
    }
    case QEvent::MouseButtonRelease:
      if (o == text6_) {
        form_.toggleFolderList();
        tree_->view()->setVisible(form_.dirVisible);
        if (form_.dirVisible) tree_->view()->raise();
      }
      break;
    case QEvent::KeyPress: {
      // Only typed characters are filtered; navigation, editing, focus and
      // dialog keys work.
      const QChar c = typedChar(*static_cast<QKeyEvent*>(e));
      // The folder box and widgets that are not line edits take keys unfiltered.
      if (c.isNull() || o == text6_ || !qobject_cast<QLineEdit*>(o)) break;
      const QChar f = o == text1_ ? KihonForm::filterNameKey(c) : KihonForm::filterNumberKey(c);
      // A null result swallows the key; a different character is inserted in its place and the
      // original key dropped.
      if (f.isNull()) return true;
      if (f != c) {
        static_cast<QLineEdit*>(o)->insert(QString(f));
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace hx
