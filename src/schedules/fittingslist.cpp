/*
 * Turns the plan's elements into rows of the fittings list and shows them in the grid.
 * listFittings walks each floor's elements, fittingRow classes each listed one by the sign of its
 * fitting height and names it from the catalogue or its accessories, and fittingsFile writes the
 * same rows to ".S3". FittingsList::load sets up the grid, makes the take-off, reads the names,
 * fills the rows and keeps each row's three sizes in SizeTbl before writing the file and running
 * the room take-off. switchUnit rewrites the size columns from SizeTbl alone, so fillSizes must
 * follow any change to the grid's rows.
 */
#include "schedules/fittingslist.h"

#include <algorithm>
#include <cmath>

#include "base/errbox.h"
#include "base/paths.h"
#include "base/seqfile.h"
#include "base/unwritable.h"
#include "base/vb.h"
#include "plan/units.h"
#include "schedules/schedulefloors.h"
#include "schedules/takeoff.h"
#include "stages/fittings/fuzoku.h"
#include "stages/fittings/tgfile.h"

namespace hx {

// A linear search over FuzokuTbl where the first entry with the number wins; no match gives an
// empty code, which accessoryText turns into no text.
QString accessoryCode(int number) {
  // The list reads the same table the fittings stage writes with.
  for (const FuzokuEntry& e : FuzokuTbl)
    if (e.no == number) return QString::fromLatin1(e.code);
  return {};
}

QString accessoryText(const QString& code, bool* sidePanel) {
  if (sidePanel) *sidePanel = false;
  // An empty code and this code both give empty text and leave *sidePanel false.
  if (code.isEmpty() || code == QStringLiteral("00000")) return {};
  QString t;
  // Digits one to three are flags that count only as "1"; digit four picks one shutter kind and
  // digit five only marks the side panel. For example "11030" gives "網戸 面格子 雨戸".
  if (code.mid(0, 1) == u"1") t = QStringLiteral("網戸 ");
  if (code.mid(1, 1) == u"1") t += QStringLiteral("面格子 ");
  if (code.mid(2, 1) == u"1") t += QStringLiteral("手摺り ");
  // A fourth digit of 0, 7, 8 or 9 adds no shutter text.
  const double shutter = val(code.mid(3, 1));
  if (shutter >= 1 && shutter <= 4) t += QStringLiteral("雨戸");
  else if (shutter == 5) t += QStringLiteral("連結雨戸");
  else if (shutter == 6) t += QStringLiteral("ｼｬｯﾀｰ雨戸");
  if (sidePanel && val(code.mid(4, 1)) == 9) *sidePanel = true;
  return t;
}

QString fittingKindText(const PlanElem& e) {
  // A rawKind in the 300s gets the 出窓 prefix, but elements of unlisted kinds still return empty
  // text.
  QString t = e.rawKind / 100 == 3 ? QStringLiteral("出窓") : QString();
  switch (e.kind) {
    case ElemKind::Sash: {
      // Only the last digit of the panel count is kept, so 2 panels read "2枚引違".
      const QString panels = QString::number(e.code.sashPanels());
      return t + panels.right(1) + QStringLiteral("枚引違");
    }
    // A hinge value above 1 is shown as a double door.
    case ElemKind::Door: return t + (e.code.hinge() > 1 ? QStringLiteral("両開ドア") : QStringLiteral("ドア"));
    case ElemKind::SlidingDoor: return t + QStringLiteral("片引戸");
    case ElemKind::FixedWindow: return t + QStringLiteral("ﾌｨｯｸｽ");
    case ElemKind::Shutter: return t + QStringLiteral("ｼｬｯﾀｰ");
    case ElemKind::FoldingDoor: return t + QStringLiteral("折戸");
    default: return {};
  }
}

int fittingWidth(const PlanElem& e, int moduleLen) {
  // The ends are turned to canvas units first, so the length is measured on the canvas and only
  // then scaled to mm.
  const double x1 = canvasFromPlan(e.x1), y1 = canvasFromPlan(e.y1);
  const double x2 = canvasFromPlan(e.x2), y2 = canvasFromPlan(e.y2);
  double l = 0;
  // Axis-aligned elements take the plain difference of the other coordinate; only a slanted one
  // needs the hypotenuse.
  if (x1 == x2) l = std::fabs(y2 - y1);
  else if (y1 == y2) l = std::fabs(x1 - x2);
  else l = std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
  // There are two rounds, both half to even: the canvas length to a whole unit, then the mm value.
  // A length of 2.5 units becomes 2 before scaling, and 3.5 becomes 4.
  return static_cast<int>(roundEven(mmPerCanvas(moduleLen) * roundEven(l)));
}

namespace {

// These are the six kinds fittingKindText names. Any other element is skipped by listFittings and
// uses up no running number.
bool isListed(ElemKind k) {
  return k == ElemKind::Sash || k == ElemKind::Door || k == ElemKind::SlidingDoor || k == ElemKind::FixedWindow ||
         k == ElemKind::Shutter || k == ElemKind::FoldingDoor;
}

// The fitting height chooses the class. Above 1 the row is external; below 0 it is internal with
// both heights negated; at 0 or 1 it is undecided and keeps zero heights.
FittingRow fittingRow(const PlanElem& e, int moduleLen, const std::array<QString, 102>& names) {
  FittingRow r;
  r.width = fittingWidth(e, moduleLen);
  const int h = e.fittingHeight();
  const int n = e.code.number();
  if (h > 1) {
    r.cls = QStringLiteral("外部");
    r.height = h;
    r.inner = e.innerHeight();
    // External numbers from 81 to LastFittingNumber name a registered fitting. Numbers 1 to 44
    // give an accessory set instead, whose side-panel digit names the row 玄関袖.
    if (n >= 81 && n <= LastFittingNumber) {
      r.name = names[static_cast<size_t>(n)];
    } else if (n >= 1 && n <= 44) {
      bool sidePanel = false;
      r.accessories = accessoryText(accessoryCode(n), &sidePanel);
      if (sidePanel) r.name = QStringLiteral("玄関袖");
    }
  } else if (h < 0) {
    r.cls = QStringLiteral("内部");
    r.height = -h;
    r.inner = -e.innerHeight();
    if (n >= 1 && n <= LastInternalFittingNumber) r.name = names[static_cast<size_t>(n)];
  } else {
    r.cls = QStringLiteral("未定");
  }
  r.kind = fittingKindText(e);
  // A row still without a name takes its kind text. Only a height of exactly 0 leaves the name
  // empty; a height of 1 is undecided yet still takes the kind.
  if (r.name.isEmpty() && h != 0) r.name = r.kind;
  return r;
}

}  // namespace

std::vector<FittingRow> listFittings(const PlanTables& t, const std::array<QString, 102>& names) {
  std::vector<FittingRow> rows;
  const int floors = scheduleFloors(t);
  for (int f = 1; f <= floors; ++f) {
    // Never past the table, whatever the counter says.
    const int last = std::min(planElemCount(t, f), t.PlanElemTbl.hi(2));
    // Running numbers restart at 1 on each floor and count only listed elements.
    int no = 1;
    for (int e = 1; e <= last; ++e) {
      const PlanElem el = planElem(t, f, e);
      if (!isListed(el.kind)) continue;
      FittingRow r = fittingRow(el, t.ModuleLen, names);
      r.floor = f;
      r.no = no++;
      rows.push_back(std::move(r));
    }
  }
  return rows;
}

SeqWriter fittingsFile(const std::vector<FittingRow>& rows) {
  SeqWriter w;
  for (const FittingRow& r : rows) {
    // The fields follow the grid's column order, but the sizes are written as plain integers
    // rather than as the grid's texts.
    w.integer(r.floor).integer(r.no).text(r.kind).text(r.cls).text(r.name);
    w.integer(r.width).integer(r.height).integer(r.inner).text(r.accessories).endLine();
  }
  return w;
}

QString loadSizeText(int mm) { return format(mm, QStringLiteral("#,###")) + QStringLiteral("mm"); }

QString sizeText(float mm, int unit) {
  switch (unit) {
    case UnitShaku:
      // A zero size shows only the unit word. Otherwise 303 mm make one 尺, so 909 mm shows "3.0尺".
      return mm == 0 ? QStringLiteral("尺") : format(mm / 303.0f, QStringLiteral("#0.0")) + QStringLiteral("尺");
    case UnitMetre:
      return mm == 0 ? QStringLiteral("ｍ") : format(mm / 1000.0f, QStringLiteral("##0.000")) + QStringLiteral("ｍ");
    default: return format(mm, QStringLiteral("##,####")) + QStringLiteral("mm");
  }
}

float sizeFromText(const QString& text) {
  QString digits;
  for (QChar c : text)
    if ((c >= u'0' && c <= u'9') || c == u'.') digits += c;
  return digits.isEmpty() ? 0.0f : single(val(digits));
}

QString unitWord(int unit) {
  switch (unit) {
    case UnitShaku: return QStringLiteral("尺");
    case UnitMetre: return QStringLiteral("ｍ");
    default: return QStringLiteral("mm");
  }
}

void FittingsList::setUpGrid() {
  MSFlexGrid1 = ListGrid(16, 9);
  MSFlexGrid1.setFormatString(
      QStringLiteral("階|No|種類|分類|  名    称|建具巾|建具高|内  法|  付  属  品"));
  static const int widths[9] = {300, 300, 1100, 600, 1400, 800, 800, 800, 2100};
  static const int aligns[9] = {ListGrid::RightCenter, ListGrid::RightCenter, ListGrid::LeftTop,
                                ListGrid::CenterCenter, ListGrid::LeftTop,     ListGrid::RightCenter,
                                ListGrid::RightCenter, ListGrid::RightCenter, ListGrid::LeftTop};
  for (int c = 0; c < 9; ++c) {
    MSFlexGrid1.setColWidth(c, widths[c]);
    MSFlexGrid1.setColAlignment(c, aligns[c]);
  }
}

void FittingsList::fillSizes() {
  const int rows = MSFlexGrid1.rows();
  // There is one entry per grid row, header included, so the last entry is spare; grid row r reads
  // index r - 1.
  SizeTbl.assign(static_cast<size_t>(rows), {0, 0, 0});
  for (int r = 1; r < rows; ++r)
    for (int k = 0; k < 3; ++k)
      SizeTbl[static_cast<size_t>(r - 1)][static_cast<size_t>(k)] = sizeFromText(MSFlexGrid1.text(r, 5 + k));
}

void FittingsList::load() {
  setUpGrid();
  // The unit goes back to mm because every cell is rewritten in mm.
  UnitMode = UnitMm;
  // Made first: the list's room rows are the plan's whatever the files do.
  const Takeoff takeoff = takeOff(st_);
  RoomRows = takeoff.rows;
  std::array<QString, 102> names;
  // The names are read, never created: without the catalogue every row
  // shows its kind text.
  if (runStep(ui_, [&] {
        names = readTateguNames(mutgDatPath(st_.AppDir));
        for (QString& n : names) n = CutNul(n);
      }) == Step::Leave) {
    // When the names cannot be read, the grid is left without fittings but SizeTbl still matches
    // it. Nothing is written and HeyaSiage does not run, though RoomRows is already set.
    fillSizes();
    return;
  }
  const std::vector<FittingRow> rows = listFittings(st_, names);
  for (size_t i = 0; i < rows.size(); ++i) {
    const FittingRow& f = rows[i];
    const int r = static_cast<int>(i) + 1;
    // Setting the count to r + 1 leaves exactly the header and the rows so far, so the first row
    // shrinks the 16 rows from setUpGrid to fit. With no fittings, those rows stay empty.
    MSFlexGrid1.setRows(r + 1);
    const QString cells[9] = {QString::number(f.floor), QString::number(f.no), f.kind, f.cls, f.name,
                              loadSizeText(f.width), loadSizeText(f.height), loadSizeText(f.inner), f.accessories};
    for (int c = 0; c < 9; ++c) MSFlexGrid1.setText(r, c, cells[c]);
  }
  fillSizes();
  const QString s3 = st_.DataDir[1] + st_.PlanName + QStringLiteral(".S3");
  const SeqWriter file = fittingsFile(rows);
  // ".S3" and ".S4" are two writes, not one set: each is whole by itself,
  // neither refers to the other, and the program never reads them back (the
  // list and its CSV are made from the plan), so a cut between them shows
  // nothing wrong; the next opening writes both again.
  // A plan folder that takes no file (read-only media) is told of once in
  // the run; the list is shown all the same.
  bool unwritable = false;
  // When the write step leaves, neither the unkept notice nor HeyaSiage runs.
  if (runKeepStep(ui_, st_.DataDir[1], unwritable, [&] { file.save(s3); }) == Step::Leave) return;
  if (unwritable) tellSchedulesUnkept(st_, ui_);
  HeyaSiage(st_, ui_, takeoff);
}

void FittingsList::switchUnit() {
  UnitMode = static_cast<int16_t>((UnitMode + 1) % 3);
  // Cells are always rebuilt from the mm values in SizeTbl, never from the shown text, so repeated
  // switching adds no rounding.
  for (int r = 1; r < MSFlexGrid1.rows(); ++r)
    for (int k = 0; k < 3; ++k)
      MSFlexGrid1.setText(r, 5 + k, sizeText(SizeTbl[static_cast<size_t>(r - 1)][static_cast<size_t>(k)], UnitMode));
}

QString FittingsList::unitCaption() const {
  switch (UnitMode) {
    // The caption names the unit after the current one: while 尺 is shown, it offers ｍ.
    case UnitShaku: return QStringLiteral("ｍ表示");
    case UnitMetre: return QStringLiteral("mm表示");
    default: return QStringLiteral("尺表示");
  }
}

}  // namespace hx
