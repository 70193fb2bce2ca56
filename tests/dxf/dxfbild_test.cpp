// 3D-DXF parts in the scene: placement by orientation, scale and height,
// colours, and the files that cannot be built.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <set>

#include "../cgbuild/cgbuild_fixture.h"
#include "cgbuild/scene/phases.h"
#include "cgbuild/scene/scenebuild.h"
#include "dxf_fixture.h"
#include "platform/rm/primitives.h"
#include "support/scene_digest.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

using test::entities;
using test::faceEntity;

class DxfBildTest : public test::CgTest {
 protected:
  DxfBildTest() {
    st().CgColor(5, 0) = 0.25f;
    st().CgColor(5, 1) = 0.5f;
    st().CgColor(5, 2) = 0.75f;
  }
  // A kind-7 panel over plan box (x1, y1)-(x2, y2) with field 5 and the
  // part's minimum and bottom height.
  void addPart(const QString& file, float f5, std::array<float, 4> box = {0, 0, 960, 480},
               std::array<float, 3> min = {0, 0, 0}, float bottom = 0) {
    const int n = st().CgPanelCnt(1);
    const float f[11] = {0, box[0], box[1], box[2], box[3], f5, min[0] * 10, min[1] * 10, min[2] * 10, 7, bottom};
    for (int k = 1; k <= 10; ++k) st().CgPanelTbl(k, 1, n) = f[k];
    st().CgPanelFile(1, n) = dir.stored() + file;
    st().CgPanelCnt(1) = int16_t(n + 1);
  }
  void build() {
    ctx.CurFloor = 1;
    cg::DXFbild(ctx);
  }
  test::TempDir dir;
};

TEST_F(DxfBildTest, OrientationsTurnThePartIntoItsBox) {
  // A 1820 × 910 face at scale 1: 96 × 48 canvas units.
  dir.write("desk.dxf", entities(faceEntity("0", 0, {0, 0, 0, 1820, 0, 0, 1820, 910, 0, 0, 910, 0})));
  struct Case {
    int turn;
    std::array<std::array<float, 2>, 4> xz;
  } const cases[] = {
      {0, {{{0, -4.8f}, {9.6f, -4.8f}, {9.6f, 0}, {0, 0}}}},
      {1, {{{9.6f, -4.8f}, {9.6f, 4.8f}, {4.8f, 4.8f}, {4.8f, -4.8f}}}},
      {2, {{{9.6f, 0}, {0, 0}, {0, -4.8f}, {9.6f, -4.8f}}}},
      {3, {{{0, 0}, {0, -9.6f}, {4.8f, -9.6f}, {4.8f, 0}}}},
      {4, {{{0, 0}, {0, -9.6f}, {4.8f, -9.6f}, {4.8f, 0}}}},  // any other turn is the third
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.turn);
    st().CgPanelCnt(1) = 0;
    addPart("desk.dxf", float(c.turn * 10000 + 10));
    build();
    const rm::MeshBuilder& g = *ctx.GroupMB;
    ASSERT_EQ(g.GetVertexCount(), 4);
    EXPECT_EQ(test::faceIndices(g), (std::vector<std::vector<int>>{{0, 1, 2, 3}, {3, 2, 1, 0}}));
    for (int j = 0; j < 4; ++j) EXPECT_VEC(g.GetVertex(j), c.xz[size_t(j)][0], 0, c.xz[size_t(j)][1]);
  }
}

TEST_F(DxfBildTest, ScaleMinimumAndBottomHeight) {
  // Scale 2 (field 5 = 20), the part's minimum at (100, 50, 10), bottom 910 mm:
  // the corner at the minimum sits on the box corner at the bottom height.
  dir.write("p.dxf", entities(faceEntity("0", 0, {100, 50, 10, 555, 50, 10, 555, 50, 465, 100, 50, 465})));
  addPart("p.dxf", 20, {0, 0, 960, 480}, {100, 50, 10}, 910);
  build();
  const rm::MeshBuilder& g = *ctx.GroupMB;
  ASSERT_EQ(g.GetVertexCount(), 4);
  EXPECT_VEC(g.GetVertex(0), 0, 4.8f, -4.8f);
  EXPECT_VEC(g.GetVertex(1), 4.8f, 4.8f, -4.8f);   // 455 × 2 mm = 48 canvas units
  EXPECT_VEC(g.GetVertex(2), 4.8f, 9.6f, -4.8f);
}

TEST_F(DxfBildTest, TrianglesColoursAndSeveralParts) {
  const std::vector<double> tri = {0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 100, 0};
  dir.write("a.dxf", entities(faceEntity("0", 1, tri) + faceEntity("0", 0, test::square(0, 100))));
  dir.write("b.dxf", entities(faceEntity("0", 250, test::square(0, 100))));
  addPart("a.dxf", 10);
  st().CgPanelCnt(1) = int16_t(st().CgPanelCnt(1) + 1);  // an empty slot between
  addPart("b.dxf", 10);
  addPart("b.dxf", 10);
  st().CgPanelTbl(9, 1, 3) = 5;  // a column panel: not a part
  build();
  const rm::MeshBuilder& g = *ctx.GroupMB;
  EXPECT_EQ(test::faceIndices(g), (std::vector<std::vector<int>>{
                                      {0, 1, 2}, {2, 1, 0}, {3, 4, 5, 6}, {6, 5, 4, 3}, {7, 8, 9, 10}, {10, 9, 8, 7}}));
  EXPECT_EQ(g.faces()[0].colour, test::rgb(1, 0, 0));
  EXPECT_EQ(g.faces()[1].colour, test::rgb(1, 0, 0));
  EXPECT_EQ(g.faces()[2].colour, test::rgb(0.25f, 0.5f, 0.75f));  // the furniture colour
  EXPECT_EQ(g.faces()[4].colour, test::rgb(80 / 255.f, 80 / 255.f, 80 / 255.f));
  // Both sides of a face share its plane, with opposite normals.
  EXPECT_VEC(g.GetNormal(g.faces()[2].corners[0].n), 0, -1, 0);
  EXPECT_EQ(ctx.CurStep, 5);  // one above the last index visited
}

// Two rules kept for files of other programs, the scene as the picker's
// preview shows it: a face holding a code 2 (no 3DFACE of a CAD program has
// one; its value is passed over like any code not read) is built, and an own
// colour number that no 16-bit value holds is grey like every number the
// palette lacks, never the colour of the face before.
TEST_F(DxfBildTest, AFaceWithCode2IsBuiltAndAColourPast16BitsIsGrey) {
  QByteArray named = faceEntity("0", 5, test::square(2, 100));
  named.replace("8\r\n0\r\n", "8\r\n0\r\n2\r\nB1\r\n");
  QByteArray huge = faceEntity("0", 30, test::square(1, 100));
  huge.replace("62\r\n30\r\n", "62\r\n40000\r\n");
  dir.write("p.dxf", entities(faceEntity("0", 30, test::square(0, 100)) + huge + named));
  addPart("p.dxf", 10);
  build();
  const rm::MeshBuilder& g = *ctx.GroupMB;
  ASSERT_EQ(g.GetFaceCount(), 6);
  EXPECT_EQ(g.faces()[0].colour, test::rgb(1, 128 / 255.f, 0));                     // 30
  EXPECT_EQ(g.faces()[2].colour, test::rgb(128 / 255.f, 128 / 255.f, 128 / 255.f));  // 40000
  EXPECT_EQ(g.faces()[4].colour, test::rgb(0, 0, 1));                               // 5
  EXPECT_EQ(ctx.skipped.faces, 0);
}

TEST_F(DxfBildTest, FilesThatGiveNothingAndDamagedFaces) {
  dir.write("empty.dxf", "");
  QByteArray damaged = entities(faceEntity("0", 0, test::square()) + faceEntity("0", 0, test::square(1)));
  damaged.replace("30\r\n1\r\n", "30\r\nNaN\r\n");
  dir.write("damaged.dxf", damaged);
  addPart("empty.dxf", 10);
  addPart("missing.dxf", 10);
  addPart("damaged.dxf", 10);
  build();
  EXPECT_EQ(ctx.GroupMB->GetFaceCount(), 2);
  EXPECT_TRUE(dir.exists("empty.dxf"));  // an empty part is left alone
  EXPECT_EQ(ctx.skipped.parts, 1);
  EXPECT_EQ(ctx.skipped.faces, 1);
  EXPECT_TRUE(cg::skippedMessage(ctx.skipped).contains(QStringLiteral("3D-DXFの面：1件")));
}

// A part that grows past its bound between the build's two passes (its
// faces counted, then built) is named in the build's box as the first pass
// names it, and leaves none of the faces built before it grew: the scene is
// the one built without it.
TEST_F(DxfBildTest, APartThatGrowsBetweenThePassesIsNamedAndLeavesNoFace) {
  QByteArray body;
  for (int i = 0; i < 200; ++i) body += faceEntity("0", 0, test::square(i % 50, 10));
  dir.write("before.dxf", entities(faceEntity("0", 1, test::square(0, 100))));
  dir.write("grows.dxf", entities(body));
  dir.write("after.dxf", entities(faceEntity("0", 3, test::square(5, 100))));
  int64_t now = 0;
  ctx.pumps.setClock([&] { return now += StepPump::IntervalMs; });  // every ask pumps
  addPart("before.dxf", 10);
  addPart("after.dxf", 10);
  build();
  test::SceneDigest without;
  without.add(*ctx.GroupMB);
  const int facesWithout = ctx.GroupMB->GetFaceCount();
  ASSERT_EQ(facesWithout, 4);

  st().CgPanelCnt(1) = 0;
  addPart("before.dxf", 10);
  addPart("grows.dxf", 20);
  addPart("after.dxf", 10);
  // The count of built faces goes out only while a part's faces are built:
  // the part grows there, once some of its faces are in the scene.
  struct Bar : cg::BuildProgress {
    cg::BuildContext* ctx = nullptr;
    QString file, caption_;
    int facesWhenGrown = -1;
    void caption(const QString& t) override { caption_ = t; }
    void count(const QString&) override {
      if (facesWhenGrown >= 0 || !caption_.contains(QStringLiteral("grows.dxf"))) return;
      facesWhenGrown = ctx->GroupMB->GetFaceCount();
      QFile(file).resize(dxf::PartMaxBytes + 1);  // sparse: nothing is written
    }
    void range(int, int, int) override {}
    void value(int) override {}
  } bar;
  bar.ctx = &ctx;
  bar.file = dir.host("grows.dxf");
  ctx.progress = &bar;
  build();
  ctx.progress = nullptr;
  ASSERT_GT(bar.facesWhenGrown, 2) << "the part grew before any face of it was built";
  EXPECT_EQ(ctx.skipped.parts, 1);
  EXPECT_EQ(ctx.skipped.unreadParts, QStringList{fileTooLongLine(dir.host("grows.dxf"))});
  EXPECT_TRUE(cg::skippedMessage(ctx.skipped).contains(dir.host("grows.dxf")));
  EXPECT_EQ(ctx.GroupMB->GetFaceCount(), facesWithout);
  test::SceneDigest with;
  with.add(*ctx.GroupMB);
  EXPECT_EQ(with.value(), without.value());
}

// Pages of this process: its address space and what is resident.
std::pair<long, long> statmPages() {
  long size = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) size = resident = 0;
    std::fclose(f);
  }
  return {size, resident};
}

// A part of nothing but entity names holds no face: it may cost no more
// than a real part of its size, whose faces need their corners' bytes.
// Read in a child under a memory limit (a runaway room would take the test
// program with it), the build ends as for a small such part and keeps a
// small multiple of the file's size.
TEST_F(DxfBildTest, AJunkPartCostsNoMoreThanItsBytesCanHold) {
  constexpr qsizetype JunkBytes = qsizetype{32} << 20;
  {
    QByteArray junk;
    junk.reserve(JunkBytes + 9);
    while (junk.size() < JunkBytes) junk += "0\n3DFACE\n";
    dir.write("junk.dxf", junk);
    dir.write("small.dxf", junk.left(900));
  }
  addPart("small.dxf", 10);
  build();
  const int smallFaces = ctx.GroupMB->GetFaceCount();
  const cg::SkipCounts small = ctx.skipped;
  ctx.skipped = {};
  st().CgPanelCnt(1) = 0;
  addPart("junk.dxf", 10);
  ctx.GroupMB.reset();  // no room of the reading before

  struct Outcome {
    int faces = -1, parts = -1, skippedFaces = -1;
    long grownKb = -1;
  } got;
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(out[0]);
    const long page = ::sysconf(_SC_PAGESIZE);
    const auto [size, before] = statmPages();
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(size * page) + (rlim_t{800} << 20);
    Outcome o;
    if (::setrlimit(RLIMIT_AS, &limit) == 0) {
      build();
      o.faces = ctx.GroupMB->GetFaceCount();
      o.parts = ctx.skipped.parts, o.skippedFaces = ctx.skipped.faces;
      o.grownKb = (statmPages().second - before) * (page / 1024);
    }
    [[maybe_unused]] const ssize_t n = ::write(out[1], &o, sizeof o);
    ::_exit(0);
  }
  ::close(out[1]);
  const ssize_t n = ::read(out[0], &got, sizeof got);
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the reading was ended by signal " << WTERMSIG(status);
  ASSERT_EQ(n, ssize_t(sizeof got));
  EXPECT_EQ(got.faces, smallFaces);
  EXPECT_EQ(got.parts, small.parts);
  EXPECT_EQ(got.skippedFaces, small.faces);
  EXPECT_LT(got.grownKb, 8 * (JunkBytes >> 10)) << "kept after reading " << (JunkBytes >> 20) << " MiB";
}

// The faces of parts read into the scene as they were recorded before the
// reading placed them straight into the group: every vertex, normal, corner
// and colour, in order. The part mixes quads and triangles, flat, bent and
// collapsed faces, corners at -0, own, layer and furniture colours, and is
// placed in all four turns, twice over.
TEST_F(DxfBildTest, PartsReadIntoTheSceneAreAsRecorded) {
  QByteArray body = "0\r\nTABLE\r\n2\r\nLAYER\r\n0\r\nLAYER\r\n2\r\nRED\r\n62\r\n1\r\n0\r\nLAYER\r\n2\r\nFAR\r\n62\r\n"
                    "1200\r\n0\r\nENDTAB\r\n";
  const char* layers[] = {"0", "RED", "FAR", "NONE"};
  for (int i = 0; i < 600; ++i) {
    const double x = (i % 25) * 10.5, y = (i / 25) * 7.25, z = (i % 7) * 1.5;
    std::vector<double> c = {x, y, z, x + 10, y, z, x + 10, y + 7, z + 12.5, x, y + 7, z + 12.5};
    switch (i % 6) {
      case 1: c[9] = c[6], c[10] = c[7], c[11] = c[8]; break;  // a triangle
      case 2: c[11] += 3.75; break;                              // a bent quad
      case 3: for (int k = 3; k < 12; ++k) c[size_t(k)] = c[size_t(k % 3)]; break;  // one point
      case 4: c[0] = -0.0, c[2] = -0.0, c[5] = -0.0; break;
      case 5: c[3] = c[0], c[4] = c[1], c[5] = c[2]; break;  // two corners at one place
      default: break;
    }
    body += faceEntity(layers[i % 4], i % 5 == 0 ? 1 + i % 250 : 0, c);
  }
  dir.write("mix.dxf", entities(body));
  for (int round = 0; round < 2; ++round)
    for (int turn = 0; turn < 4; ++turn)
      addPart("mix.dxf", float(10 + turn * 10000 + round * 7), {float(turn * 10), 0, 960, 480}, {1, 2, 3},
              float(turn * 5));
  build();
  const rm::MeshBuilder& g = *ctx.GroupMB;
  EXPECT_EQ(g.GetFaceCount(), 8 * 2 * 600);
  EXPECT_EQ(g.GetVertexCount(), 8 * (400 * 4 + 200 * 3));
  EXPECT_EQ(g.GetNormalCount(), 32800);
  test::SceneDigest d;
  d.add(g);
  EXPECT_EQ(d.value(), 8885306365740470836u);
  // Read again into the same context: the same group.
  build();
  test::SceneDigest again;
  again.add(*ctx.GroupMB);
  EXPECT_EQ(again.value(), d.value());
}

// The bar moves while a large part is built, not only the count: through
// the part's own step of the range the floor's panels give the bar.
TEST_F(DxfBildTest, TheBarMovesWhileALargePartIsBuilt) {
  QByteArray body;
  for (int i = 0; i < 6000; ++i) body += faceEntity("0", 0, test::square(i % 50, 10));
  dir.write("small.dxf", entities(faceEntity("0", 0, test::square(0, 10))));
  dir.write("large.dxf", entities(body));
  addPart("small.dxf", 10);
  addPart("large.dxf", 10);
  struct Bar : cg::BuildProgress {
    QString caption_;
    int minimum = 0, maximum = 0;
    std::vector<int> valuesInLarge;
    void caption(const QString& t) override { caption_ = t; }
    void count(const QString&) override {}
    void range(int a, int b, int v) override { minimum = a, maximum = b, valuesInLarge.clear(), value(v); }
    void value(int v) override {
      if (caption_.contains(QStringLiteral("large.dxf"))) valuesInLarge.push_back(v);
    }
  } bar;
  ctx.progress = &bar;
  int64_t now = 0;
  ctx.pumps.setClock([&] { return now += StepPump::IntervalMs; });  // every ask pumps
  build();
  ctx.progress = nullptr;
  EXPECT_EQ(ctx.GroupMB->GetFaceCount(), 2 * 6001);
  ASSERT_LT(bar.minimum, bar.maximum);
  const std::vector<int>& v = bar.valuesInLarge;
  ASSERT_GT(v.size(), 3u) << "the bar stood still while the part was built";
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
  EXPECT_GT(std::set<int>(v.begin(), v.end()).size(), 3u);
  // Within the large part's step: the second of three (panels 0 to 2).
  const int step = (bar.maximum - bar.minimum) / 2;
  EXPECT_GE(v.front(), bar.minimum + step / 2);
  EXPECT_LE(v.back(), bar.maximum);
  EXPECT_GT(v.back(), v.front());
}

// A large part of lines and no face: the bar's share of the part divides
// by the faces it can hold, none here, and the build must go on at every
// pump instead of dying of a division by zero. Built in a child: such a
// fault ends the process.
TEST_F(DxfBildTest, ALargePartWithLinesAndNoFacesIsBuiltToItsEnd) {
  QByteArray body;
  for (int i = 0; i < 5000; ++i)
    body += "0\r\nLINE\r\n8\r\n0\r\n10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n11\r\n1\r\n21\r\n1\r\n31\r\n1\r\n";
  dir.write("lines.dxf", entities(body));
  addPart("lines.dxf", 10);
  struct Bar : cg::BuildProgress {
    void caption(const QString&) override {}
    void count(const QString&) override {}
    void range(int, int, int) override {}
    void value(int) override {}
  } bar;
  ctx.progress = &bar;
  int64_t now = 0;
  ctx.pumps.setClock([&] { return now += StepPump::IntervalMs; });  // every ask pumps
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    build();
    ::_exit(ctx.GroupMB->GetFaceCount() == 0 && ctx.skipped.parts == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ctx.progress = nullptr;
  ASSERT_TRUE(WIFEXITED(status)) << "the build was ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(DxfBildTest, AFloorWithoutPanelsLeavesAnEmptyGroup) {
  ctx.GroupMB = rm::CreateMeshBuilder();
  rm::AddFace(*ctx.GroupMB, {ctx.GroupMB->AddVertex(0, 0, 0), ctx.GroupMB->AddVertex(1, 0, 0),
                             ctx.GroupMB->AddVertex(0, 1, 0)});
  build();
  EXPECT_EQ(ctx.GroupMB->GetFaceCount(), 0);
}

}  // namespace
}  // namespace hx
