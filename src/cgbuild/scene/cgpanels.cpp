// The CG panels of a floor: picture panels (upright or flat, opaque or
// transparent), columns, beams and triangles. Transparent panels go to the
// clear-panel builder only, everything else with the fittings.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "base/vb.h"
#include "cgbuild/parts/parts.h"
#include "cgbuild/scene/phases.h"
#include "cgbuild/scene/scenebuild.h"

namespace hx::cg {

namespace {

struct PanelGeom {
  PanelKind kind;
  float x1, z1, x2, z2;  // plan points in scene units before centring
};

// A column's colour from its decimal text; an empty text is the default ochre.
std::array<float, 3> columnColour(const QString& text) {
  if (text.isEmpty()) return {0.8f, 0.6f, 0};
  const double v = val(text);
  const int64_t c = std::fabs(v) < 9e18 ? int64_t(roundEven(v)) : 0;
  const int64_t bytes[3] = {c % 256, (c % 65536) / 256, (c % 16777216) / 65536};
  std::array<float, 3> rgb{};
  for (size_t i = 0; i < 3; ++i) rgb[i] = bytes[i] > 0 ? float(bytes[i] / 255.0) : 0.0f;
  return rgb;
}

// A part's vertices where it was placed in a builder, numbered from its first.
struct Placed {
  rm::MeshBuilder& mb;
  int32_t first;
  rm::Vec3 GetVertex(int i) const { return mb.GetVertex(first + i); }
  void SetTextureCoordinates(int i, float u, float v) { mb.SetTextureCoordinates(first + i, u, v); }
};

void setUV(Placed& mb, int corner, float u, float vUpper, float vLower) {
  mb.SetTextureCoordinates(corner, u, vUpper);
  mb.SetTextureCoordinates(corner + 4, u, vLower);
}

// The builder's corner standing for corner c of a panel whose corners 0 and
// 3 lie at its first point: an axis-parallel box numbers its corners from
// its lower end, so a panel drawn towards the lower end has them turned.
int cornerAt(const PanelGeom& g, int c) {
  const bool point = g.x1 == g.x2 && g.z1 == g.z2;
  bool fromFirst = true;
  if (!point && g.z1 == g.z2) fromFirst = g.x1 < g.x2;
  else if (!point && g.x1 == g.x2) fromFirst = g.z1 < g.z2;
  static constexpr int turned[4] = {1, 0, 3, 2};
  return fromFirst ? c : turned[c];
}

// The texture coordinates of a panel part already moved into the scene.
void panelUV(const BuildContext& ctx, Placed& mb, const PanelGeom& g) {
  const float TS = ctx.TexScale;
  auto V = [&](int i) { return mb.GetVertex(i); };
  switch (g.kind) {
    case PanelKind::Upright: {
      // u runs 1 per 1000 mm along the panel, v 1 per 1000 mm up it.
      auto u = [&](int corner, bool near) {
        const rm::Vec3 p = V(corner);
        float t;
        if (g.x1 == g.x2 || g.z1 == g.z2) {
          t = (p.x + p.z) / TS;
        } else {
          const rm::Vec3 a = V(7), b = V(2);
          const float K = std::hypot(a.x - b.x, a.z - b.z) / std::fabs(a.x - b.x);
          t = p.x * K / TS;
          if (g.x1 > g.x2) near = !near;
        }
        return near ? t : 1 - t;
      };
      for (int c = 0; c < 4; ++c) {
        const bool near = c == 2 || c == 3;
        setUV(mb, c, u(c, near), 1 - V(c).y / TS, 1 - V(c + 4).y / TS);
      }
      break;
    }
    case PanelKind::Horizontal: {
      if (g.x1 == g.x2 || g.z1 == g.z2) {
        for (int i = 0; i < 8; ++i) {
          const rm::Vec3 p = V(i);
          const bool upper = i < 4;
          float u, v;
          if (g.x1 == g.x2 && g.z1 < g.z2) {
            u = p.x / TS;
            v = upper ? 1 - (p.z + p.y) / TS : 1 - (p.z - p.y) / TS;
          } else if (g.x1 == g.x2) {
            u = 1 - p.x / TS;
            v = upper ? (p.z - p.y) / TS : (p.z + p.y) / TS;
          } else if (g.x1 < g.x2) {
            u = 1 - p.z / TS;
            v = upper ? 1 - (p.x + p.y) / TS : 1 - (p.x - p.y) / TS;
          } else {
            u = p.z / TS;
            v = upper ? (p.x + p.y) / TS : (p.x - p.y) / TS;
          }
          mb.SetTextureCoordinates(i, u, v);
        }
        break;
      }
      // Oblique: laid from corner 3 of each face.
      for (int face = 0; face < 2; ++face) {
        const int o = face * 4;
        const rm::Vec3 p3 = V(3 + o), p0 = V(0 + o), p2 = V(2 + o);
        const float R = std::hypot(p3.x, p3.z) / TS;
        const float W = std::hypot(p0.x - p3.x, p0.z - p3.z) / TS;
        const float N = std::hypot(p2.x - p3.x, p2.z - p3.z) / TS;
        const float u0 = p3.x / TS;
        const float v0 = face == 0 ? 1 - R : R;
        const float v1 = face == 0 ? 1 - R - N : R - N;
        mb.SetTextureCoordinates(3 + o, u0, v0);
        mb.SetTextureCoordinates(0 + o, u0 - W, v0);
        mb.SetTextureCoordinates(1 + o, u0 - W, v1);
        mb.SetTextureCoordinates(2 + o, u0, v1);
      }
      break;
    }
    case PanelKind::ClearUpright: {
      const bool reversed = (g.x1 == g.x2 && g.z1 > g.z2) || (g.z1 == g.z2 && g.x1 > g.x2);
      const float us[4] = {0, 1, 1, 0};
      for (int c = 0; c < 4; ++c) setUV(mb, cornerAt(g, c), reversed ? 1 - us[c] : us[c], 0, 1);
      break;
    }
    case PanelKind::ClearHorizontal: {
      bool forward = true;
      if (g.x1 == g.x2) forward = g.z1 < g.z2;
      else if (g.z1 == g.z2) forward = g.x1 < g.x2;
      static constexpr float fw[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
      static constexpr float rv[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
      const auto& t = forward ? fw : rv;
      for (int c = 0; c < 4; ++c) setUV(mb, cornerAt(g, c), t[c][0], t[c][1], t[c][1]);
      break;
    }
    case PanelKind::Triangle: {
      const bool alongX = std::fabs(g.x1 - g.x2) > std::fabs(g.z1 - g.z2);
      for (int i = 0; i < 6; ++i) {
        const rm::Vec3 p = V(i);
        if (alongX) mb.SetTextureCoordinates(i, p.x / TS, (p.z + p.y) / TS);
        else mb.SetTextureCoordinates(i, 1 - p.z / TS, (p.x + p.y) / TS);
      }
      break;
    }
    default: break;
  }
}

// Whether a panel is built under the switches, and its thickness in mm:
// transparent panels thicker than 50 mm are built as layers 50 mm apart.
struct PanelPlan {
  bool built = false;
  float T = 0;
  bool layered = false;
  // Thicker than any typed thickness (16 bits): from a damaged file, and
  // layers without end. Such a panel fails as an item.
  bool tooThick = false;
  int parts() const {
    if (!built || tooThick) return 0;
    int n = 0;
    float t = T;
    do {
      ++n;
      t -= 50;
    } while (layered && t > 0);
    return n;
  }
};

constexpr float kMaxThickness = 32767;

PanelPlan panelPlan(const CgPanel& p, const CgSwitches& sw) {
  PanelPlan plan;
  const PanelKind k = p.kind;
  if (k == PanelKind::None || k == PanelKind::Dxf) return plan;
  const bool opaque = k == PanelKind::Upright || k == PanelKind::Horizontal || k == PanelKind::Triangle;
  if (opaque && !sw.on(CgSlot::CgPanels)) return plan;
  if (p.clear() && !sw.on(CgSlot::ClearPanels)) return plan;
  if ((k == PanelKind::ColumnV || k == PanelKind::ColumnH) && !sw.on(CgSlot::CgColumns)) return plan;
  const bool box = !p.flat() && k != PanelKind::Triangle;
  plan.built = true;
  plan.T = box ? p.f[10] : p.f[6];
  plan.layered = p.clear() && plan.T > 50;
  plan.tooThick = plan.layered && !(plan.T <= kMaxThickness);
  return plan;
}

// The last panel index the phase visits on a floor.
int lastPanel(const BuildContext& ctx, int floor) { return std::min(cgPanelCount(ctx.plan, floor), MaxCgPanels); }

// Room in the fittings and clear-panel builders for the parts of the panels
// of floors `from` to `to`: a floor of thousands of panels merges its parts
// without moving the builders' lists again and again.
struct PanelRoom {
  size_t fitV = 0, fitN = 0, fitF = 0, clearV = 0, clearN = 0, clearF = 0;
};

PanelRoom panelRoom(const BuildContext& ctx, int from, int to) {
  PanelRoom r;
  const CgSwitches sw = ctx.cg();
  const PlanTables& t = ctx.plan;
  // Only an estimate: a floor count or panel count past the tables stops it
  // without touching them.
  for (int floor = from; floor <= to && t.CgPanelCnt.has(floor); ++floor) {
    const int last = lastPanel(ctx, floor);
    for (int n = 0; n <= last && t.CgPanelTbl.has(14, floor, n) && t.CgPanelFile.has(floor, n); ++n) {
      // Read once more for the estimate: the numbers only, not the picture.
      const CgPanel p = cgPanelFields(t, floor, n);
      const size_t parts = size_t(panelPlan(p, sw).parts());
      if (!parts) continue;
      // A triangle has 6 vertices, 10 faces and 36 corners; a box or slab
      // 8, 12 and 48. Each corner may get its own normal.
      const bool tri = p.kind == PanelKind::Triangle;
      const size_t v = tri ? 6 : 8, f = tri ? 10 : 12, c = tri ? 36 : 48;
      if (p.clear()) r.clearV += parts * v, r.clearN += parts * c, r.clearF += parts * f;
      else r.fitV += parts * v, r.fitN += parts * c, r.fitF += parts * f;
    }
  }
  return r;
}

void reservePanelRoom(BuildContext& ctx) {
  auto fits = [](const rm::MeshBuilderRef& mb, size_t faces) {
    return !mb || mb->faces().capacity() - mb->faces().size() >= faces;
  };
  PanelRoom r = panelRoom(ctx, ctx.CurFloor, ctx.CurFloor);
  if (fits(ctx.FittingMB, r.fitF) && fits(ctx.ClearPanelMB, r.clearF)) return;
  // Not room for this floor: make room for the floors above too.
  r = panelRoom(ctx, ctx.CurFloor, ctx.floors());
  try {
    if (ctx.FittingMB) ctx.FittingMB->Reserve(r.fitV, r.fitN, r.fitF, true);
    if (ctx.ClearPanelMB) ctx.ClearPanelMB->Reserve(r.clearV, r.clearN, r.clearF, true);
  } catch (const std::exception&) {
    // No room for all of it at once: the parts grow the lists as they come.
  }
}

class PanelBuilder {
 public:
  explicit PanelBuilder(BuildContext& ctx) : ctx_(ctx) {}

  // The colour and picture of a panel's faces. A panel's layers share them:
  // the picture is looked up for its first layer (again for the next when
  // the look-up failed unexpectedly).
  struct Look {
    bool known = false;
    uint32_t colour = 0xFFFFFFFFu;  // a part is built white, without a texture
    rm::TextureRef tex;
  };

  void build(int n) {
    const CgPanel p = cgPanel(ctx_.plan, ctx_.CurFloor, n);
    const PanelPlan plan = panelPlan(p, ctx_.cg());
    if (!plan.built) return;
    if (plan.tooThick) raise(err::Overflow, "panel too thick to build in layers");
    const PanelGeom g{p.kind, p.f[1] / 100, -p.f[2] / 100, p.f[3] / 100, -p.f[4] / 100};
    float H[9] = {};
    for (int i = 5; i <= 8; ++i) H[i] = ctx_.sceneMm(p.f[size_t(i)]);
    float T = plan.T;
    Look look;
    do {
      placePart(p, g, H, T, look);
      T -= 50;
    } while (plan.layered && T > 0);
  }

 private:
  // Builds one part (one layer) of the panel and places it in its builder.
  void placePart(const CgPanel& p, const PanelGeom& g, const float* Hin, float T, Look& look) {
    float H[9];
    std::copy(Hin, Hin + 9, H);
    const PanelKind k = p.kind;
    const float t = ctx_.sceneMm(T);
    const float x3 = p.f[7] / 100, z3 = -p.f[8] / 100;
    if (k != PanelKind::Triangle && !p.flat()) {
      const float lift = ctx_.sceneMm(40);
      if (H[5] == H[7]) H[5] += lift;
      if (H[6] == H[8]) H[6] += lift;
    }
    auto make = [&] {
      if (k == PanelKind::Triangle) return Sankaku2(ctx_, g.x1, g.x2, x3, g.z1, g.z2, z3, H[5], H[6], t);
      if (p.flat()) return Sikaku6(ctx_, g.x1, g.x2, g.z1, g.z2, H[5], H[6], H[7], H[8], t);
      return Sikaku5(ctx_, g.x1, g.x2, g.z1, g.z2, H[5], H[6], H[7], H[8], t / 2);
    };
    rm::MeshBuilderRef built;
    const rm::MeshBuilder* part = nullptr;
    if (k == PanelKind::Triangle) {
      // Triangles stand at their own points and seldom repeat: not kept.
      part = (built = make()).get();
    } else {
      PanelCorners c;
      c.v = p.flat() ? sikaku6Corners(g.x1, g.x2, g.z1, g.z2, H[5], H[7], H[8], t)
                     : sikaku5Corners(g.x1, g.x2, g.z1, g.z2, H[5], H[6], H[7], H[8], t / 2);
      part = &keptPart(c, make);
    }
    if (!look.known) look = panelLook(p);
    // Boxes and slabs are built about their point (x1, z2); the triangle at
    // its own points.
    const rm::Vec3 by = k == PanelKind::Triangle ? rm::Vec3(-ctx_.OffX, 0, -ctx_.OffY)
                                                 : rm::Vec3(g.x1 - ctx_.OffX, 0, g.z2 - ctx_.OffY);
    rm::MeshBuilder& into = p.clear() ? *ctx_.ClearPanelMB : *ctx_.FittingMB;
    const int32_t first = into.GetVertexCount();
    into.AddPlaced(*part, by, look.colour, look.tex);
    // The part builder is left empty, as a part moved out of it is.
    if (built) built->Empty();
    if (look.tex) {
      Placed placed{into, first};
      panelUV(ctx_, placed, g);
    }
  }

  // The part of these corners: built by `make` (in ctx.PartMB, left empty)
  // the first time, then kept in the build cache.
  template <class Make>
  const rm::MeshBuilder& keptPart(const PanelCorners& c, Make&& make) {
    auto& kept = ctx_.cache->panelParts;
    if (const auto it = kept.find(c); it != kept.end()) return it->second;
    if (kept.size() >= BuildCache::kMaxPanelParts) kept.clear();
    const rm::MeshBuilderRef made = make();
    rm::MeshBuilder& part = kept[c];
    part.AddMeshBuilder(std::move(*made), 0);
    return part;
  }

  Look panelLook(const CgPanel& p) {
    Look look;
    const PanelKind k = p.kind;
    const bool column = k == PanelKind::ColumnV || k == PanelKind::ColumnH;
    // Without textures anywhere a picture panel takes the wall colour, as
    // one without a picture does.
    const bool textured = !column && !p.file.isEmpty() && !ctx_.cg().on(CgSlot::NoTextures);
    if (column) {
      const auto c = columnColour(p.file);
      look.colour = rm::packRgba(c[0], c[1], c[2], 1);
    } else if (!textured) {
      look.colour = rm::packRgba(ctx_.colour(3, 0), ctx_.colour(3, 1), ctx_.colour(3, 2), 1);
    }
    look.known = true;
    if (!textured) return look;
    try {
      const int i = ctx_.tex.txchk(p.file, ctx_.skipped);
      look.tex = ctx_.tex.TexObj(i);
      if (look.tex && p.clear()) look.tex = seeThrough(i, look.tex);
    } catch (const std::exception&) {
      // The panel keeps its geometry without its picture.
      look = Look{false, look.colour, nullptr};
    }
    return look;
  }

  // Transparent panels take a copy of the picture whose white is
  // see-through, so that opaque panels of the same picture stay opaque.
  rm::TextureRef seeThrough(int index, const rm::TextureRef& tex) {
    auto it = clear_.find(index);
    if (it != clear_.end()) return it->second;
    auto copy = std::make_shared<rm::Texture>(tex->image(), tex->GetName());
    copy->SetDecalTransparencyColor(0xFFFFFF);
    copy->SetDecalTransparency(true);
    return clear_[index] = copy;
  }

  BuildContext& ctx_;
  std::map<int, rm::TextureRef> clear_;
};

}  // namespace

void cgPanelsPhase(BuildContext& ctx) {
  const int cnt = cgPanelCount(ctx.plan, ctx.CurFloor);
  if (cnt <= 0) return;
  ctx.CurStep = 0;
  ctx.caption(QString::number(ctx.CurFloor) + QStringLiteral("階CGパネル整理中"));
  if (ctx.progress) ctx.progress->range(1, cnt + 1, 1);
  reservePanelRoom(ctx);
  PanelBuilder b(ctx);
  while (ctx.CurStep <= cnt) {
    if (ctx.progress) ctx.progress->value(ctx.CurStep + 1);
    const int n = ctx.CurStep;
    trapPart(ctx, [&] { b.build(n); });
    if (++ctx.CurStep > MaxCgPanels) break;
  }
}

}  // namespace hx::cg
