// The texture cache, fitting pictures on a strip and the fitting of a sash
// opening with its shutter pieces.
#include <QImage>

#include "cgbuild/parts/parts.h"
#include "cgbuild_fixture.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

using test::CgTest;

class TextureTest : public CgTest {
 protected:
  // Each test gets its own folder: pictures are written through its host path, and the cache is
  // handed the stored path.
  test::TempDir dir;
  // A small picture in the test folder; its stored path.
  QString picture(const QString& name, QColor c = Qt::red) {
    // A real 4×4 PNG, so the cache's decoder reads it successfully; only the fill colour varies
    // between calls.
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(c);
    img.save(dir.host(name), "PNG");
    return dir.stored() + name;
  }
  // The file exists under a picture name but holds text, so loading it fails without the path
  // being missing.
  QString junk(const QString& name) {
    dir.write(name, "not a picture at all");
    return dir.stored() + name;
  }
};

// txchk returns a texture's position in load order; a path already loaded returns its old position
// without loading again, so three calls make only two loads, and TexObj hands back the same object
// each time.
TEST_F(TextureTest, EachFileIsLoadedOncePerBuild) {
  const QString a = picture("a.png"), b = picture("b.png");
  EXPECT_EQ(ctx.tex.txchk(a, ctx.skipped), 0);
  EXPECT_EQ(ctx.tex.txchk(b, ctx.skipped), 1);
  EXPECT_EQ(ctx.tex.txchk(a, ctx.skipped), 0);
  EXPECT_EQ(ctx.tex.loads(), 2);
  EXPECT_EQ(ctx.tex.TexLoaded(), QStringList({a, b}));
  EXPECT_NE(ctx.tex.TexObj(0), nullptr);
  EXPECT_EQ(ctx.tex.TexObj(0), ctx.tex.TexObj(0));
  // Letter case makes another entry.
  const QString A = picture("A.png");
  EXPECT_EQ(ctx.tex.txchk(A, ctx.skipped), 2);
  // Successful lookups never add to the skipped counts.
  EXPECT_EQ(ctx.skipped.total(), 0);
}

// A missing path and an unreadable one both return -1. Repeating the unreadable one still returns
// -1 but is not counted again, so two distinct failing paths give textures == 2.
TEST_F(TextureTest, AFailedLoadRecordsNothingAndIsCountedOnce) {
  const QString missing = dir.stored() + "none.png", bad = junk("bad.png"), good = picture("good.png");
  EXPECT_EQ(ctx.tex.txchk(missing, ctx.skipped), -1);
  EXPECT_EQ(ctx.tex.txchk(bad, ctx.skipped), -1);
  EXPECT_EQ(ctx.tex.txchk(bad, ctx.skipped), -1);
  // Failed loads take no position, which is why the later good picture still lands at 0.
  EXPECT_EQ(ctx.tex.TexLoadedCnt(), 0);
  EXPECT_EQ(ctx.skipped.textures, 2);
  // The next good picture still gets the first position.
  EXPECT_EQ(ctx.tex.txchk(good, ctx.skipped), 0);
}

// Positions fill 0..Capacity-1 in order. Once all 171 are taken, a new file returns -1 and counts
// one skip, while a path already cached (t5 at 5) still resolves.
TEST_F(TextureTest, TheCacheHoldsAtMost171Textures) {
  // ASSERT stops at the first wrong position, so later positions aren't checked against a shifted
  // sequence.
  for (int i = 0; i < cg::TextureCache::Capacity; ++i)
    ASSERT_EQ(ctx.tex.txchk(picture(QString("t%1.png").arg(i)), ctx.skipped), i);
  EXPECT_EQ(ctx.tex.txchk(picture("one_more.png"), ctx.skipped), -1);
  EXPECT_EQ(ctx.tex.TexLoadedCnt(), 171);
  EXPECT_EQ(ctx.skipped.textures, 1);
  EXPECT_EQ(ctx.tex.txchk(dir.stored() + "t5.png", ctx.skipped), 5);
}

// For side 0, kind 2 picks its slot by height: 1800 and up gives 115, 900 to 1799 gives 116, and
// 899 or less gives 117. Kind 85 gives 97 whatever the height. Side 1 with kind 0 or 81 gets slot
// and group -1.
TEST(FittingSlots, BySideKindAndHeightClass) {
  struct Case {
    int16_t side, kind, height;
    int slot, group;
  } cases[] = {
      {0, 2, 2000, 115, 14}, {0, 2, 1800, 115, 14}, {0, 2, 1799, 116, 14}, {0, 2, 900, 116, 14},
      {0, 2, 899, 117, 14},  {0, 9, 1800, 170, 14}, {0, 9, 1000, 171, 14}, {0, 9, 600, 172, 14},
      {0, 85, 100, 97, 13},  {0, 85, 3000, 97, 13}, {1, 5, 0, 17, 15},     {1, 0, 0, -1, -1},
      {1, 81, 0, -1, -1},    {0, 1, 1800, 112, 14}, {0, 8, 100, 135, 14},
  };
  for (const auto& c : cases) {
    const cg::FittingSlot s = cg::fittingSlot(c.side, c.kind, c.height);
    // The inputs are streamed after the check so a failing row names its case.
    EXPECT_EQ(s.slot, c.slot) << c.side << "/" << c.kind << "/" << c.height;
    EXPECT_EQ(s.group, c.group) << c.side << "/" << c.kind << "/" << c.height;
  }
}

// The expected glass colours come from colour rows 10 and 11, with alphas 0.6 and 0.8.
class TAtextTest : public TextureTest {
 protected:
  const uint32_t builderColour = test::rgb(0.1f, 0.2f, 0.3f);
  uint32_t clearGlass() { return rm::packRgba(st().CgColor(10, 0), st().CgColor(10, 1), st().CgColor(10, 2), 0.6f); }
  uint32_t textureGlass() {
    return rm::packRgba(st().CgColor(11, 0), st().CgColor(11, 1), st().CgColor(11, 2), 0.8f);
  }
  // The pane is built into ctx.PartMB with a known colour, which is the builder TAtext recolours;
  // h = 0 yields a part with no vertices.
  rm::MeshBuilder& pane(float h = 2) {
    cg::Sikaku(ctx, 0, 4, 0, 0, h, 0.1f)->SetColor(builderColour);
    return *ctx.PartMB;
  }
  // Groups 13 to 15 are the groups fittingSlot returns; CgSwitch(23) must be cleared, since
  // setting it suppresses texturing even with TexOn set.
  void textures(bool on) {
    st().TexOn(14) = st().TexOn(15) = st().TexOn(13) = on;
    st().CgSwitch(23) = 0;
  }
};

// The part keeps its builder colour both when its group's TexOn is off and when CgSwitch(23) is 1,
// and no picture is loaded either way.
TEST_F(TAtextTest, SwitchedOffLeavesThePartAsItsBuilderMadeIt) {
  st().TexName(115) = picture("sash.png");
  textures(false);
  rm::MeshBuilder& mb = pane();
  cg::TAtext(ctx, 0, 2, 2000, 0);
  EXPECT_EQ(mb.faces()[0].colour, builderColour);
  textures(true);
  st().CgSwitch(23) = 1;
  cg::TAtext(ctx, 0, 2, 2000, 0);
  EXPECT_EQ(mb.faces()[0].colour, builderColour);
  EXPECT_EQ(ctx.tex.TexLoadedCnt(), 0);
}

// Whenever no picture can be applied, the faces get the clear-glass colour: no group, a missing
// file, an unreadable file, or a kind with no slot. The texture pointer stays null.
TEST_F(TAtextTest, GlassWithoutAPicture) {
  textures(false);
  rm::MeshBuilder& mb = pane();
  cg::TAtext(ctx, 1, 0, 1000, 0);  // an internal fitting without a number: no group
  EXPECT_EQ(mb.faces()[0].colour, clearGlass());
  textures(true);
  // Side 0, kind 2 at height 1000 resolves to slot 116 per the slot table.
  st().TexName(116) = dir.stored() + "missing.png";
  cg::TAtext(ctx, 0, 2, 1000, 0);
  EXPECT_EQ(mb.faces()[0].colour, clearGlass());
  EXPECT_EQ(ctx.tex.TexLoadedCnt(), 0);
  st().TexName(116) = junk("broken.png");
  cg::TAtext(ctx, 0, 2, 1000, 0);
  EXPECT_EQ(mb.faces()[0].colour, clearGlass());
  EXPECT_EQ(mb.faces()[0].texture, nullptr);
  // A kind no slot belongs to shows plain glass.
  cg::TAtext(ctx, 0, 30, 1000, 0);
  EXPECT_EQ(mb.faces()[0].colour, clearGlass());
}

// Side 1, kind 5 uses slot 17.
TEST_F(TAtextTest, ThePictureCoversEachLongFaceOnceMirroredWhenAsked) {
  textures(true);
  st().TexName(17) = picture("internal5.png");
  for (int16_t mirror : {0, 1}) {
    rm::MeshBuilder& mb = pane();
    cg::TAtext(ctx, 1, 5, 0, mirror);
    EXPECT_EQ(mb.faces()[0].colour, textureGlass());
    ASSERT_NE(mb.faces()[0].texture, nullptr);
    // With mirror 1, lo is 1 and hi is 0, so u runs 1,0,0,1 instead of 0,1,1,0 across the four
    // vertex pairs.
    const float lo = mirror ? 1.f : 0.f, hi = 1 - lo;
    const float us[4] = {lo, hi, hi, lo};
    for (int k = 0; k < 4; ++k) {
      float u, v;
      // Within each pair the even vertex carries v 0 and the odd vertex v 1.
      mb.GetTextureCoordinates(2 * k, u, v);
      EXPECT_EQ(u, us[k]);
      EXPECT_EQ(v, 0);
      mb.GetTextureCoordinates(2 * k + 1, u, v);
      EXPECT_EQ(u, us[k]);
      EXPECT_EQ(v, 1);
    }
  }
  // Both panes share one load, and TexSize for the slot records 1.
  EXPECT_EQ(ctx.tex.TexLoadedCnt(), 1);
  EXPECT_EQ(ctx.TexSize[17], 1);
}

// A part with no vertices returns before the picture is looked up, so nothing is loaded.
TEST_F(TAtextTest, APartWithoutVerticesIsNotTextured) {
  textures(true);
  st().TexName(17) = picture("internal5.png");
  rm::MeshBuilder& mb = pane(0);
  cg::TAtext(ctx, 1, 5, 0, 0);
  EXPECT_EQ(mb.GetVertexCount(), 0);
  EXPECT_EQ(ctx.tex.TexLoadedCnt(), 0);
}

// Bounds of the vertices from..to-1 of a builder.
struct Bounds {
  // The bounds start inverted, so the first vertex sets both ends; an empty range leaves lo above
  // hi.
  rm::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};
Bounds bounds(const rm::MeshBuilder& mb, int from, int to) {
  Bounds b;
  for (int i = from; i < to; ++i) {
    const rm::Vec3 p = mb.GetVertex(i);
    b.lo = {std::min(b.lo.x, p.x), std::min(b.lo.y, p.y), std::min(b.lo.z, p.z)};
    b.hi = {std::max(b.hi.x, p.x), std::max(b.hi.y, p.y), std::max(b.hi.z, p.z)};
  }
  return b;
}

// Hiki fills ctx.GroupMB with the pane as vertices 0-7 and the shutter piece as 8-15; CgSwitch(18)
// turns the pieces on.
TEST_F(CgTest, FittingPaneAndShutterPieces) {
  st().CgSwitch(18) = 1;
  // Worked out, 1800·96/1820/10 ≈ 9.495; the piece is 0.15 shorter than this.
  const float H = 1800 * 96.f / 1820 / 10;  // the fitting's height in scene units
  // The piece sits halfway up the fitting: 200 mm (2000 − 1800) plus half of 1800 gives 1100 mm,
  // about 5.802 scene units.
  const float centre = (900 + 200) * 96.f / 1820 / 10;
  struct Case {
    const char* name;
    float X1, X2;
    int16_t NA;
    float x0, x1, z0, z1;  // the shutter piece's extent
  } cases[] = {
      {"class 3, d -1: placement 2", 0, 96, 7, 9.45f, 14.55f, 0.15f, 0.45f},
      {"class 4, d -1: placement 1", 0, 96, 8, -4.95f, 0.15f, 0.45f, 0.75f},
      {"class 4, d +1: placement 2", 96, 0, 8, 9.45f, 14.55f, -0.45f, -0.15f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Swapping X1 and X2 flips the side of the line, so z changes sign in the third case.
    rm::MeshBuilderRef g = cg::Hiki(ctx, 0, c.X1, c.X2, 0, 0, 1800, 2000, 2, 3, c.NA);
    EXPECT_EQ(g, ctx.GroupMB);
    ASSERT_EQ(g->GetVertexCount(), 16);
    const Bounds b = bounds(*g, 8, 16);
    EXPECT_NEAR(b.lo.x, c.x0, 1e-4);
    EXPECT_NEAR(b.hi.x, c.x1, 1e-4);
    EXPECT_NEAR(b.lo.z, c.z0, 1e-4);
    EXPECT_NEAR(b.hi.z, c.z1, 1e-4);
    EXPECT_NEAR(b.hi.y - b.lo.y, H - 0.15f, 1e-4);
    EXPECT_NEAR((b.hi.y + b.lo.y) / 2, centre, 1e-4);
    EXPECT_EQ(g->faces().back().colour, test::rgb(st().CgColor(8, 0), st().CgColor(8, 1), st().CgColor(8, 2)));
    // The pane spans the opening from hi - TH to hi.
    const Bounds p = bounds(*g, 0, 8);
    EXPECT_NEAR(p.lo.y, 200 * 96.f / 1820 / 10, 1e-4);
    EXPECT_NEAR(p.hi.y, 2000 * 96.f / 1820 / 10, 1e-4);
  }
  // Roller shutter: a housing 150 mm high at the head, 2A off the line.
  rm::MeshBuilderRef g = cg::Hiki(ctx, 0, 0, 96, 0, 0, 1800, 2000, 2, 3, 10);
  const Bounds b = bounds(*g, 8, 16);
  EXPECT_NEAR(b.lo.z, 0.3f, 1e-4);
  EXPECT_NEAR(b.hi.z, 0.9f, 1e-4);
  EXPECT_NEAR((b.hi.y + b.lo.y) / 2, 2000 * 96.f / 1820 / 10, 1e-4);
  EXPECT_NEAR(b.hi.y - b.lo.y, 150 * 96.f / 1820 / 10, 1e-4);
  // Linked storm shutters, an internal fitting, or shutters off: the pane only.
  EXPECT_EQ(cg::Hiki(ctx, 0, 0, 96, 0, 0, 1800, 2000, 2, 3, 9)->GetVertexCount(), 8);
  EXPECT_EQ(cg::Hiki(ctx, 1, 0, 96, 0, 0, 1800, 2000, 2, 3, 7)->GetVertexCount(), 8);
  // With CgSwitch(18) off, even NA 7, which gave a piece above, builds only the pane.
  st().CgSwitch(18) = 0;
  EXPECT_EQ(cg::Hiki(ctx, 0, 0, 96, 0, 0, 1800, 2000, 2, 3, 7)->GetVertexCount(), 8);
}

TEST_F(CgTest, FittingHeadAndHeightDoNotOverflow) {
  // hi - TH computed in 32 bits: far apart values stay a plain difference.
  rm::MeshBuilderRef g = cg::Hiki(ctx, 1, 0, 96, 0, 0, -30000, 30000, 2, 3, 0);
  const Bounds p = bounds(*g, 0, 8);
  // Here hi − TH is 60000 and hi is 30000, so the midpoint is 45000 mm, which is 45000·96/1820/10
  // ≈ 237.36.
  EXPECT_NEAR((p.lo.y + p.hi.y) / 2, (-15000 + 60000) * 96.f / 1820 / 10, 1e-2);
}

}  // namespace
}  // namespace hx
