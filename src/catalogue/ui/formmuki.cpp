/*
 * Builds the picker window at fixed twip positions: an entry box, the list, four preview boxes
 * each over its turn button, and a cancel button. SymbolPicker holds the state. Before each picker
 * call the window copies the entry box into picker_.Text1, and it copies the text back after
 * listClick. Choosing a row draws the previews. A turn button stores the picker's result and
 * accepts, while cancel rejects with result_ left as constructed.
 */
#include "catalogue/ui/formmuki.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "base/twips.h"
#include "catalogue/ui/previewbox.h"

namespace hx {

FormMuKi::FormMuKi(PlanScope& st, UiPort& ui, QWidget* parent) : QDialog(parent), picker_(st, ui) {
  setObjectName(QStringLiteral("FormMuKi"));
  setWindowTitle(QStringLiteral("登録記号呼出"));
  // Fixed border, no control box: it closes through its buttons.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // Room for every control: the turn buttons reach 2775 twips down.
  setFixedSize(px(4425), px(2850));

  Text1_ = new QLineEdit(this);
  Text1_->setObjectName(QStringLiteral("Text1"));
  Text1_->setGeometry(0, px(120), px(1335), px(270));
  List1_ = new QListWidget(this);
  List1_->setObjectName(QStringLiteral("List1"));
  List1_->setGeometry(0, px(480), px(1335), px(2220));

  // Two by two grid: column x 1440 or 2400, row y 360 or 1560; button i sits under box i, and i is
  // also the turn passed to the picker.
  const int boxX[] = {1440, 2400, 1440, 2400};
  const int boxY[] = {360, 360, 1560, 1560};
  const int buttonY[] = {1200, 1200, 2400, 2400};
  const char* const captions[] = {"０度", "９０度", "１８０度", "２７０度"};
  for (int i = 0; i < 4; ++i) {
    auto* box = new PreviewBox(QSize(px(975), px(855)), this);
    box->setObjectName(QStringLiteral("Picture1_%1").arg(i));
    box->move(px(boxX[i]), px(boxY[i]));
    Picture1_[static_cast<std::size_t>(i)] = box;
    auto* b = new QPushButton(QString::fromUtf8(captions[i]), this);
    b->setObjectName(QStringLiteral("Command1_%1").arg(i));
    b->setGeometry(px(boxX[i]), px(buttonY[i]), px(975), px(375));
    b->setAutoDefault(false);
    // i is captured by value, so each button reports its own index.
    connect(b, &QPushButton::clicked, this, [this, i] { turnClicked(i); });
    Command1_[static_cast<std::size_t>(i)] = b;
  }
  Command2_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  Command2_->setObjectName(QStringLiteral("Command2"));
  Command2_->setGeometry(px(3480), px(2160), px(855), px(495));
  Command2_->setAutoDefault(false);
  connect(Command2_, &QPushButton::clicked, this, &QDialog::reject);

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->availableGeometry();
    move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
  }

  // The list is connected only after it is filled, so filling it runs no listClick.
  picker_.load();
  List1_->addItems(picker_.List1);
  connect(List1_, &QListWidget::currentRowChanged, this, &FormMuKi::listClick);
  // A click on the entry already chosen copies it into the entry box again.
  connect(List1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { listClick(List1_->row(item)); });
}

void FormMuKi::setEntryText(const QString& text) {
  picker_.Text1 = text;
  Text1_->setText(text);
}

void FormMuKi::listClick(int row) {
  // Row -1 comes when the list has no current row; nothing is drawn.
  if (row < 0) return;
  std::array<PictureBox*, 4> boxes{};
  // The picker draws into the image surfaces, not the widgets, so each widget is asked to repaint
  // afterwards.
  for (std::size_t i = 0; i < 4; ++i) boxes[i] = &Picture1_[i]->surface();
  // The typed text goes to the picker first, because the picker may rewrite Text1.
  picker_.Text1 = Text1_->text();
  picker_.listClick(row, boxes);
  Text1_->setText(picker_.Text1);
  for (PreviewBox* b : Picture1_) b->update();
}

void FormMuKi::turnClicked(int i) {
  picker_.Text1 = Text1_->text();
  // The result is stored before accept, so result() after exec returns it.
  result_ = picker_.turnButton(i);
  accept();
}

void pickRegisteredSymbol(QWidget* parent, PlanScope& st, UiPort& ui, SymbolLabels& labels) {
  // Cleared before the window opens, so its value afterwards is set by writeBackSymbol alone.
  labels.optionSelected = false;
  FormMuKi form(st, ui, parent);
  form.setEntryText(labels.entry);
  form.exec();
  // Runs on cancel as well, with the default PickerResult.
  writeBackSymbol(st.CurStage, form.result(), labels);
}

}  // namespace hx
