// The roof work tables of one build: sizing, appending with room to grow,
// the copy of the roof lines and the element adjustments of the roof step.
#pragma once

#include <array>
#include <cstdint>

#include "cgbuild/buildcontext.h"

namespace hx::cg::roof {

// Line codes of RoofCgLine field 7.
namespace code {
constexpr int Cut = 1;     // upper side of a piece on an inner level
constexpr int Ridge = 2;   // ridge, hip, valley
constexpr int Wall = 3;    // against a wall
constexpr int Verge = 4;   // verge board
}  // namespace code

// Entries per floor the tables start with; they grow past it.
constexpr int TableRoom = 200;

struct Corner {
  int x = 0, z = 0, h = 0;
  bool operator==(const Corner&) const = default;
};

// Sizes RoofCgLine, RoofCgFace and their counts for `floors` floors, all 0.
void sizeWorkTables(RoofWorkTables& t, int floors);

// Appends one entry to a floor and returns its index. A full table grows.
int addLine(RoofWorkTables& t, int floor, const std::array<int, 7>& v);
// A piece of 3 or 4 corners; a triangle keeps corner 4 as 0, 0, 0.
int addFace(RoofWorkTables& t, int floor, const Corner* c, int corners);
int addEdge(RoofWorkTables& t, int floor, const std::array<float, 7>& v);

// Corners of a recorded piece (its count from RoofCgFaceCorners).
int faceCorners(const RoofWorkTables& t, int floor, int i, Corner out[4]);

// Copies the live roof lines of every floor into RoofCgLine and the distinct
// ridges, hips, valleys and wall lines into RoofEdge. RoofEdge is expected
// empty (the driver clears it). A line whose ends or heights do not fit the
// work tables is skipped alone; returns how many were.
int RoofLineCopy(const PlanTables& plan, RoofWorkTables& t);

// Roof line code of an edge kind (0: not copied).
int lineCodeOfEdge(int edgeKind);

// The element adjustments: side pieces marked 44 join the registered door
// beside them, columns strictly inside a fitting's span are deleted.
void adjustElements(PlanTables& plan);

}  // namespace hx::cg::roof
