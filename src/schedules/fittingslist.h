// The fittings list: every fitting of every floor with its kind, class, name,
// sizes and accessories, as the grid of the window 建具設定リスト shows it and
// as the plan's ".S3" keeps it; the unit switch of its size columns. Opening
// the list also runs the room finish-area take-off.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "base/seqfile.h"
#include "base/uiport.h"
#include "plan/planscope.h"
#include "plan/planviews.h"
#include "schedules/listgrid.h"
#include "schedules/takeoff.h"

namespace hx {

class MainFrame;
class ProgramPrinter;

// One row of the list.
struct FittingRow {
  int floor = 0;
  int no = 0;  // running number within the floor, from 1
  QString kind, cls, name;
  int width = 0, height = 0, inner = 0;  // mm
  QString accessories;
};

// The five-digit accessory code of accessory number 1-44 of an external
// fitting; empty for any other number and for the unused positions.
QString accessoryCode(int number);
// The accessory text of a code ("網戸 面格子 ", "網戸 雨戸" ...). Sets
// *sidePanel when its last digit marks an entrance side panel (玄関袖).
QString accessoryText(const QString& code, bool* sidePanel);
// "2枚引違", "出窓ドア", "両開ドア" ...; empty for an element that is no fitting.
QString fittingKindText(const PlanElem& e);
// The width in mm: the element's length in whole canvas units, then in mm,
// each rounded half to even.
int fittingWidth(const PlanElem& e, int moduleLen);
// The rows of every fitting of the plan, floor by floor. `names` are the
// registered fittings' names by number (1-99).
std::vector<FittingRow> listFittings(const PlanTables& t, const std::array<QString, 102>& names);
// The plan's ".S3": one line per row.
SeqWriter fittingsFile(const std::vector<FittingRow>& rows);

// The size units of the list's columns.
enum SizeUnit : int16_t { UnitMm = 0, UnitShaku = 1, UnitMetre = 2 };
// A size cell as the load writes it: thousands grouped, "mm" after.
QString loadSizeText(int mm);
// A size cell in a unit, from its value in mm.
QString sizeText(float mm, int unit);
// The mm value a size cell shows: its digits and points only (no sign).
float sizeFromText(const QString& text);
// The unit word of the CSV header and the unit switch's button.
QString unitWord(int unit);

// The window FormHirosu as logic: its grid, the unit shown, the sizes of its
// rows in mm.
class FittingsList {
 public:
  FittingsList(PlanScope& st, MainFrame& frame, UiPort& ui) : st_(st), frame_(frame), ui_(ui) {}

  // Lists the fittings, writes ".S3", keeps the sizes and runs the take-off.
  // A failing file shows the error box; the list is shown all the same, and
  // holds the take-off's rows whatever became of ".S4".
  void load();
  // 尺表示: mm → 尺 → ｍ → mm.
  void switchUnit();
  // The unit switch's caption: the unit the next click gives.
  QString unitCaption() const;
  // ﾌｧｲﾙ出力: "TG.csv" where the user chooses, "RM.csv" in the plan folder
  // from the rows the list holds.
  void writeCsv();
  // 印　刷: after the question, the list as the grid shows it.
  void print(ProgramPrinter& printer);
  // ﾌﾟﾘﾝﾀ選択: the printer dialog's copies and orientation to the printer.
  void choosePrinter(ProgramPrinter& printer);

  ListGrid MSFlexGrid1{16, 9};
  int16_t UnitMode = UnitMm;
  // Width, fitting height and inner height of grid row i + 1, mm.
  std::vector<std::array<float, 3>> SizeTbl;
  // The room finish take-off made when the list was loaded.
  std::vector<SiageRow> RoomRows;

  PlanScope& scope() { return st_; }
  MainFrame& frame() { return frame_; }
  UiPort& ui() { return ui_; }

 private:
  void setUpGrid();
  void fillSizes();

  PlanScope& st_;
  MainFrame& frame_;
  UiPort& ui_;
};

}  // namespace hx
