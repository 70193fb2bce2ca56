#include "cgbuild/roof/roofbuild.h"

#include <algorithm>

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

Ends lineEnds(const PlanTables& t, int i) {
  auto at = [&](int f) { return int(t.RoofLineTbl(f, i)); };
  return Ends{{int(roundEven(at(1) / 10.0)), int(roundEven(-at(2) / 10.0)), heightFromCode(at(3), t.ModuleLen)},
              {int(roundEven(at(4) / 10.0)), int(roundEven(-at(5) / 10.0)), heightFromCode(at(6), t.ModuleLen)}};
}

bool onFloor(const PlanTables& t, int i, int floor) {
  return t.RoofLineTbl(7, i) != 0 && imod(int64_t(t.RoofLineTbl(8, i)), 10) == floor;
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

std::vector<Corner> sortedCorners(std::vector<Corner> p) {
  std::sort(p.begin(), p.end(), [](const Corner& a, const Corner& b) {
    return std::tie(a.x, a.z, a.h) < std::tie(b.x, b.z, b.h);
  });
  return p;
}

}  // namespace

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
        continue;
      }
      t.RoofLineTbl(7, j) = 0;
      if (outline[0] == open) closed = true;
    }
    if (closed) {
      closedOutlines.push_back(outline);
      RoofSplit(std::move(outline));
    }
  }
}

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
      if (k > 0 && prev.z == o[k].z && next.z == o[k].z) continue;
      q.push_back(o[k]);
    }
    if (q.size() == 3) {
      RoofPiece(q);
      return;
    }
    if (q.size() != 4) q.assign(o.begin(), o.begin() + 4);
    RoofPiece(q);
    return;
  }
  sweep(o, levels);
}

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
      if (o[size_t(a)].z == o[size_t(c)].z && b != p) {
        piece.push_back(o[size_t(b)]);
        piece.push_back(o[size_t(p)]);
        // Remove c, then a (its place after c went).
        const int aAfter = a > c ? a - 1 : a;
        o.erase(o.begin() + c);
        o.erase(o.begin() + aAfter);
        if (!o.empty()) {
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
      if (i < levelLast - 1) {
        const int up = levels[size_t(i + 1)];
        if (piece.size() == 4 && piece[2].z == up && piece[3].z == up)
          addLine(ctx_.roof, f, {piece[2].x, piece[2].z, piece[2].h, piece[3].x, piece[3].z, piece[3].h, code::Cut});
        else if (piece.size() == 3 && piece[1].z == up && piece[2].z == up)
          addLine(ctx_.roof, f, {piece[1].x, piece[1].z, piece[1].h, piece[2].x, piece[2].z, piece[2].h, code::Cut});
      }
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

void RoofBuilder::buildPiece(const std::vector<Corner>& pc) {
  const int n = int(pc.size());
  ctx_.PartMB = rm::CreateMeshBuilder();
  rm::MeshBuilder& mb = *ctx_.PartMB;
  auto vtx = [&](const Corner& c, bool top) {
    mb.AddVertex(float(c.x / 10.0 - ctx_.OffX),
                 float(96.0 / ctx_.plan.ModuleLen * c.h / 10 + (top ? 0.8 : 0.0)),
                 float(c.z / 10.0 - ctx_.OffY));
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
  mb.GenerateNormals(0, 0);
  // Top in the roof colour (textures by slope direction are not built yet).
  for (int k = 0; k < 2; ++k) mb.GetFace(k).SetColorRGB(ctx_.colour(0, 0), ctx_.colour(0, 1), ctx_.colour(0, 2));
  for (int k = 2; k < 4; ++k) mb.GetFace(k).SetColorRGB(ctx_.colour(2, 0), ctx_.colour(2, 1), ctx_.colour(2, 2));
  ctx_.GroupMB->AddMeshBuilder(mb, 0);
  madePiece_ = true;
}

void RoofBuilder::RoofRim(const std::vector<Corner>& o) {
  const int n = int(o.size()) - 1;
  if (n < 2) return;
  if (ctx_.cg()(roofSlot(ctx_.CurFloor)) == 0) return;
  ctx_.PartMB = rm::CreateMeshBuilder();
  rm::MeshBuilder& mb = *ctx_.PartMB;
  for (int pass = 0; pass < 2; ++pass)
    for (const Corner& c : o)
      mb.AddVertex(float(c.x / 10.0 - ctx_.OffX),
                   float(96.0 / ctx_.plan.ModuleLen * c.h / 10 + (pass == 0 ? 0.8 : 0.0)),
                   float(c.z / 10.0 - ctx_.OffY));
  for (int k = 0; k <= n; ++k) {
    int b = n + 2 + k;
    if (b > 2 * n + 1) b = n + 1;
    int t = k + 1;
    if (t > n) t = 0;
    rm::AddFace(mb, {k, n + 1 + k, b, t});
  }
  mb.GenerateNormals(0, 0);
  mb.SetColorRGB(ctx_.colour(1, 0), ctx_.colour(1, 1), ctx_.colour(1, 2));
  ctx_.GroupMB->AddMeshBuilder(mb, 0);
}

bool RoofBuilder::run() {
  PlanTables& p = ctx_.plan;
  // A reload that fails leaves the snapshot as the build took it.
  if (ctx_.reloadPlan) ctx_.reloadPlan();
  if (p.KihonSet(1) <= 0) p.KihonSet(1) = 1;
  // The work tables were sized for the floors the set-up admitted.
  p.KihonSet(9) = int16_t(std::clamp(int(p.KihonSet(9)), 1, int(ctx_.roof.RoofEdgeCnt.hi(0))));
  adjustElements(p);
  ctx_.roofHeights = std::make_shared<TableRoofHeights>(ctx_);
  const int n = roofLineCount(p);
  if (n < 2) return false;
  RoofLineCopy(p, ctx_.roof);
  const int floors = floorCount(p);
  for (int f = 1; f <= floors; ++f) ctx_.roof.RoofCgFaceCnt(f) = 0;
  ctx_.GroupMB = rm::CreateMeshBuilder();
  for (ctx_.CurFloor = 1; ctx_.CurFloor <= floors; ++ctx_.CurFloor) {
    ctx_.caption(QString::number(ctx_.CurFloor) + QStringLiteral("階の屋根整理中"));
    if (ctx_.progress) ctx_.progress->range(1, n, 1);
    ctx_.pump();
    linkFloor();
  }
  return madePiece_;
}

}  // namespace hx::cg::roof
