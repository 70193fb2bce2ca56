#include "platform/ui/formlook.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QWidget>
#include <cmath>

namespace hx {

namespace {

// The gothic the forms were laid out with is denser than the sans fonts
// found here; a designed point becomes this many pixels.
constexpr double PixelsPerPoint = 11.0 / 9.0;

QString formFamily() {
  static const QString family = [] {
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    for (const char* c : {"ＭＳ Ｐゴシック", "Noto Sans CJK JP", "Noto Sans JP", "IPAPGothic", "VL PGothic"}) {
      const QString name = QString::fromUtf8(c);
      if (japanese.contains(name)) return name;
    }
    return japanese.isEmpty() ? QString() : japanese.first();
  }();
  return family;
}

// Frames of one pixel and a narrow drop-down arrow, as the boxes the forms
// were laid out for had.
class FormStyle : public QProxyStyle {
 public:
  FormStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  int pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const override {
    switch (m) {
      case PM_DefaultFrameWidth:
        return 1;
      case PM_ButtonMargin:
        return 2;
      case PM_ComboBoxFrameWidth:
        return 1;
      case PM_RadioButtonLabelSpacing:
      case PM_CheckBoxLabelSpacing:
        return 4;
      case PM_ScrollBarExtent:
        return 12;
      default:
        return QProxyStyle::pixelMetric(m, opt, w);
    }
  }

  QSize sizeFromContents(ContentsType t, const QStyleOption* opt, const QSize& size, const QWidget* w) const override {
    if (t == CT_ComboBox) {
      const QSize fusion = QProxyStyle::sizeFromContents(t, opt, size, w);
      return {size.width() + ArrowWidth + 6, fusion.height()};
    }
    return QProxyStyle::sizeFromContents(t, opt, size, w);
  }

  QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                       const QWidget* w) const override {
    if (cc == CC_ComboBox && (sc == SC_ComboBoxArrow || sc == SC_ComboBoxEditField)) {
      const QRect r = opt->rect;
      const int arrow = std::min(ArrowWidth, r.width() / 2);
      if (sc == SC_ComboBoxArrow) return visualRect(opt->direction, r, QRect(r.right() - arrow + 1, r.top(), arrow, r.height()));
      return visualRect(opt->direction, r, QRect(r.left() + 2, r.top() + 1, r.width() - arrow - 3, r.height() - 2));
    }
    return QProxyStyle::subControlRect(cc, opt, sc, w);
  }

 private:
  static constexpr int ArrowWidth = 13;
};

}  // namespace

QFont formFont(double points, bool bold) {
  QFont f;
  const QString family = formFamily();
  if (!family.isEmpty()) f.setFamilies({family});
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(points * PixelsPerPoint))));
  f.setBold(bold);
  return f;
}

void setFormFontSize(QWidget* w, double points, bool bold) { w->setFont(formFont(points, bold)); }

void fitBoxFont(QLineEdit* box, const QString& widest) {
  QStyleOptionFrame o;
  o.initFrom(box);
  o.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, box) : 0;
  const QMargins m = box->textMargins();
  // The edit keeps two pixels on either side of its text.
  const int room = box->style()->subElementRect(QStyle::SE_LineEditContents, &o, box).width() - m.left() -
                   m.right() - 4;
  QFont f = box->font();
  int size = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
  f.setPixelSize(size);
  while (size > 6 && QFontMetrics(f).horizontalAdvance(widest) > room) f.setPixelSize(--size);
  box->setFont(f);
}

QFont pointSizedFont(const QFont& font) {
  if (font.pointSizeF() > 0) return font;
  QFont f = font;
  f.setPointSizeF(QFontInfo(font).pointSizeF());
  return f;
}

QStyle* makeFormStyle() { return new FormStyle; }

void applyFormLook(QApplication& app) {
  QApplication::setStyle(makeFormStyle());
  // The same pixels, told in points: Qt's own dialogs (the print dialog's
  // page preview) draw at a fraction of the application font's point size,
  // which a pixel-sized font does not have.
  app.setFont(pointSizedFont(formFont(9)));
}

}  // namespace hx
