// "DXFInfo.tmp" in the program folder: the 3D-DXF part last committed by
// the part picker, which the CG symbol panel places. Both read it here, each
// range-checked: a number the value it goes into cannot hold makes the file
// a damaged one, from which nothing is taken.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/seqfile.h"

namespace hx {

// The lines of "DXFInfo.tmp": the committed part and the picker's values.
struct DxfInfo {
  QString DxfFile;
  std::array<double, 7> PartBox{};  // PartBox(1) to (7)
  std::array<float, 3> PartMin{}, PartMax{}, PartSize{}, PartExt{};
  int32_t FaceCnt = 0;
};
// The longest "DXFInfo.tmp" read: the part's path and twenty numbers, a
// line each.
constexpr int64_t DxfInfoMaxBytes = seqFileBytes(20, 1);
// Reads "DXFInfo.tmp" by the bounded read; nothing when it is missing,
// empty, no file, longer than DxfInfoMaxBytes, short or any line is not
// what it should be (then no part counts as committed).
std::optional<DxfInfo> readDxfInfo(const QString& path);
// The file's 21 lines in the print form, CR LF, code page 932.
QByteArray dxfInfoText(const DxfInfo& info);
// The same from the file's bytes.
std::optional<DxfInfo> dxfInfoOf(const QByteArray& bytes);
// The part as the CG symbol panel reads the file: line 1 and up to seven
// numbers after it (an item ends at a comma or a line end), for PartBox(1)
// onwards; boxes the file does not reach keep their values. Nothing when a
// number is damaged: not one number the box can hold (a word, NaN, beyond a
// single, a turn other than 0 to 3).
struct DxfInfoHead {
  QString DxfFile;
  std::vector<double> PartBox;
};
std::optional<DxfInfoHead> dxfInfoHead(const QByteArray& bytes);

}  // namespace hx
