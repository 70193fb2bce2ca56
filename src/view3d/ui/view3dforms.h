// The windows of the 3D view: the 3D window Form3d, the navigation panel
// Form3dmenu, the build progress FormBild, the X-file question FormXsv and
// its progress Formxbld, and the print window FormPrint.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "cgbuild/buildcontext.h"
#include "platform/mainframe.h"
#include "platform/rm/ui/rmview.h"
#include "view3d/printlayout.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace hx {

class View3d;
enum class Motion;

class Form3d : public rm::RmView {
 public:
  Form3d(View3d& view, QWidget* parent);

 protected:
  void resizeGL(int w, int h) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  View3d& view_;
};

class Form3dmenu : public QWidget {
 public:
  Form3dmenu(View3d& view, MainFrame& frame, QWidget* parent);
  void showNavigation(bool on);
  int speed() const;
  bool turnHouse() const;
  QPushButton* button(int command) const;  // Command1 .. Command18

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  QPushButton* addButton(QWidget* parent, int command, const QString& caption, int x, int y, int w, int h);
  View3d& view_;
  MainFrame& frame_;
  QPushButton* commands_[19] = {};
  QGroupBox *frame1_ = nullptr, *frame2_ = nullptr;
  QLabel* label1_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QRadioButton* option1_[2] = {};
};

class FormBild : public QDialog, public cg::BuildProgress {
 public:
  explicit FormBild(UiPort& ui, QWidget* parent = nullptr);
  void caption(const QString& text) override;
  void count(const QString& text) override;
  void range(int minimum, int maximum, int value) override;
  void value(int v) override;
  void pump() override;

 private:
  UiPort& ui_;
  QLabel *label1_, *label2_;
  QProgressBar* bar_;
  // What the next pump shows.
  QString caption_, count_;
  int minimum_ = 0, maximum_ = 100, value_ = 0;
};

// The format question; exec() leaves PickX in pick().
class FormXsv : public QDialog {
 public:
  FormXsv(const QString& path, QWidget* parent = nullptr);
  float pick() const { return pick_; }

 private:
  float pick_ = 0;
  QCheckBox* check1_;
};

class Formxbld : public QDialog {
 public:
  explicit Formxbld(QWidget* parent = nullptr);
  void setTexts(const QString& label3, const QString& label2);

 private:
  QLabel *label2_, *label3_;
};

class FormPrint : public QDialog {
 public:
  // The printer is the caller's (the system's default, or a PDF file in tests).
  FormPrint(QPrinter& printer, MainFrame& frame, UiPort& ui, QWidget* parent = nullptr);
  // FilLOAD2: false after its message when the picture cannot be read.
  bool FilLOAD2(const QString& file);
  void PsizeSet();
  void PDdsp();
  void PCHG();
  // "印   刷": the picture on the page at the margins.
  void print();
  const PrintLayout& layoutState() const { return layout_; }
  QLineEdit* marginBox(int i) const { return text1_[i]; }
  // The PDF file proposed when there is no printer (stored form).
  QString pdfProposal;

 private:
  void marginChanged(int i);
  void marginLeft(int i);
  void choosePrinter();
  QPrinter& printer_;
  QString chosenFile_;  // a PDF file chosen in the printer dialog
  MainFrame& frame_;
  UiPort& ui_;
  PrintLayout layout_;
  QImage picture_;
  QWidget *picture2_, *strip_;
  QLabel *lead1_, *label5_, *label6_;
  QLineEdit* text1_[4] = {};
  QLineEdit* text2_[2] = {};
  bool filling_ = false;
};

// The printer's metrics as the print window reads them.
PrinterMetrics printerMetrics(QPrinter& printer);

}  // namespace hx
