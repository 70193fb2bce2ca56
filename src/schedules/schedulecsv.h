// The two schedules as CSV files: the fittings list in the unit the window
// shows ("TG.csv") and the room finish file under a header ("RM.csv").
#pragma once

#include <QByteArray>
#include <array>
#include <vector>

#include "base/seqfile.h"
#include "schedules/listgrid.h"
#include "schedules/takeoff.h"

namespace hx {

// A size of the fittings CSV from its value in mm: 尺 with one decimal as
// the grid shows it, metres as the plain quotient.
float csvSize(float mm, int unit);
// "TG.csv": the header, then one line per grid data row.
void fittingsCsv(SeqWriter& w, const ListGrid& grid, const std::vector<std::array<float, 3>>& sizes, int unit);
// "RM.csv": the header, then the room finish file's lines of a take-off's rows.
void roomsCsv(SeqWriter& w, const std::vector<SiageRow>& rows);
// Each written to its file as its lines are made, through a temporary file
// that replaces `path` when complete; failures raise the mapped code. The
// fittings' path is the one the user picked (a link there is followed); the
// rooms' file is named by the program in the plan folder and written by its
// own name.
void writeFittingsCsv(const QString& path, const ListGrid& grid, const std::vector<std::array<float, 3>>& sizes,
                      int unit);
void writeRoomsCsv(const QString& path, const std::vector<SiageRow>& rows);

}  // namespace hx
