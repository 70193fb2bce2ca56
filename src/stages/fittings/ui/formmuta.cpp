/*
 * A Qt dialog around TateguPicker, laid out in twips converted by px and centred on the primary
 * screen. The constructor loads the picker and fills the list. A row change updates the entry box
 * and the preview. The decide button takes the entry box text, writes it to the panel label and
 * accepts; the cancel button rejects. pickRegisteredFitting runs the dialog modally, seeded with
 * the current label.
 */
#include "stages/fittings/ui/formmuta.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "base/twips.h"
#include "catalogue/ui/previewbox.h"
#include "stages/fittings/fitstate.h"

namespace hx {

FormMuTa::FormMuTa(FittingsScope& st, UiPort& ui, QWidget* parent) : QDialog(parent), picker_(st, ui) {
  setObjectName(QStringLiteral("FormMuTa"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(px(4410), px(2115));
  Text1_ = new QLineEdit(this);
  Text1_->setObjectName(QStringLiteral("Text1"));
  Text1_->setGeometry(px(120), px(105), px(2160), px(300));
  List1_ = new QListWidget(this);
  List1_->setObjectName(QStringLiteral("List1"));
  List1_->setGeometry(px(120), px(450), px(2160), px(1500));
  Picture1_ = new PreviewBox(QSize(px(1875), px(1320)), this);
  Picture1_->setObjectName(QStringLiteral("Picture1"));
  Picture1_->move(px(2400), px(105));
  // The preview is cleared to the dialog's window colour.
  Picture1_->surface().backColor = palette().color(QPalette::Window).rgb();
  Picture1_->surface().cls();
  Command1_ = new QPushButton(QStringLiteral("決　　定"), this);
  Command1_->setObjectName(QStringLiteral("Command1"));
  Command1_->setGeometry(px(2400), px(1560), px(900), px(390));
  Command2_ = new QPushButton(QStringLiteral("キャンセル"), this);
  Command2_->setObjectName(QStringLiteral("Command2"));
  Command2_->setGeometry(px(3375), px(1560), px(900), px(390));

  // After a read failure the list stays empty.
  picker_.load();
  setWindowTitle(picker_.Caption);
  List1_->addItems(picker_.List1);
  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect g = s->geometry();
    move((g.width() - width()) / 2, (g.height() - height()) / 2);
  }
  // A cleared selection reports row -1, which listClick ignores.
  connect(List1_, &QListWidget::currentRowChanged, this, [this](int row) { listClick(row); });
  connect(Command1_, &QPushButton::clicked, this, [this] {
    // Takes the box as the user left it, typed text included, not only the clicked row.
    picker_.Text1 = Text1_->text();
    picker_.decide();
    accept();
  });
  connect(Command2_, &QPushButton::clicked, this, &QDialog::reject);
}

void FormMuTa::setEntryText(const QString& text) {
  picker_.Text1 = text;
  Text1_->setText(text);
}

void FormMuTa::listClick(int row) {
  if (row < 0) return;
  picker_.listClick(row, Picture1_->surface());
  Text1_->setText(picker_.Text1);
  Picture1_->update();
}

void pickRegisteredFitting(QWidget* parent, FittingsScope& st, UiPort& ui) {
  FormMuTa dlg(st, ui, parent);
  // Seeds the entry box with the label of the kind chosen by CurCmd.
  dlg.setEntryText(st.FormTategu.Label5[st.CurCmd == 1 ? 0 : 1]);
  // Blocks until either button is pressed; the label changes only through decide.
  dlg.exec();
}

}  // namespace hx
