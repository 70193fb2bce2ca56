#include <gtest/gtest.h>

#include <QImage>

#include "base/vb.h"
#include "platform/rm/joinedmesh.h"
#include "platform/rm/primitives.h"
#include "platform/rm/xfile.h"

namespace hx::rm {
namespace {

// Parts unlike one another: a textured and coloured cube with texture
// coordinates, an empty builder, a prism with a material and a polygon of
// six corners (kept outside the face).
std::vector<MeshBuilderRef> parts() {
  auto a = CreateMeshBuilder();
  Cube(*a, 2);
  a->SetColorRGB(0.25f, 0.5f, 0.75f);
  a->SetTexture(std::make_shared<Texture>(QImage(4, 4, QImage::Format_RGB32), QStringLiteral("a.bmp")));
  for (int i = 0; i < a->GetVertexCount(); ++i) a->SetTextureCoordinates(i, float(i) / 8, 1 - float(i) / 8);
  auto b = CreateMeshBuilder();
  auto c = CreateMeshBuilder();
  Prism(*c, 5, 1, 1, 3);
  c->SetMaterial(std::make_shared<Material>(5));
  c->Translate(4, 0, -2);
  std::vector<int32_t> six;
  for (int i = 0; i < 6; ++i) six.push_back(c->AddVertex(float(i), float(i % 2), 7));
  c->CreateFace(six, c->AddNormal(0, 0, 1));
  return {a, b, nullptr, c};
}

// The builder the scene used to be: a new one with every part merged in.
MeshBuilderRef merged(const std::vector<MeshBuilderRef>& ps) {
  auto m = CreateMeshBuilder();
  for (const MeshBuilderRef& p : ps)
    if (p) m->AddMeshBuilder(*p, 0);
  return m;
}

QByteArray xText(const MeshBuilder& mb) { return xFileBytes(mb, xof::Text, xof::All); }

TEST(JoinedMesh, PutTogetherOnTheFirstReadAsMergingIntoANewBuilder) {
  const std::vector<MeshBuilderRef> ps = parts();
  const MeshBuilderRef old = merged(ps);
  const JoinedMesh j = JoinedMesh::of(ps);
  ASSERT_TRUE(j);
  EXPECT_FALSE(j.joined());
  // Counts come from the parts alone.
  EXPECT_EQ(j.vertexCount(), size_t(old->GetVertexCount()));
  EXPECT_EQ(j.normalCount(), size_t(old->GetNormalCount()));
  EXPECT_EQ(j.faceCount(), size_t(old->GetFaceCount()));
  EXPECT_FALSE(j.joined());

  const JoinedMesh copy = j;
  EXPECT_EQ(xText(*j.whole()), xText(*old));
  EXPECT_EQ(xFileBytes(*j.whole(), xof::Binary, xof::All), xFileBytes(*old, xof::Binary, xof::All));
  EXPECT_TRUE(copy.joined());
  EXPECT_EQ(copy.whole().get(), j.whole().get());  // one whole for every copy
  EXPECT_EQ(j.faceCount(), size_t(old->GetFaceCount()));
  // The parts are unchanged and no longer needed: editing them now leaves
  // the whole as it was.
  const QByteArray before = xText(*j.whole());
  ps[0]->Translate(1, 1, 1);
  ps[3]->Empty();
  EXPECT_EQ(xText(*j.whole()), before);
}

// The X file written from the parts, walked in order without putting them
// together, is the merged builder's byte for byte; so it is once joined.
TEST(JoinedMesh, TheXFileOfThePartsIsTheMergedBuilders) {
  std::vector<MeshBuilderRef> ps = parts();
  auto empty = CreateMeshBuilder();
  ps.insert(ps.begin(), empty);
  ps.push_back(CreateMeshBuilder());
  const MeshBuilderRef old = merged(ps);
  const JoinedMesh j = JoinedMesh::of(ps);
  const int flagSets[] = {xof::All, 0, xof::Normals, xof::Materials | xof::TextureNames, xof::TextureCoordinates};
  for (int format : {xof::Text, xof::Binary})
    for (int flags : flagSets) {
      SCOPED_TRACE(format * 100 + flags);
      EXPECT_EQ(xFileBytes(j.pieces(), format, flags), xFileBytes(*old, format, flags));
    }
  EXPECT_FALSE(j.joined());
  EXPECT_EQ(j.pieces().size(), 5u);  // the null part is left out
  (void)j.whole();
  ASSERT_EQ(j.pieces().size(), 1u);
  EXPECT_EQ(j.pieces()[0], j.whole().get());
  EXPECT_EQ(xFileBytes(j.pieces(), xof::Text, xof::All), xFileBytes(*old, xof::Text, xof::All));
  const std::vector<const MeshBuilder*> none;
  EXPECT_EQ(xFileBytes(none, xof::Text, xof::All), xFileBytes(MeshBuilder(), xof::Text, xof::All));
  EXPECT_EQ(xFileBytes(none, xof::Binary, xof::All), xFileBytes(MeshBuilder(), xof::Binary, xof::All));
}

TEST(JoinedMesh, APartEditedBeforeTheFirstReadIsAFailureNotAMixedScene) {
  using Edit = void (*)(MeshBuilder&);
  const Edit edits[] = {
      [](MeshBuilder& m) { m.SetVertex(0, 9, 9, 9); },
      [](MeshBuilder& m) { m.AddVertex(1, 2, 3); },
      [](MeshBuilder& m) { m.reset(); },
      [](MeshBuilder& m) { m.GetFace(0).SetColor(0xFF00FF00u); },
  };
  for (size_t i = 0; i < std::size(edits); ++i) {
    SCOPED_TRACE(i);
    const std::vector<MeshBuilderRef> ps = parts();
    const JoinedMesh j = JoinedMesh::of(ps);
    (void)j.faceCount();
    edits[i](*ps[i % 2 == 0 ? 0 : 3]);
    for (int way = 0; way < 2; ++way) {
      try {
        if (way == 0) (void)j.whole();
        else (void)j.pieces();
        ADD_FAILURE() << "no failure " << way;
      } catch (const VbError& e) {
        EXPECT_EQ(e.code(), 5);
      }
    }
    EXPECT_FALSE(j.joined());
  }
}

TEST(JoinedMesh, ABuilderStandsForItselfAndNothingIsEmpty) {
  const MeshBuilderRef mb = CreateMeshBuilder();
  Cube(*mb, 1);
  const JoinedMesh j(mb);
  EXPECT_TRUE(j.joined());
  EXPECT_EQ(j.whole(), mb);
  EXPECT_EQ(j.faceCount(), 6u);
  j.whole()->Translate(1, 0, 0);  // the builder itself, as a shared reference would give
  EXPECT_EQ(mb->GetVertex(0).x, j.whole()->GetVertex(0).x);

  const JoinedMesh none, null{MeshBuilderRef()};
  EXPECT_FALSE(none);
  EXPECT_FALSE(null);
  EXPECT_EQ(none.whole().get(), nullptr);
  EXPECT_EQ(none.faceCount(), 0u);
  const JoinedMesh empty = JoinedMesh::of({});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty.whole()->GetFaceCount(), 0);
}

}  // namespace
}  // namespace hx::rm
