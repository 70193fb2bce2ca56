/*
 * Writes the two schedules as CSV: the fittings list from the grid's rows and the size table, and
 * the room finish rows under their header. Each write streams lines through a SeqWriter into a
 * StreamedFile, which is committed only after the writer has finished. FittingsList::writeCsv
 * picks the fittings file through the save dialog and writes it. Only when that step is done does
 * it write the room file into the plan folder, telling an unwritable folder in its own message.
 */
#include "schedules/schedulecsv.h"

#include <QDir>

#include "base/cp932.h"
#include "base/errbox.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/unwritable.h"
#include "base/vb.h"
#include "platform/filedialogs.h"
#include "platform/mainframe.h"
#include "schedules/fittingslist.h"
#include "schedules/takeoff.h"

namespace hx {

// Zero stays zero. 尺 goes through the one-decimal format and back, so 1000 mm gives 3.3003, then
// 3.3; metres give 1000 mm as 1.0.
float csvSize(float mm, int unit) {
  if (mm == 0) return 0;
  switch (unit) {
    case UnitShaku: return single(val(format(mm / 303.0f, QStringLiteral("#0.0"))));
    case UnitMetre: return mm / 1000.0f;
    default: return mm;
  }
}

void fittingsCsv(SeqWriter& w, const ListGrid& grid, const std::vector<std::array<float, 3>>& sizes, int unit) {
  const QString u = unitWord(unit);
  w.text(QStringLiteral("階")).text(QStringLiteral("No")).text(QStringLiteral("種    類")).text(QStringLiteral("分類"));
  w.text(QStringLiteral("名    称")).text(QStringLiteral("建具巾") + u).text(QStringLiteral("建具高") + u);
  w.text(QStringLiteral("内法高") + u).text(QStringLiteral("付  属  品")).endLine();
  // Grid row 0 is the header; grid row r takes its three sizes from sizes[r-1], and at() throws
  // when the table is shorter than the grid.
  for (int r = 1; r < grid.rows(); ++r) {
    w.integer(static_cast<int64_t>(roundEven(val(grid.text(r, 0)))));
    w.integer(static_cast<int64_t>(roundEven(val(grid.text(r, 1)))));
    w.text(grid.text(r, 2)).text(grid.text(r, 3)).text(grid.text(r, 4));
    const auto& s = sizes.at(static_cast<size_t>(r - 1));
    // Grid columns 5 to 7 are not read: the sizes come in mm from the table and are converted to
    // the unit here.
    for (float v : s) w.number(csvSize(v, unit), SingleDigits);
    w.text(grid.text(r, 8)).endLine();
  }
}

void roomsCsv(SeqWriter& w, const std::vector<SiageRow>& rows) {
  w.text(QStringLiteral("種")).text(QStringLiteral("室名・室番")).text(QStringLiteral("階")).text(QString());
  w.text(QStringLiteral("面積")).text(QStringLiteral("単位")).endLine();
  roomFinishLines(w, rows);
}

void writeFittingsCsv(const QString& path, const ListGrid& grid, const std::vector<std::array<float, 3>>& sizes,
                      int unit) {
  StreamedFile file(FollowedPath::chosen(path));
  SeqWriter w(file);
  fittingsCsv(w, grid, sizes, unit);
  w.finish();
  file.commit();
}

void writeRoomsCsv(const QString& path, const std::vector<SiageRow>& rows) {
  StreamedFile file(path);
  SeqWriter w(file);
  roomsCsv(w, rows);
  w.finish();
  file.commit();
}

void FittingsList::writeCsv() {
  CommonDialog& d = frame_.CommonDialog1;
  // With CancelError set, a cancel raises CdlCancel, which the catch below ends quietly.
  d.CancelError = true;
  d.InitDir = st_.DataDir[1];
  d.DialogTitle = QStringLiteral("ＣＳＶファイル出力");
  d.FileName = st_.DataDir[1] + st_.PlanName + QStringLiteral("TG.csv");
  d.Filter = QStringLiteral("ＣＳＶファイル  (*.csv)|*.csv");
  try {
    d.ShowSave();
  } catch (const VbError& e) {
    // A cancel ends the output silently.
    if (e.code() != CdlCancel) ErrBox(ui_, e.code());
    return;
  }
  const QString tg = d.FileName;
  // A fittings write that does not finish stops here, so no room file is written.
  if (runStep(ui_, [&] { writeFittingsCsv(tg, MSFlexGrid1, SizeTbl, UnitMode); }) != Step::Done) return;
  // The room file goes to the plan folder whatever folder was chosen, made
  // from the rows the list holds: ".S4" may be older than the list, or not
  // there. A folder that takes no file is told in one box; any other failure
  // shows the error box. Both name the file.
  const QString rooms = d.InitDir + st_.PlanName + QStringLiteral("RM.csv");
  const QString host = QDir::cleanPath(hostPath(rooms));
  bool unwritable = false;
  if (runKeepStep(ui_, d.InitDir, unwritable, [&] {
        try {
          writeRoomsCsv(rooms, RoomRows);
        } catch (const FileRefused&) {
          throw;
        } catch (const VbError& e) {
          throw FileRefused(e.code(), host, e.what());
        }
      }) == Step::Leave || !unwritable)
    return;
  ui_.beep();
  ui_.msgBox(QStringLiteral("平面図のフォルダに書き込みできないため、仕上面積のＣＳＶファイルは出力できません。\r\n") + host,
             mb::Information + mb::OkOnly, QStringLiteral("ＣＳＶファイル出力"));
}

}  // namespace hx
