// The tool panel of the drawing stage: a thin window over the panel logic
// (stages/drawing/heimpanel.h) that shows DrawingScope::FormHeim.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <array>

#include "stages/drawing/heimhost.h"

namespace hx {

// Label6: a bordered label on white that opens the symbol picker on a click.
class HeimSymbolLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
};

class FormHeim : public QWidget {
  Q_OBJECT

 public:
  // Builds the controls and runs the panel's opening.
  FormHeim(DrawingCtx cx, QWidget* parent);
  ~FormHeim() override;

  QRadioButton* option(int i) const { return options_[static_cast<size_t>(i)]; }
  QComboBox* combo(int i) const { return combos_[static_cast<size_t>(i)]; }
  QLineEdit* sizeBox(int i) const { return text1_[static_cast<size_t>(i)]; }
  QLabel* label6() const { return label6_; }
  QLabel* label7() const { return label7_; }

  // Shows the panel model.
  void sync();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  DrawingCtx cx_;
  std::array<QRadioButton*, 9> options_{};
  std::array<QComboBox*, 5> combos_{};
  std::array<QLabel*, 2> label4_{}, label5_{};
  std::array<QLineEdit*, 2> text1_{};
  HeimSymbolLabel* label6_ = nullptr;
  QLabel* label7_ = nullptr;
  QLabel* label8_ = nullptr;
  bool syncing_ = false;
};

}  // namespace hx
