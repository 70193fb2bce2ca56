/*
 * Builds the texture conversion window over a FormTsaku, which is loaded before any control is
 * made so its caption, shape-list visibility and size indices can be read. The left area holds one
 * scaled label showing form_.texture. The right strip holds a shape list and three size lists
 * placed at the same spot, only one of them visible at a time, plus the buttons. Every action that
 * can change the picture calls the form first and then showTexture to redraw and re-place it.
 */
#include "cgsettings/ui/formtsakudialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "base/twips.h"
#include "platform/ui/dialogutil.h"
#include "platform/ui/formlook.h"

namespace hx {

FormTsakuDialog::FormTsakuDialog(CgSettingsScope& st, UiPort& ui, MainFrame& frame, FormTsaku::Decode decodeError,
                                 QWidget* parent)
    : QDialog(parent), form_(st, ui, frame, std::move(decodeError)) {
  setObjectName(QStringLiteral("FormTsaku"));
  makeFixedDialog(this, 6240, 4080);
  setFont(formFont(9));
  // load must come before setWindowTitle and the combo set-up, which read caption, shapeListShown
  // and sizeIndex.
  form_.load();
  setWindowTitle(form_.caption);

  auto* area = new QWidget(this);
  area->setObjectName(QStringLiteral("Area"));
  placeTwips(area, 0, 0, 3855, 3855);
  texture_ = new QLabel(area);
  texture_->setObjectName(QStringLiteral("LEADT"));
  texture_->setScaledContents(true);

  auto* strip = new QWidget(this);
  strip->setObjectName(QStringLiteral("Picture1"));
  placeTwips(strip, 3960, 0, 2280, 4080);
  setBackground(strip, QColor(222, 222, 222));
  shape_ = new QComboBox(strip);
  shape_->setObjectName(QStringLiteral("Combo1"));
  shape_->addItems(FormTsaku::shapes());
  placeTwips(shape_, 120, 180, 2040, 315);
  shape_->setVisible(form_.shapeListShown);
  auto* label = new QLabel(QStringLiteral("ｻｲｽﾞ（縦×横）"), strip);
  label->setObjectName(QStringLiteral("Label1"));
  placeTwips(label, 120, 600, 2040, 255);
  // The three size lists overlap at top 900. List 0 is shown first, matching shape_, which selects
  // its first item once items are added.
  for (int k = 0; k < 3; ++k) {
    auto* c = new QComboBox(strip);
    c->setObjectName(QStringLiteral("Combo2_%1").arg(k));
    c->addItems(FormTsaku::sizes(k));
    c->setCurrentIndex(form_.sizeIndex[k]);
    placeTwips(c, 120, 900, 2040, 315);
    c->setVisible(k == 0);
    sizes_[k] = c;
    // activated fires only on a user's choice, so setCurrentIndex above does not call chooseSize.
    connect(c, qOverload<int>(&QComboBox::activated), this, [this, k](int i) {
      form_.chooseSize(k, i);
      showTexture();
    });
  }
  // Shows the size list whose index equals the new shape, then tells the form and redraws.
  connect(shape_, qOverload<int>(&QComboBox::activated), this, [this](int s) {
    for (int k = 0; k < 3; ++k) sizes_[k]->setVisible(k == s);
    form_.chooseShape(s);
    showTexture();
  });
  auto button = [&](const QString& name, const QString& text, int t, const std::function<void()>& f) {
    auto* b = new QPushButton(text, strip);
    b->setObjectName(name);
    placeTwips(b, 120, t, 2040, 435);
    connect(b, &QPushButton::clicked, this, f);
  };
  button(QStringLiteral("Command1"), QStringLiteral("画像取込"), 1500, [this] {
    form_.loadPicture();
    showTexture();
  });
  button(QStringLiteral("Command2"), QStringLiteral("BMP保存"), 2040, [this] { form_.save(); });
  button(QStringLiteral("Command4"), QStringLiteral("クリヤ"), 2580, [this] {
    form_.clear();
    showTexture();
  });
  // 終了 closes the window without a further call to the form.
  button(QStringLiteral("Command3"), QStringLiteral("終了"), 3300, [this] { accept(); });
  showTexture();
  centreOnScreen(this);
  move(x(), y() - px(400));
}

// The label is re-placed on each redraw because the form gives its left, top and size. Scaled
// contents stretch the pixmap to a box of TexW by TexH converted to twips.
void FormTsakuDialog::showTexture() {
  texture_->setPixmap(QPixmap::fromImage(form_.texture));
  placeTwips(texture_, form_.textureLeft(), form_.textureTop(), form_.TexW * TwipsPerPixel, form_.TexH * TwipsPerPixel);
}

// Modal and on the stack; the window leaves its result in the form and scope.
void runFormTsaku(CgSettingsScope& st, UiPort& ui, MainFrame& frame, FormTsaku::Decode decodeError, QWidget* parent) {
  FormTsakuDialog d(st, ui, frame, std::move(decodeError), parent);
  d.exec();
}

}  // namespace hx
