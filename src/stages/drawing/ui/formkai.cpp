/*
 * Builds the modal floor picker of the floor copy: five floor buttons, each enabled by
 * kaiFloorEnabled, and a 中止 button. They are placed in twips converted by px on a fixed-size
 * dialog centred on the primary screen. A floor button stores its digit in answer_ and accepts; 中止
 * clears answer_ and rejects. registerFormKai gives the UI port a callback that runs the dialog
 * and returns that answer.
 */
#include "stages/drawing/ui/formkai.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "base/twips.h"
#include "platform/ui/formlook.h"
#include "platform/ui/qtuiport.h"
#include "stages/drawing/drawstate.h"
#include "stages/drawing/heiminput.h"

namespace hx {

FormKai::FormKai(const DrawingScope& st, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormKai"));
  setWindowTitle(QStringLiteral("複写する階選択"));
  // The title bar shows no close button; Esc still rejects the dialog with answer_ left empty.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  setFixedSize(px(3825), px(765));
  auto* label = new QLabel(QStringLiteral("現在の階を複写する階を選んで下さい。"), this);
  label->setFont(formFont(9.75));
  label->setGeometry(px(120), px(120), px(3495), px(255));
  static const char16_t* const captions[5] = {u"１階", u"２階", u"３階", u"４階", u"５階"};
  for (int i = 0; i < 5; ++i) {
    auto* b = new QPushButton(QString::fromUtf16(captions[i]), this);
    b->setObjectName(QStringLiteral("Command1_%1").arg(i));
    b->setGeometry(px(120 + 600 * i), px(360), px(615), px(375));
    b->setEnabled(kaiFloorEnabled(st, i + 1));
    connect(b, &QPushButton::clicked, this, [this, i] {
      const QString digits = QString::number(i + 1);
      // For floors 1 to 5 the number is one digit, so right(1) keeps it whole.
      answer_ = digits.right(1);
      accept();
    });
    command1_[static_cast<size_t>(i)] = b;
  }
  command2_ = new QPushButton(QStringLiteral("中止"), this);
  command2_->setObjectName(QStringLiteral("Command2"));
  command2_->setGeometry(px(3120), px(360), px(615), px(375));
  connect(command2_, &QPushButton::clicked, this, [this] {
    answer_.clear();
    reject();
  });
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect r = screen->geometry();
    move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
  }
}

void registerFormKai(QtUiPort& ui, const DrawingScope& st) {
  // st is captured by reference, so the scope must outlive the port's registration.
  ui.registerDialog(QStringLiteral("FormKai"), [&st](QWidget* parent, const QString&, const QString&) {
    FormKai dlg(st, parent);
    dlg.exec();
    return dlg.answer();
  });
}

}  // namespace hx
