// The plan's CG panel list ".CGK": one text line per panel of every floor:
// floor, packed kind, fields 1 to 8 of the panel and its file name in double
// quotes, a name under the program folder stored relative to it ("\" and
// the rest). A full path of this system, which begins with "\" in its stored
// form, is written in its host form ("/...") so it does not read as one under
// the program folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "base/seqfile.h"
#include "plan/planscope.h"
#include "plan/recordfiles.h"

namespace hx {

// A panel file name the list can hold: not empty, no double quote, no line
// end, and every character in code page 932. The CG symbol stage refuses
// other names where they are entered; the load leaves their lines out.
bool isStorablePanelName(const QString& name);

// The name relative to the program folder ("\" and the rest) when it lies
// under `appDir` (a to z compared without case), unchanged otherwise.
QString CgkRelPath(const QString& name, const QString& appDir);

// The packed kind of a panel: field 10 × 10 plus the kind, minus the kind for
// a negative field 10. A field 10 that is not whole is rounded first, so the
// kind always survives.
double cgkPackedKind(float kind, float field10);

// The whole text of the list. A panel name with a double quote or a line
// break is a failure (52), so the save stops before anything is replaced.
QByteArray buildCgk(const PlanTables& t, const QString& appDir);

// The longest list the tables can take: a line for each of the 2,999
// panels of each floor, as the save writes it (the floor, the packed kind
// and fields 1 to 8, each a number and its comma, the name as a quoted
// path, CR LF). A longer list holds panels no table could take and is
// refused unread.
constexpr int64_t CgkLineMaxBytes = 2 + 9 * (SeqNumberMaxBytes + 1) + SeqPathMaxBytes + 2;
constexpr int64_t CgkMaxBytes = int64_t{Floors} * (MaxCgPanels - 1) * CgkLineMaxBytes;

// Fills the panel tables from the list's bytes, after re-sizing and clearing
// them. Lines of floor 0 or packed kind 0 are skipped. Any other line that
// cannot be taken is left out alone and noted in `report`, and the lines
// after it are read: a broken line, a packed kind that is no 32-bit number,
// one of kind 0 (units digit 0), one the save would not write back as itself
// (a field 10 of seven digits), a name it would not write back as it stands
// (a lone CR, a character outside code page 932), a floor outside 1 to 5, a
// panel past entry 3000 of its floor.
void loadPanelBytes(PlanTables& t, const QByteArray& file, const QString& appDir, LoadReport& report);
// The same for readers that tell nobody (tests, benchmarks).
void loadPanelBytes(PlanTables& t, const QByteArray& file, const QString& appDir);

// One line of the list as read, before the load's rules.
struct CgkLine {
  int16_t floor = 0;
  float packed = 0;
  float v[8] = {};
  QString name;
};
// The general reader of a line: nothing when it is broken (not eleven items,
// a number that is none, or a name whose quotes do not close the line).
std::optional<CgkLine> readCgkLine(const QByteArray& line);
// The quick reader of the common line, `floor,packed,v1,...,v8,"name"` with
// plain numbers and nothing around them, in one pass. False when the line has
// any other form, and the general reader decides; the name is left as the
// bytes between `nameBegin` and `nameEnd`. What it takes, the general reader
// takes alike.
bool readPlainCgkLine(const char* b, const char* e, CgkLine& p, const char** nameBegin, const char** nameEnd);

}  // namespace hx
