#include "schedules/schedulecsv.h"

#include "base/errbox.h"
#include "base/fileio.h"
#include "base/vb.h"
#include "platform/filedialogs.h"
#include "platform/mainframe.h"
#include "schedules/fittingslist.h"

namespace hx {

float csvSize(float mm, int unit) {
  if (mm == 0) return 0;
  switch (unit) {
    case UnitShaku: return single(val(format(mm / 303.0f, QStringLiteral("#0.0"))));
    case UnitMetre: return mm / 1000.0f;
    default: return mm;
  }
}

SeqWriter fittingsCsv(const ListGrid& grid, const std::vector<std::array<float, 3>>& sizes, int unit) {
  SeqWriter w;
  const QString u = unitWord(unit);
  w.text(QStringLiteral("階")).text(QStringLiteral("No")).text(QStringLiteral("種    類")).text(QStringLiteral("分類"));
  w.text(QStringLiteral("名    称")).text(QStringLiteral("建具巾") + u).text(QStringLiteral("建具高") + u);
  w.text(QStringLiteral("内法高") + u).text(QStringLiteral("付  属  品")).endLine();
  for (int r = 1; r < grid.rows(); ++r) {
    w.integer(static_cast<int64_t>(roundEven(val(grid.text(r, 0)))));
    w.integer(static_cast<int64_t>(roundEven(val(grid.text(r, 1)))));
    w.text(grid.text(r, 2)).text(grid.text(r, 3)).text(grid.text(r, 4));
    const auto& s = sizes.at(static_cast<size_t>(r - 1));
    for (float v : s) w.number(csvSize(v, unit), SingleDigits);
    w.text(grid.text(r, 8)).endLine();
  }
  return w;
}

SeqWriter roomsCsv(const QByteArray& roomFinishFile) {
  SeqWriter w;
  w.text(QStringLiteral("種")).text(QStringLiteral("室名・室番")).text(QStringLiteral("階")).text(QString());
  w.text(QStringLiteral("面積")).text(QStringLiteral("単位")).endLine();
  SeqReader in = SeqReader::fromBytes(roomFinishFile);
  while (!in.atEnd()) {
    int32_t kind = 0, floor = 0;
    QString label, blank, unit;
    double area = 0;
    in.read(kind);
    in.read(label);
    in.read(floor);
    in.read(blank);
    in.read(area);
    in.read(unit);
    w.integer(kind).text(label).integer(floor).text(blank).number(area).text(unit).endLine();
  }
  return w;
}

void FittingsList::writeCsv() {
  CommonDialog& d = frame_.CommonDialog1;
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
  const SeqWriter fittings = fittingsCsv(MSFlexGrid1, SizeTbl, UnitMode);
  if (runStep(ui_, [&] { fittings.save(tg); }) != Step::Done) return;
  // The room file goes to the plan folder whatever folder was chosen.
  const QString rooms = d.InitDir + st_.PlanName + QStringLiteral("RM.csv");
  const QString s4 = st_.DataDir[1] + st_.PlanName + QStringLiteral(".S4");
  runStep(ui_, [&] { roomsCsv(readFileBytes(s4)).save(rooms); });
}

}  // namespace hx
