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
MeshBuilderRef mergedByHand(const std::vector<MeshBuilderRef>& ps) {
  auto m = CreateMeshBuilder();
  for (const MeshBuilderRef& p : ps)
    if (p) m->AddMeshBuilder(*p, 0);
  return m;
}

QByteArray xText(const MeshBuilder& mb) { return xFileBytes(mb, xof::Text, xof::All); }

// Whoever holds a scene reads its parts and cannot edit them: the exports
// never meet a part changed since the build.
template <class Part>
concept EditablePart = requires(const Part& p) { p->Translate(1.0f, 0.0f, 0.0f); };
using Piece = decltype(JoinedMesh().pieces())::value_type;
static_assert(std::is_same_v<Piece, std::shared_ptr<const MeshBuilder>>);
static_assert(!EditablePart<Piece>);
static_assert(EditablePart<MeshBuilderRef>);  // the check itself sees an edit
static_assert(std::is_same_v<MeshPieces::element_type, const ConstMeshBuilderRef>);

TEST(JoinedMesh, MergedIsANewBuilderAsMergingThePartsMadeIt) {
  const std::vector<MeshBuilderRef> ps = parts();
  const MeshBuilderRef old = mergedByHand(ps);
  const JoinedMesh j = JoinedMesh::of({ps.begin(), ps.end()});
  ASSERT_TRUE(j);
  // Counts come from the parts alone.
  EXPECT_EQ(j.vertexCount(), size_t(old->GetVertexCount()));
  EXPECT_EQ(j.normalCount(), size_t(old->GetNormalCount()));
  EXPECT_EQ(j.faceCount(), size_t(old->GetFaceCount()));

  const JoinedMesh copy = j;
  const MeshBuilderRef whole = merged(j);
  EXPECT_EQ(xText(*whole), xText(*old));
  EXPECT_EQ(xFileBytes(*whole, xof::Binary, xof::All), xFileBytes(*old, xof::Binary, xof::All));
  // Each call makes its own builder and leaves the scene as it was: editing
  // the copy changes neither the scene nor the next copy.
  const MeshBuilderRef again = merged(copy);
  EXPECT_NE(again, whole);
  whole->Translate(1, 1, 1);
  whole->Empty();
  EXPECT_EQ(xText(*again), xText(*old));
  EXPECT_EQ(xText(*merged(j)), xText(*old));
  ASSERT_EQ(j.pieces().size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(j.pieces()[i], copy.pieces()[i]);  // copies share the parts
}

// The X file written from the parts, walked in order without putting them
// together, is the merged builder's byte for byte.
TEST(JoinedMesh, TheXFileOfThePartsIsTheMergedBuilders) {
  std::vector<MeshBuilderRef> ps = parts();
  auto empty = CreateMeshBuilder();
  ps.insert(ps.begin(), empty);
  ps.push_back(CreateMeshBuilder());
  const MeshBuilderRef old = mergedByHand(ps);
  const JoinedMesh j = JoinedMesh::of({ps.begin(), ps.end()});
  const int flagSets[] = {xof::All, 0, xof::Normals, xof::Materials | xof::TextureNames, xof::TextureCoordinates};
  for (int format : {xof::Text, xof::Binary})
    for (int flags : flagSets) {
      SCOPED_TRACE(format * 100 + flags);
      EXPECT_EQ(xFileBytes(j.pieces(), format, flags), xFileBytes(*old, format, flags));
      EXPECT_EQ(xFileBytes(*merged(j), format, flags), xFileBytes(*old, format, flags));
    }
  EXPECT_EQ(j.pieces().size(), 5u);  // the null part is left out
  const std::vector<ConstMeshBuilderRef> none;
  EXPECT_EQ(xFileBytes(none, xof::Text, xof::All), xFileBytes(MeshBuilder(), xof::Text, xof::All));
  EXPECT_EQ(xFileBytes(none, xof::Binary, xof::All), xFileBytes(MeshBuilder(), xof::Binary, xof::All));
}

// The pieces are owning references: they outlive the scene they came from.
TEST(JoinedMesh, PiecesKeepTheirPartsAfterTheSceneGoes) {
  std::vector<ConstMeshBuilderRef> kept;
  QByteArray before;
  {
    const std::vector<MeshBuilderRef> ps = parts();
    const JoinedMesh j = JoinedMesh::of({ps.begin(), ps.end()});
    before = xFileBytes(j.pieces(), xof::Text, xof::All);
    kept = j.pieces();
  }
  ASSERT_EQ(kept.size(), 3u);
  for (const ConstMeshBuilderRef& p : kept) EXPECT_EQ(p.use_count(), 1);
  EXPECT_EQ(xFileBytes(kept, xof::Text, xof::All), before);
}

TEST(JoinedMesh, OneBuilderStandsForItselfAndNothingIsEmpty) {
  const MeshBuilderRef mb = CreateMeshBuilder();
  Cube(*mb, 1);
  const JoinedMesh j = JoinedMesh::of({mb});
  ASSERT_EQ(j.pieces().size(), 1u);
  EXPECT_EQ(j.pieces()[0], mb);
  EXPECT_EQ(j.faceCount(), 6u);
  EXPECT_NE(merged(j), mb);
  EXPECT_EQ(xText(*merged(j)), xText(*mb));

  const JoinedMesh none, null = JoinedMesh::of({nullptr});
  EXPECT_FALSE(none);
  EXPECT_TRUE(none.pieces().empty());
  EXPECT_EQ(none.faceCount(), 0u);
  EXPECT_EQ(merged(none)->GetFaceCount(), 0);
  ASSERT_TRUE(null);  // a scene with nothing in it
  EXPECT_TRUE(null.pieces().empty());
  const JoinedMesh empty = JoinedMesh::of({});
  ASSERT_TRUE(empty);
  EXPECT_EQ(merged(empty)->GetFaceCount(), 0);
}

}  // namespace
}  // namespace hx::rm
