/*
 * Turns the plan's roof lines into roof meshes, one floor at a time. run copies the lines into the
 * work tables, then for each floor linkFloor chains that floor's lines end to end into closed
 * outlines and hands each one to RoofSplit. RoofSplit orders the corners, builds the rim, and cuts
 * the outline into triangles and quadrilaterals along its distinct z levels through prepare and
 * sweep. RoofPiece records every piece in ctx_.roof and builds a textured slab for it; caps then
 * adds capping pieces along edges of kinds 3 and 4, checking clearance against the recorded faces.
 * Every mesh goes into ctx_.GroupMB, and ctx_.roofHeights is rebuilt from the final tables.
 */
#include "cgbuild/roof/roofbuild.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/paths.h"
#include "base/vb.h"
#include "cgbuild/roof/roofqueries.h"
#include "platform/rm/primitives.h"
#include "plan/planviews.h"
#include "plan/units.h"

namespace hx::cg::roof {

namespace {

struct Ends {
  Corner p, q;
};

// Both ends become Corners: canvas x, canvas y negated as z, each passed through roundEven, and
// the height code decoded against the module length.
Ends lineEnds(const PlanTables& t, int i) {
  const RoofLine l = roofLine(t, i);
  auto corner = [&](int x, int y, int h) {
    return Corner{int(roundEven(canvasFromPlan(x))), int(roundEven(-canvasFromPlan(y))), heightFromCode(h, t.ModuleLen)};
  };
  return Ends{corner(l.x1, l.y1, l.h1), corner(l.x2, l.y2, l.h2)};
}

// Lines marked dead (field 7 of 0) belong to no floor.
bool onFloor(const PlanTables& t, int i, int floor) {
  const RoofLine l = roofLine(t, i);
  return l.f7 != 0 && l.floor == floor;
}

// Twice the area of the piece seen from above.
long long area2(const std::vector<Corner>& p) {
  long long a = 0;
  for (size_t k = 0; k < p.size(); ++k) {
    const Corner& u = p[k];
    const Corner& v = p[(k + 1) % p.size()];
    a += (long long)u.x * v.z - (long long)v.x * u.z;
  }
  return a;
}

// Two triangles with the same corners in any order sort to equal vectors, which is how a repeated
// triangle is recognised through lastTriangle_.
std::vector<Corner> sortedCorners(std::vector<Corner> p) {
  std::sort(p.begin(), p.end(), [](const Corner& a, const Corner& b) {
    return std::tie(a.x, a.z, a.h) < std::tie(b.x, b.z, b.h);
  });
  return p;
}

// A roof vertex: canvas x and negated y, a height in the roof's canvas
// tenths, lifted by `lift` scene units.
void roofVertex(const BuildContext& ctx, rm::MeshBuilder& mb, double x, double z, int h, double lift) {
  // h is in tenths, so it is scaled by canvasPerMm / 10 before the lift is added; x and z go
  // through ctx.sx and ctx.sz.
  mb.AddVertex(ctx.sx(x), float(canvasPerMm(ctx.plan.ModuleLen) * h / 10 + lift), ctx.sz(z));
}

}  // namespace

// Each line still live on this floor starts an outline, and later lines sharing an end with either
// free end are attached in one forward pass. Every line taken has field 7 zeroed, so onFloor
// rejects it both as a later start and as a later link. Only outlines that come back to their
// first corner are kept and split.
void RoofBuilder::linkFloor() {
  PlanTables& t = ctx_.plan;
  const int n = roofLineCount(t);
  const int f = ctx_.CurFloor;
  for (int i = 1; i <= n; ++i) {
    ctx_.CurStep = int16_t(i);
    ctx_.count(i, n);
    if (!onFloor(t, i, f)) continue;
    const Ends e = lineEnds(t, i);
    Corner open = e.p, other = e.q;
    // The look-ahead at the next slot; past the table's end there is none.
    if (i + 1 <= t.RoofLineTbl.hi(1)) {
      const Ends nx = lineEnds(t, i + 1);
      // When the next slot's line touches q, the two ends swap, so the outline starts at p and
      // grows from q towards that line.
      if (other == nx.p || other == nx.q) std::swap(open, other);
    }
    std::vector<Corner> outline{other};
    t.RoofLineTbl(7, i) = 0;
    bool closed = false;
    for (int j = i + 1; j <= n && !closed; ++j) {
      if (!onFloor(t, j, f)) continue;
      const Ends c = lineEnds(t, j);
      if (open == c.p) {
        outline.push_back(open), open = c.q;
      } else if (open == c.q) {
        outline.push_back(open), open = c.p;
      } else if (other == c.p) {
        std::swap(open, other), outline.push_back(open), open = c.q;
      } else if (other == c.q) {
        std::swap(open, other), outline.push_back(open), open = c.p;
      } else {
        // A line touching neither free end is passed over and not revisited for this outline, but
        // it stays live for a later start.
        continue;
      }
      t.RoofLineTbl(7, j) = 0;
      // The open end is not pushed when it closes, so the outline never repeats its first corner.
      if (outline[0] == open) closed = true;
    }
    if (closed) {
      closedOutlines.push_back(outline);
      // closedOutlines keeps its own copy before the outline is moved into RoofSplit.
      RoofSplit(std::move(outline));
    }
  }
}

// Corner 0 becomes the corner of least z, ties going to the greatest x and then the least h; the
// ring is reversed when needed so its successor's x is not above its predecessor's. Example:
// (0,0),(10,0),(10,10) picks (10,0); successor x 10 exceeds predecessor x 0, so the ring reverses
// and rotates to (10,0),(0,0),(10,10).
void RoofBuilder::order(std::vector<Corner>& o) {
  const int last = int(o.size()) - 1;
  int s = 0;
  for (int k = 0; k <= last; ++k) {
    const Corner& c = o[size_t(k)];
    const Corner& b = o[size_t(s)];
    if (c.z < b.z || (c.z == b.z && c.x > b.x) || (c.z == b.z && c.x == b.x && c.h < b.h)) s = k;
  }
  const Corner& succ = o[size_t(s == last ? 0 : s + 1)];
  const Corner& pred = o[size_t(s == 0 ? last : s - 1)];
  if (succ.x > pred.x) {
    std::reverse(o.begin(), o.end());
    s = last - s;
  }
  if (s > 0) std::rotate(o.begin(), o.begin() + s, o.end());
}

// Distinct z values are collected in ascending order. With three or more, every edge strictly
// crossing an inner level gets a corner there, with x and h interpolated: from (0,0,h 0) to
// (10,20,h 20) at level 10, tt is 0.5, giving x 5, h 10. The scan restarts after each insertion
// because the indices shift.
std::vector<int> RoofBuilder::prepare(std::vector<Corner>& o) {
  order(o);
  std::vector<int> levels;
  for (const Corner& c : o)
    if (std::find(levels.begin(), levels.end(), c.z) == levels.end())
      levels.insert(std::upper_bound(levels.begin(), levels.end(), c.z), c.z);
  if (levels.size() < 3) return levels;
  for (size_t i = 1; i + 1 < levels.size(); ++i) {
    const int y = levels[i];
    auto cut = [&](const Corner& a, const Corner& b) {
      const double tt = double(y - a.z) / double(b.z - a.z);
      return Corner{int(roundEven((b.x - a.x) * tt + a.x)), y, int(roundEven((b.h - a.h) * tt + a.h))};
    };
    for (;;) {
      bool inserted = false;
      for (size_t k = 0; k + 1 < o.size(); ++k) {
        const Corner a = o[k], b = o[k + 1];
        if ((a.z < y && y < b.z) || (a.z > y && y > b.z)) {
          o.insert(o.begin() + long(k) + 1, cut(a, b));
          inserted = true;
          break;
        }
      }
      if (inserted) continue;
      const Corner first = o.front(), lastC = o.back();
      // The closing edge from the last corner back to corner 0 is not in the pair scan; its cut is
      // appended at the end of the outline.
      if ((lastC.z < y && y < first.z) || (lastC.z > y && y > first.z)) {
        // Interpolated from corner 0 towards the last corner.
        const double tt = double(y - first.z) / double(lastC.z - first.z);
        o.push_back(Corner{int(roundEven((lastC.x - first.x) * tt + first.x)), y,
                           int(roundEven((lastC.h - first.h) * tt + first.h))});
      }
      break;
    }
  }
  return levels;
}

// The rim is built from the ordered outline before any cutting. lastTriangle_ is cleared so a
// triangle from an earlier outline cannot suppress a piece of this one.
void RoofBuilder::RoofSplit(std::vector<Corner> o) {
  if (o.size() < 3) return;
  order(o);
  RoofRim(o);
  lastTriangle_.clear();
  if (o.size() == 3) {
    RoofPiece(o);
    return;
  }
  std::vector<int> levels = prepare(o);
  if (levels.size() < 3) {
    // All corners on two levels. Corners in the middle of a level side carry
    // nothing of the shape: drop them, so that five or more corners still
    // give the whole quadrilateral; anything else keeps the first four.
    std::vector<Corner> q;
    for (size_t k = 0; k < o.size(); ++k) {
      const Corner& prev = o[(k + o.size() - 1) % o.size()];
      const Corner& next = o[(k + 1) % o.size()];
      // A corner whose neighbours on both sides share its level lies inside a level side and is
      // dropped; corner 0 is kept regardless.
      if (k > 0 && prev.z == o[k].z && next.z == o[k].z) continue;
      q.push_back(o[k]);
    }
    if (q.size() == 3) {
      RoofPiece(q);
      return;
    }
    // o holds at least four corners here, since three corners returned earlier.
    if (q.size() != 4) q.assign(o.begin(), o.begin() + 4);
    RoofPiece(q);
    return;
  }
  sweep(o, levels);
}

// From the lowest level upwards, the corner on the level with the greatest x (the first one found
// on a tie) is cut off repeatedly. If its successor shares its level, the piece is c, a, b, p and
// both c and a are removed; otherwise the piece is the triangle c, a, p and only c is removed.
void RoofBuilder::sweep(std::vector<Corner>& o, const std::vector<int>& levels) {
  const int levelLast = int(levels.size()) - 1;
  const int f = ctx_.CurFloor;
  for (int i = 0; i <= levelLast; ++i) {
    const int y = levels[size_t(i)];
    for (;;) {
      const int last = int(o.size()) - 1;
      int c = -1;
      for (int k = 0; k <= last; ++k)
        if (o[size_t(k)].z == y && (c < 0 || o[size_t(k)].x > o[size_t(c)].x)) c = k;
      if (c < 0) break;
      auto succ = [&](int k) { return k >= int(o.size()) - 1 ? 0 : k + 1; };
      const int a = succ(c), b = succ(a), p = c == 0 ? last : c - 1;
      std::vector<Corner> piece{o[size_t(c)], o[size_t(a)]};
      // With three corners left, b and p are the same corner, so the triangle branch is taken
      // instead.
      if (o[size_t(a)].z == o[size_t(c)].z && b != p) {
        piece.push_back(o[size_t(b)]);
        piece.push_back(o[size_t(p)]);
        // Remove c, then a (its place after c went).
        const int aAfter = a > c ? a - 1 : a;
        o.erase(o.begin() + c);
        o.erase(o.begin() + aAfter);
        if (!o.empty()) {
          // q is where a stood, wrapping to 0, and r follows it; q is dropped when r shares its
          // level further right and that level is below the top one.
          int q = aAfter > int(o.size()) - 1 ? 0 : aAfter;
          int r = q + 1 > int(o.size()) - 1 ? 0 : q + 1;
          if (o[size_t(r)].z == o[size_t(q)].z && o[size_t(r)].x > o[size_t(q)].x && o[size_t(q)].z < levels.back())
            o.erase(o.begin() + q);
        }
      } else {
        piece.push_back(o[size_t(p)]);
        o.erase(o.begin() + c);
      }
      // Clean-up at the ends of the outline.
      if (o.size() > 3) {
        const int m = int(o.size()) - 1;
        if (o[0].z == o[1].z && o[1].z == o[2].z) o.erase(o.begin() + 1);
        else if (o[0].z == o[size_t(m)].z && o[size_t(m)].z == o[size_t(m - 1)].z) o.pop_back();
      }
      if (o.size() > 3) {
        const size_t m = o.size() - 1;
        if (o[m - 3].z == o[m - 2].z && o[m - 2].z == o[m - 1].z && o[m - 2].x > o[m - 1].x &&
            o[m - 2].x > o[m - 3].x)
          o.erase(o.begin() + long(m) - 2);
      }
      RoofPiece(piece);
      // A piece whose upper edge lies on the next level records a Cut line along that edge, unless
      // the next level is the last one.
      if (i < levelLast - 1) {
        const int up = levels[size_t(i + 1)];
        if (piece.size() == 4 && piece[2].z == up && piece[3].z == up)
          addLine(ctx_.roof, f, {piece[2].x, piece[2].z, piece[2].h, piece[3].x, piece[3].z, piece[3].h, code::Cut});
        else if (piece.size() == 3 && piece[1].z == up && piece[2].z == up)
          addLine(ctx_.roof, f, {piece[1].x, piece[1].z, piece[1].h, piece[2].x, piece[2].z, piece[2].h, code::Cut});
      }
      // More than three corners means this level still has work. Three remaining corners form the
      // final triangle, remembered so that the next level, which meets the same corners, does not
      // build it a second time.
      if (o.size() > 3) continue;
      if (o.size() == 3) {
        std::vector<Corner> tri(o.begin(), o.end());
        RoofPiece(tri);
        lastTriangle_ = sortedCorners(tri);
      }
      break;
    }
  }
}

// A quadrilateral whose corner 3 (or corner 2) lies on the level edge between corners 1 and 0
// loses a corner and becomes a triangle before it is recorded.
void RoofBuilder::RoofPiece(std::vector<Corner>& pc) {
  if (pc.size() == 4) {
    if (pc[0].z == pc[1].z && pc[3].z == pc[0].z) {
      if (pc[1].x < pc[3].x && pc[3].x < pc[0].x) {
        pc[0] = pc[3];
        pc.pop_back();
      }
    } else if (pc[0].z == pc[1].z && pc[2].z == pc[0].z && pc[1].x < pc[2].x && pc[2].x < pc[0].x) {
      pc[1] = pc[2];
      pc[2] = pc[3];
      pc.pop_back();
    }
  }
  // Each piece is recorded, even when it is not built, because the caps and the height queries
  // read these entries.
  addFace(ctx_.roof, ctx_.CurFloor, pc.data(), int(pc.size()));
  if (ctx_.cg()(roofSlot(ctx_.CurFloor)) == 0) return;
  // A piece of no area, or the last triangle of a level met again, records
  // its entry but builds nothing.
  if (area2(pc) == 0) return;
  if (pc.size() == 3 && !lastTriangle_.empty() && sortedCorners(pc) == lastTriangle_) {
    lastTriangle_.clear();
    return;
  }
  buildPiece(pc);
}

// The top copy of the corners is lifted 0.8 scene units and the bottom copy sits at 0; the bottom
// face lists its vertices in reverse order. RoofPieceTexture handles faces 0 and 1, and faces 2
// and 3 then take colour row 2.
void RoofBuilder::buildPiece(const std::vector<Corner>& pc) {
  const int n = int(pc.size());
  ctx_.PartMB = rm::CreateMeshBuilder();
  rm::MeshBuilder& mb = *ctx_.PartMB;
  auto vtx = [&](const Corner& c, bool top) {
    roofVertex(ctx_, mb, c.x, c.z, c.h, top ? 0.8 : 0.0);
  };
  for (const Corner& c : pc) vtx(c, true);
  for (const Corner& c : pc) vtx(c, false);
  if (n == 4) {
    rm::AddFace2(mb, {0, 1, 2, 3});
    rm::AddFace2(mb, {7, 6, 5, 4});
  } else {
    rm::AddFace2(mb, {0, 1, 2});
    rm::AddFace2(mb, {5, 4, 3});
  }
  mb.GenerateNormals(0, 0, ctx_.normals());
  RoofPieceTexture(pc);
  for (int k = 2; k < 4; ++k) mb.GetFace(k).SetColorRGB(ctx_.colour(2, 0), ctx_.colour(2, 1), ctx_.colour(2, 2));
  ctx_.GroupMB->AddMeshBuilder(mb, 0);
  madePiece_ = true;
}

// The slope direction 1 to 4 is read from which edge at corner 0, 1 or n is level and which way
// the heights climb from it; no matching case gives 0. Example: c0=(10,0,h 5), c1=(0,0,h 5) and a
// c2 height of 8 give 1.
int RoofBuilder::SlopeDir(const std::vector<Corner>& p) {
  const int n = int(p.size()) - 1;
  const Corner &c0 = p[0], &c1 = p[1], &c2 = p[2], &cn = p[size_t(n)], &cm = p[size_t(n - 1)];
  if (c0.x > c1.x && c0.z == c1.z && c0.h == c1.h) return c2.h > c1.h ? 1 : 3;
  if (c0.x == c1.x && c0.z < c1.z && c0.h == c1.h) return c2.h < c1.h ? 2 : 4;
  if (c0.x == cn.x && c0.z < cn.z && c0.h == cn.h) return cm.h > cn.h ? 2 : 4;
  if (c0.x > c1.x && c0.z == c1.z) return c0.h > c1.h ? 4 : 2;
  if (c0.x < cn.x && c0.z == cn.z) {
    if (cn.h == c0.h) return c0.h < c1.h ? 1 : 3;
    return cn.h > c0.h ? 4 : 2;
  }
  if (c1.x < c2.x && c1.z == c2.z && c1.h == c2.h) return c1.h > c0.h ? 1 : 3;
  if (c1.x > c2.x && c1.z == c2.z) {
    if (c2.h == c1.h) return c1.h < c0.h ? 1 : 3;
    return c2.h > c1.h ? 2 : 4;
  }
  if (c1.x == c2.x && c1.z > c2.z) return c0.h > c1.h ? 2 : 4;
  return 0;
}

// s is the repeat length in scene units: a module length of 960 gives s = 10. Cases 1 to 4 add or
// subtract the height from one plan axis, so the picture runs up the slope; case 0 maps the height
// over s/2.
void RoofBuilder::roofUV(int dir, int moduleLen, float x, float y, float z, float& u, float& v) {
  const double s = 9600.0 / moduleLen;
  switch (dir) {
    case 1: u = float(x / s), v = float(float(z + y) / s); break;
    case 2: u = float(z / s), v = float(1 - float(x - y) / s); break;
    case 3: u = float(1 - x / s), v = float(1 - float(z - y) / s); break;
    case 4: u = float(1 - z / s), v = float(float(x + y) / s); break;
    default: u = float(x / s), v = float(1 - y / (s / 2)); break;
  }
}

// The picture lives in slot CurFloor + 6. Coordinates are set only on the first pc.size()
// vertices, which are the top copy.
void RoofBuilder::RoofPieceTexture(const std::vector<Corner>& pc) {
  rm::MeshBuilder& mb = *ctx_.PartMB;
  const int k = ctx_.CurFloor + 6;
  const QString path = ctx_.plan.TexName(k);
  const bool exists = !path.isEmpty() && FileCheck(path) != 0;
  int i = -1;
  if (ctx_.plan.TexOn(k) != 0 && exists && ctx_.cg()(CgSlot::NoTextures) != 1) i = ctx_.tex.txchk(path, ctx_.skipped);
  if (i < 0) {
    // With no usable picture, faces 0 and 1 take colour row 0.
    for (int f = 0; f < 2; ++f) mb.GetFace(f).SetColorRGB(ctx_.colour(0, 0), ctx_.colour(0, 1), ctx_.colour(0, 2));
    return;
  }
  ctx_.TexSize[size_t(k)] = 1;
  const int dir = SlopeDir(pc);
  mb.SetTexture(ctx_.tex.TexObj(i));
  for (int j = 0; j < int(pc.size()); ++j) {
    const rm::Vec3 p = mb.GetVertex(j);
    float u, v;
    roofUV(dir, ctx_.plan.ModuleLen, p.x, p.y, p.z, u, v);
    mb.SetTextureCoordinates(j, u, v);
  }
}

// Top vertices are 0..n and bottom vertices n+1..2n+1; quad k joins corner k to corner k+1,
// wrapping at the end. With four corners (n=3), k=3 gives b=8, reset to 4, and t=0, so the face is
// {3,7,4,0}.
void RoofBuilder::RoofRim(const std::vector<Corner>& o) {
  const int n = int(o.size()) - 1;
  if (n < 2) return;
  if (ctx_.cg()(roofSlot(ctx_.CurFloor)) == 0) return;
  ctx_.PartMB = rm::CreateMeshBuilder();
  rm::MeshBuilder& mb = *ctx_.PartMB;
  for (int pass = 0; pass < 2; ++pass)
    for (const Corner& c : o)
      roofVertex(ctx_, mb, c.x, c.z, c.h, pass == 0 ? 0.8 : 0.0);
  for (int k = 0; k <= n; ++k) {
    int b = n + 2 + k;
    if (b > 2 * n + 1) b = n + 1;
    int t = k + 1;
    if (t > n) t = 0;
    rm::AddFace(mb, {k, n + 1 + k, b, t});
  }
  mb.GenerateNormals(0, 0, ctx_.normals());
  mb.SetColorRGB(ctx_.colour(1, 0), ctx_.colour(1, 1), ctx_.colour(1, 2));
  ctx_.GroupMB->AddMeshBuilder(mb, 0);
}

namespace {

using Off = std::array<int, 2>;
// The long piece: offsets of pairs 0-1, 2-3, 4-5, 6-7 by direction case A-F.
constexpr Off kLong[6][4] = {
    {{-5, 0}, {5, 0}, {-2, 0}, {2, 0}},   {{0, 5}, {0, -5}, {0, 2}, {0, -2}},
    {{-3, 3}, {3, -3}, {-1, 1}, {1, -1}}, {{3, 3}, {-3, -3}, {1, 1}, {-1, -1}},
    {{-3, -3}, {3, 3}, {-1, -1}, {1, 1}}, {{-3, 3}, {3, -3}, {-1, 1}, {1, -1}}};
// End plates of the oblique cases C-F at end 1 and at end 2.
constexpr Off kPlate1[4][8] = {
    {{-4, 2}, {-2, 4}, {2, -4}, {4, -2}, {-2, 1}, {-1, 2}, {1, -2}, {2, -1}},
    {{2, 4}, {4, 2}, {-4, -2}, {-2, -4}, {1, 2}, {2, 1}, {-2, -1}, {-1, -2}},
    {{-2, -4}, {-4, -2}, {4, 2}, {2, 4}, {-1, -2}, {-2, -1}, {2, 1}, {1, 2}},
    {{4, -2}, {2, -4}, {-2, 4}, {-4, 2}, {2, -1}, {1, -2}, {-1, 2}, {-2, 1}}};
constexpr Off kPlate2[4][8] = {
    {{4, -2}, {2, -4}, {-2, 4}, {-4, 2}, {2, -1}, {1, -2}, {-1, 2}, {-2, 1}},
    {{-2, -4}, {-4, -2}, {4, 2}, {2, 4}, {-1, -2}, {-2, -1}, {2, 1}, {1, 2}},
    {{2, 4}, {4, 2}, {-4, -2}, {-2, -4}, {1, 2}, {2, 1}, {-2, -1}, {-1, -2}},
    {{-4, 2}, {-2, 4}, {2, -4}, {4, -2}, {-2, 1}, {-1, 2}, {1, -2}, {2, -1}}};
// Offsets across an axis-aligned edge for end plates: the first four at ±6, the last four at ±3.
constexpr int kAxisPlate[8] = {-6, -6, 6, 6, -3, -3, 3, 3};

// v moves by `by` towards target; when v already equals target, it moves down.
int toward(int v, int target, int by) { return v < target ? v + by : v - by; }

}  // namespace

// Runs only when both the floor's roof setting and the Ridges setting are 1; each edge of kind 3
// or 4 that passes the checks gets a long piece along it and a plate at each open end.
void RoofBuilder::caps() {
  const int f = ctx_.CurFloor;
  if (ctx_.cg()(roofSlot(f)) != 1 || ctx_.cg()(CgSlot::Ridges) != 1) return;
  // The floor's pieces are all in: the caps ask their heights through one index.
  const RoofIndex pieces(ctx_.roof);
  const RoofWorkTables& t = pieces.tables();
  const int cnt = t.RoofEdgeCnt(f);
  // The entries as whole numbers, read once.
  std::vector<std::array<int, 7>> ent(size_t(cnt) + 1);
  for (int e = 1; e <= cnt; ++e)
    for (int k = 1; k <= 7; ++k) ent[size_t(e)][size_t(k - 1)] = int(roundEven(t.RoofEdge(f, k, e)));
  auto val = [&](int k, int e) { return ent[size_t(e)][size_t(k - 1)]; };
  for (int e = 1; e <= cnt; ++e) {
    ctx_.CurStep = int16_t(e);
    int x1 = val(1, e), z1 = val(2, e), h1 = val(3, e), x2 = val(4, e), z2 = val(5, e), h2 = val(6, e);
    const int kind = val(7, e);
    if (kind != 3 && kind != 4) continue;
    // Ends that meet in plan have no direction to cap along.
    if (x1 == x2 && z1 == z2) continue;
    if (kind == 3) {
      double p1x, p1z, p2x, p2z;
      if (x1 == x2) {
        const double m = (z1 + z2) / 2.0;
        p1x = x1, p1z = (z1 + m) / 2, p2x = x2, p2z = (z2 + m) / 2;
      } else if (z1 == z2) {
        const double m = (x1 + x2) / 2.0;
        p1x = (x1 + m) / 2, p1z = z1, p2x = (x2 + m) / 2, p2z = z2;
      } else {
        const double mx = (x1 + x2) / 2.0, mz = (z1 + z2) / 2.0;
        p1x = (x1 + mx) / 2, p1z = (z1 + mz) / 2, p2x = (x2 + mx) / 2, p2z = (z2 + mz) / 2;
      }
      // A kind 3 edge is skipped when YchkMen reports nonzero at either quarter point along it at
      // height h1. For (0,0) to (40,0), those points are x 10 and x 30.
      if (YchkMen(pieces, f, float(p1x), float(p1z), float(h1)) != 0 ||
          YchkMen(pieces, f, float(p2x), float(p2z), float(h1)) != 0)
        continue;
    }
    // secondFirst only changes which end of the other entry is compared first; the result is the
    // same either way.
    auto meets = [&](int x, int z, int h, bool secondFirst) {
      for (int j = 1; j <= cnt; ++j) {
        if (j == e) continue;
        const bool a = val(1, j) == x && val(2, j) == z && val(3, j) == h;
        const bool b = val(4, j) == x && val(5, j) == z && val(6, j) == h;
        if (secondFirst ? (b || a) : (a || b)) return true;
      }
      return false;
    };
    // The higher end of a sloped edge, or an end shared with another entry, counts as closed and
    // gets no plate.
    const bool closed1 = h1 > h2 || meets(x1, z1, h1, false);
    const bool closed2 = h1 < h2 || meets(x2, z2, h2, true);
    double L;
    if (x1 == x2) L = std::abs(z2 - z1);
    else if (z1 == z2) L = std::abs(x2 - x1);
    else L = std::sqrt(double(x2 - x1) * (x2 - x1) + double(z2 - z1) * (z2 - z1));
    int ph1 = 0, ph2 = 0;
    if (!closed1) {
      if (h1 == h2) {
        ph1 = h1;
      } else {
        // An open end is pulled in by 10 units, with its height interpolated there, and the
        // plate's inner height is taken at 9 units. With h1 0, h2 100 and L 100, ph1 becomes 9 and
        // h1 becomes 10.
        ph1 = int(roundEven(h2 - (h2 - h1) * (1 - 9 / L)));
        h1 = int(roundEven(h2 - (h2 - h1) * (1 - 10 / L)));
      }
      // A diagonal end moves 7 units on each axis, about 9.9 along the edge.
      if (x1 == x2) z1 = toward(z1, z2, 10);
      else if (z1 == z2) x1 = toward(x1, x2, 10);
      else x1 = toward(x1, x2, 7), z1 = toward(z1, z2, 7);
    }
    if (!closed2) {
      if (h1 == h2) {
        ph2 = h1;
      } else {
        ph2 = int(roundEven(h1 - (h1 - h2) * (1 - 9 / L)));
        h2 = int(roundEven(h1 - (h1 - h2) * (1 - 10 / L)));
      }
      if (x1 == x2) z2 = toward(z2, z1, 10);
      else if (z1 == z2) x2 = toward(x2, x1, 10);
      else x2 = toward(x2, x1, 7), z2 = toward(z2, z1, 7);
    }
    // Case 0 is an edge along z (equal x), case 1 is an edge along x, and cases 2 to 5 are the
    // diagonals sorted by the signs of their x and z runs.
    const int cs = x1 == x2 ? 0 : z1 == z2 ? 1 : x1 < x2 ? (z1 < z2 ? 2 : 3) : (z1 < z2 ? 4 : 5);
    // Indices 0-7 hold the long piece, 8-15 the plate at end 1 and 16-23 the plate at end 2.
    int PX[24], PZ[24];
    for (int k = 0; k < 8; ++k) {
      const Off o = kLong[cs][k / 2];
      // Even indices sit at end 1 and odd ones at end 2. Pairs 0-1 and 2-3 are the wide bottom
      // offsets (±5 on an axis edge) and pairs 4-7 the narrow top ones (±2), so the cross-section
      // narrows upwards.
      PX[k] = (k % 2 == 0 ? x1 : x2) + o[0];
      PZ[k] = (k % 2 == 0 ? z1 : z2) + o[1];
    }
    for (int end = 1; end <= 2; ++end) {
      if (end == 1 ? closed1 : closed2) continue;
      const int ex = end == 1 ? x1 : x2, ez = end == 1 ? z1 : z2;
      for (int k = 0; k < 8; ++k) {
        int& px = PX[8 * end + k];
        int& pz = PZ[8 * end + k];
        if (cs == 0) {
          px = ex + kAxisPlate[k];
          pz = k % 2 == 1 ? ez : end == 1 ? (z1 < z2 ? ez - 1 : ez + 1) : (z1 < z2 ? ez + 1 : ez - 1);
        } else if (cs == 1) {
          pz = ez - kAxisPlate[k];
          px = k % 2 == 1 ? ex : end == 1 ? (x1 < x2 ? ex - 1 : ex + 1) : (x1 < x2 ? ex + 1 : ex - 1);
        } else {
          const Off o = (end == 1 ? kPlate1 : kPlate2)[cs - 2][k];
          px = ex + o[0], pz = ez + o[1];
        }
      }
    }
    // Clearance: roof faces over the bottom corners of the long piece.
    float a[4];
    // Kind 4 needs all four bottom corners free. Kind 3 needs one free corner on each side, since
    // indices 0-1 form one side and 2-3 the other.
    for (int k = 0; k < 4; ++k) a[k] = YchkMen(pieces, f, float(PX[k]), float(PZ[k]), float(k % 2 == 0 ? h1 : h2));
    const bool clear = kind == 4 ? (a[0] == 0 && a[1] == 0 && a[2] == 0 && a[3] == 0)
                                 : ((a[0] == 0 || a[1] == 0) && (a[2] == 0 || a[3] == 0));
    if (!clear) continue;
    // The bottom four vertices are lifted 0.7 scene units and the top four by topLift; a plate
    // closes its fifth face with the winding reversed.
    auto piece = [&](int base, int hEven, int hOdd, double topLift, bool plate) {
      ctx_.PartMB = rm::CreateMeshBuilder();
      rm::MeshBuilder& mb = *ctx_.PartMB;
      for (int k = 0; k < 8; ++k) {
        const int h = k % 2 == 0 ? hEven : hOdd;
        roofVertex(ctx_, mb, PX[base + k], PZ[base + k], h, k < 4 ? 0.7 : topLift);
      }
      rm::AddFace2(mb, {0, 1, 5, 4});
      rm::AddFace2(mb, {2, 6, 7, 3});
      rm::AddFace2(mb, {4, 5, 7, 6});
      rm::AddFace2(mb, {0, 4, 6, 2});
      if (plate) rm::AddFace2(mb, {7, 5, 1, 3});
      else rm::AddFace2(mb, {1, 3, 7, 5});
      mb.GenerateNormals(0, 0, ctx_.normals());
      mb.SetColorRGB(ctx_.colour(0, 0), ctx_.colour(0, 1), ctx_.colour(0, 2));
      ctx_.GroupMB->AddMeshBuilder(mb, 0);
    };
    piece(0, h1, h2, 1.2, false);
    // A plate's even vertices take the inner height ph and its odd vertices take the pulled-in end
    // height.
    if (!closed1) piece(8, ph1, h1, 1.3, true);
    if (!closed2) piece(16, ph2, h2, 1.3, true);
  }
}

bool RoofBuilder::run() {
  PlanTables& p = ctx_.plan;
  // A reload that fails leaves the snapshot as the build took it.
  if (ctx_.reloadPlan) ctx_.reloadPlan();
  // KihonSet(1) is kept at least 1, and KihonSet(9) is clamped into 1 up to the floor bound of the
  // work tables.
  if (p.KihonSet(1) <= 0) p.KihonSet(1) = 1;
  // The work tables were sized for the floors the set-up admitted.
  p.KihonSet(9) = int16_t(std::clamp(int(p.KihonSet(9)), 1, int(ctx_.roof.RoofEdgeCnt.hi(0))));
  adjustElements(p);
  const int n = roofLineCount(p);
  // Fewer than two roof lines means there is nothing to build and nothing has been changed.
  if (n < 2) return false;
  ctx_.skipped.parts += RoofLineCopy(p, ctx_.roof);
  const int floors = floorCount(p);
  // Face counts start from zero on each floor, so the entries addFace records begin afresh for
  // every build.
  for (int f = 1; f <= floors; ++f) ctx_.roof.RoofCgFaceCnt(f) = 0;
  ctx_.GroupMB = rm::CreateMeshBuilder();
  try {
    for (ctx_.CurFloor = 1; ctx_.CurFloor <= floors; ++ctx_.CurFloor) {
      ctx_.caption(QString::number(ctx_.CurFloor) + QStringLiteral("階の屋根整理中"));
      if (ctx_.progress) ctx_.progress->range(1, n, 1);
      ctx_.pump();
      linkFloor();
      caps();
    }
  } catch (...) {
    // What was made stands over the walls all the same.
    ctx_.roofHeights = std::make_shared<TableRoofHeights>(ctx_);
    throw;
  }
  // The tables are final: the walls' height queries read them from here on.
  ctx_.roofHeights = std::make_shared<TableRoofHeights>(ctx_);
  // True only when buildPiece has made at least one piece; rims and caps do not count.
  return madePiece_;
}

}  // namespace hx::cg::roof
