/*
 * A modal Qt box for the step count of a straight flight, served to the UI port under the key
 * FormDansu. It opens with the proposal in its entry, and its reject override does nothing, so
 * Escape leaves it open. It closes only through OK, once DansuCheck accepts the entry, and keeps
 * the accepted count's text as its answer.
 */
#include "stages/rooms/ui/formdansu.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "base/twips.h"
#include "base/uiport.h"
#include "base/vb.h"
#include "platform/ui/formlook.h"
#include "platform/ui/qtuiport.h"
#include "stages/rooms/stairs.h"

namespace hx {

FormDansu::FormDansu(UiPort& ui, const QString& proposal, QWidget* parent)
    : QDialog(parent), ui_(ui), answer_(proposal) {
  setObjectName(QStringLiteral("FormDansu"));
  setWindowTitle(QStringLiteral("段数確認"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(px(2955), px(975));
  setModal(true);
  auto* label1 = new QLabel(QStringLiteral("現在入力部分の階段の段数を指定"), this);
  label1->move(px(120), px(120));
  label1->adjustSize();
  const QFont f = formFont(12);
  text1_ = new QLineEdit(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setGeometry(px(480), px(480), px(495), px(375));
  text1_->setAlignment(Qt::AlignRight);
  text1_->setMaxLength(3);
  text1_->setFont(f);
  fitBoxFont(text1_, QStringLiteral("000"));
  text1_->setText(proposal);
  auto* label2 = new QLabel(QStringLiteral("段"), this);
  label2->setGeometry(px(1080), px(600), px(255), px(255));
  label2->setFont(f);
  auto* ok = new QPushButton(QStringLiteral("O  K"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setGeometry(px(1680), px(480), px(855), px(375));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &FormDansu::command1Click);
}

void FormDansu::showEvent(QShowEvent* e) {
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect r = s->availableGeometry();
    // Centres the box on the primary screen's free area each time it is shown.
    move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
  }
  QDialog::showEvent(e);
}

void FormDansu::command1Click() {
  const auto n = DansuCheck(text1_->text());
  if (!n) {
    ui_.msgBox(QStringLiteral("正しく入れて下さい。"), mb::OkOnly, QStringLiteral("入力範囲確認"));
    // answer_ still holds the proposal here, because any accepted entry closes the box, so a
    // refused entry is reset to the proposal.
    text1_->setText(answer_);
    return;
  }
  // The stored answer is the checked count formatted by str, not the raw entry, so "07" and "7"
  // give the same text.
  answer_ = str(*n);
  accept();
}

void registerFormDansu(QtUiPort& port) {
  // The prompt argument is unused; exec blocks until OK accepts, and the answer goes back to the
  // caller of the port.
  port.registerDialog(QStringLiteral("FormDansu"), [&port](QWidget* parent, const QString&, const QString& initial) {
    FormDansu box(port, initial, parent);
    box.exec();
    return box.answer();
  });
}

}  // namespace hx
