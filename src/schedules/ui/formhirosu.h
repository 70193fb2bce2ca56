// The fittings list window FormHirosu (建具設定リスト): the grid of the
// fittings, the unit switch, printing, the printer choice and the CSV files.
// Its load lists the fittings and runs the take-off before it is shown.
#pragma once

#include <QDialog>
#include <QPrinter>

#include "schedules/fittingslist.h"
#include "schedules/listprint.h"

class QPushButton;
class QTableWidget;

namespace hx {

// The program's printer, one QPrinter for the whole run.
class QtProgramPrinter : public ProgramPrinter {
 public:
  bool needsFile() override;
  std::unique_ptr<PainterPrintSurface> begin(const QString& toFile = {}) override;
  void apply(const PrinterChoice& choice) override;
  QPrinter& printer() { return printer_; }

 private:
  QPrinter printer_{QPrinter::HighResolution};
  QString chosenFile_;  // a PDF file chosen in the printer dialog
};

class FormHirosu : public QDialog {
  Q_OBJECT
 public:
  FormHirosu(PlanScope& st, MainFrame& frame, UiPort& ui, ProgramPrinter& printer, QWidget* parent = nullptr);

  FittingsList& list() { return list_; }
  QTableWidget* grid() const { return MSFlexGrid1_; }
  QPushButton* closeButton() const { return Command1_; }
  QPushButton* unitButton() const { return Command5_; }
  QPushButton* printButton() const { return Command2_; }
  QPushButton* printerButton() const { return Command3_; }
  QPushButton* fileButton() const { return Command4_; }

 private:
  void showGrid();
  void showSizes();
  // Each column as wide as its widest text in any of the three units.
  void fitColumns();
  int cellPadding() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:

  FittingsList list_;
  ProgramPrinter& printer_;
  QTableWidget* MSFlexGrid1_ = nullptr;
  QPushButton* Command1_ = nullptr;
  QPushButton* Command5_ = nullptr;
  QPushButton* Command2_ = nullptr;
  QPushButton* Command3_ = nullptr;
  QPushButton* Command4_ = nullptr;
};

// The list as the fittings panel's 設定リスト opens it: loaded, then shown
// modal until 閉じる.
void showFittingsList(QWidget* parent, PlanScope& st, MainFrame& frame, UiPort& ui, ProgramPrinter& printer);

}  // namespace hx
