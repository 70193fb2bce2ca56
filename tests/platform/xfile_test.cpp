// The X file of a mesh builder, read back by an independent reader (assimp),
// and the scene bitmap's byte layout.
#include <gtest/gtest.h>

#include <QFile>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <set>

#include "base/cp932.h"
#include "base/vb.h"
#include "platform/rm/headlesshost.h"
#include "platform/rm/meshbuilder.h"
#include "platform/rm/xfile.h"
#include "platform/rm/xtexname.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "view3d/dx7support.h"
#include "view3d/scenebitmap.h"

using namespace hx;
using namespace hx::rm;

namespace {

// A small scene: a textured quad pair, a translucent glass triangle with a
// material, and a plain coloured cube.
MeshBuilderRef sampleScene(Dx7D3drmSupport& dx, int& corners) {
  // The stored path has a Japanese folder; only its last part, kabe1.bmp, is expected back as the
  // texture's name in the file.
  auto wall = std::make_shared<Texture>(QImage(4, 4, QImage::Format_RGB32), QStringLiteral("\\tex\\CG部品\\kabe1.bmp"));
  MeshBuilderRef scene = dx.CreateMeshBuilder();
  MeshBuilderRef part = dx.CreateMeshBuilder();
  // Four corners of a 3 by 2 rectangle in the z = 0 plane; by the counts asserted below, AddFace2
  // gives two faces here, so its four corners count twice in `corners`.
  part->AddVertex(0, 0, 0), part->AddVertex(0, 2, 0), part->AddVertex(3, 2, 0), part->AddVertex(3, 0, 0);
  dx.AddFace2(*part, {0, 1, 2, 3});
  part->GenerateNormals(0, 0);
  part->SetTexture(wall);
  // For i = 0..3 this gives (0,0), (1,0), (0,1), (1,1), so every corner has texture coordinates
  // and the import finds UVs on this mesh.
  for (int i = 0; i < 4; ++i) part->SetTextureCoordinates(i, float(i % 2), float(i / 2));
  scene->AddMeshBuilder(*part);

  part = dx.CreateMeshBuilder();
  part->AddVertex(0, 0, 1), part->AddVertex(1, 1, 1), part->AddVertex(1, 0, 1);
  dx.AddFace2(*part, {0, 1, 2});
  part->GenerateNormals(0, 0);
  // Alpha 0.6 makes the triangle translucent, and SetMaterial gives it a material apart from the
  // textured quad's and the cube's.
  part->SetColor(Dx7D3drmSupport::RGBA(0.5f, 0.7f, 0.9f, 0.6f));
  part->SetMaterial(dx.CreateMaterial(50));
  scene->AddMeshBuilder(*part);

  part = dx.CreateMeshBuilder();
  dx.Cube(*part, 1);
  part->SetColorRGB(0.8f, 0.2f, 0.2f);
  // Moves the cube clear of the other two parts.
  part->Translate(5, 0, 0);
  scene->AddMeshBuilder(*part);
  // 8 + 6 + 24 = 38: a face corner each, matched against the imported vertex count, since the
  // import gives one vertex per corner.
  corners = 4 * 2 + 3 * 2 + 4 * 6;
  return scene;
}

// Totals over all the imported meshes; `normals` and `uvs` start true and are ANDed per mesh, so
// one mesh without them makes them false.
struct Loaded {
  unsigned faces = 0, vertices = 0, meshes = 0, materials = 0;
  bool normals = true, uvs = true;
  std::set<std::string> textures;
};

Loaded load(const QString& file) {
  // The importer owns the scene it returns, so everything needed is copied into `Loaded` before
  // the importer goes out of scope.
  Assimp::Importer importer;
  // Flags 0: no post-processing steps, so the counts are what the reader makes of the file itself.
  const aiScene* sc = importer.ReadFile(file.toStdString(), 0);
  // EXPECT, not ASSERT, because the function returns a value; on failure the empty `Loaded` also
  // fails the count checks.
  EXPECT_TRUE(sc) << importer.GetErrorString();
  Loaded out;
  if (!sc) return out;
  out.meshes = sc->mNumMeshes;
  out.materials = sc->mNumMaterials;
  for (unsigned i = 0; i < sc->mNumMeshes; ++i) {
    const aiMesh* m = sc->mMeshes[i];
    out.faces += m->mNumFaces;
    out.vertices += m->mNumVertices;
    out.normals = out.normals && m->HasNormals();
    out.uvs = out.uvs && m->HasTextureCoords(0);
  }
  for (unsigned i = 0; i < sc->mNumMaterials; ++i) {
    aiString path;
    // Only each material's first diffuse texture; the set folds materials that share one picture
    // into a single name.
    if (sc->mMaterials[i]->GetTexture(aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS) out.textures.insert(path.C_Str());
  }
  return out;
}

}  // namespace

TEST(XFile, TextAndBinaryLoadWithTheSameCounts) {
  hx::test::ScriptedUi ui;
  Dx7D3drmSupport dx(ui);
  int corners = 0;
  MeshBuilderRef scene = sampleScene(dx, corners);
  // Two faces for the quad, two for the triangle, six for the cube.
  ASSERT_EQ(scene->GetFaceCount(), 2 + 2 + 6);
  hx::test::TempDir dir;
  for (int format : {xof::Text, xof::Binary}) {
    SCOPED_TRACE(format);
    const QString file = dir.host(format == xof::Text ? QStringLiteral("t.x") : QStringLiteral("b.x"));
    saveXFile(*scene, file, format, xof::All);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The 16-byte X file header: "xof ", version 0302, format "txt " or "bin ", and 0032 for
    // 32-bit floats.
    EXPECT_EQ(f.read(16), format == xof::Text ? QByteArray("xof 0302txt 0032") : QByteArray("xof 0302bin 0032"));
    f.close();
    const Loaded l = load(file);
    EXPECT_EQ(l.faces, 10u);
    EXPECT_EQ(l.vertices, unsigned(corners));  // one vertex per face corner after import
    EXPECT_EQ(l.materials, 3u);                // texture, glass, red
    EXPECT_EQ(l.meshes, 3u);                   // one per material
    EXPECT_TRUE(l.normals);
    EXPECT_TRUE(l.uvs);
    // The folders of the stored path are dropped from the name.
    EXPECT_EQ(l.textures, (std::set<std::string>{"kabe1.bmp"}));
  }
}

// The names the file gives its textures hold on any system: plain ASCII,
// the extension kept, a plain name as it was, never two pictures under one
// name.
TEST(XFile, TextureNamesArePlainAsciiAndDistinct) {
  struct Case {
    QString path, name;
  } cases[] = {
      {QStringLiteral("\\tex\\CG部品\\kabe1.bmp"), QStringLiteral("kabe1.bmp")},
      {QStringLiteral("/home/u/CG部品/外壁/壁01-3.bmp"), QStringLiteral("~58C101-3.bmp")},
      {QStringLiteral("内部建具\\07ｔ両開1.bmp"), QStringLiteral("07~FF54~4E21~958B1.bmp")},
      {QStringLiteral("D614.bmp"), QStringLiteral("D614.bmp")},
      {QStringLiteral("best_192-a.BMP"), QStringLiteral("best_192-a.BMP")},
      {QStringLiteral("my wall~2.bmp"), QStringLiteral("my~0020wall~007E2.bmp")},
  };
  // Non-ASCII characters, a space and '~' become '~' and four hex digits, e.g. ' ' to ~0020 and
  // '~' to ~007E; folders are dropped and plain names pass through unchanged.
  for (const Case& c : cases) EXPECT_EQ(xTextureName(c.path), c.name) << c.path.toStdString();
  // Names that a looser rule would fold together.
  const QStringList names = {QStringLiteral("壁.bmp"),   QStringLiteral("~58C1.bmp"), QStringLiteral("_58C1.bmp"),
                             QStringLiteral("58C1.bmp"), QStringLiteral("?.bmp"),     QStringLiteral("？.bmp"),
                             QStringLiteral("A.bmp"),    QStringLiteral("Ａ.bmp")};
  // Equal counts below mean no two inputs share an output: 壁.bmp becomes ~58C1.bmp, and the
  // literal ~58C1.bmp stays distinct because its '~' is escaped.
  std::set<QString> out;
  for (const QString& n : names) {
    const QString x = xTextureName(n);
    out.insert(x);
    EXPECT_TRUE(x.endsWith(QStringLiteral(".bmp"))) << x.toStdString();
    // Below 0x7F: printable ASCII or control characters only, never DEL or anything wider.
    for (QChar ch : x) EXPECT_LT(ch.unicode(), 0x7F) << x.toStdString();
  }
  EXPECT_EQ(out.size(), size_t(names.size()));
}

// A texture with a Japanese file name: the file names it in ASCII, and a
// reader finds it under that name.
TEST(XFile, JapaneseTextureNameReadBack) {
  hx::test::TempDir dir;
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(Qt::gray);
  auto tex = std::make_shared<Texture>(img, dir.stored() + QStringLiteral("外壁\\壁01-3.bmp"));
  MeshBuilder mb;
  mb.AddVertex(0, 0, 0), mb.AddVertex(0, 1, 0), mb.AddVertex(1, 1, 0);
  // One normal, shared by all three corners of the face.
  const int32_t n = mb.AddNormal(0, 0, -1);
  const int32_t corners[3] = {0, 1, 2};
  mb.CreateFace(corners, n);
  mb.SetTexture(tex);
  for (int format : {xof::Text, xof::Binary}) {
    SCOPED_TRACE(format);
    // Both formats write the same name, so the binary pass replaces the text one.
    const QString file = dir.host(QStringLiteral("j.x"));
    saveXFile(mb, file, format, xof::All);
    // The bytes hold no CP932 form of the Japanese name either, not only no UTF-16 or UTF-8 form.
    EXPECT_FALSE(dir.read(QStringLiteral("j.x")).contains(toCp932(QStringLiteral("壁"))));
    // The reader finds the texture under the escaped name of the file part alone.
    EXPECT_EQ(load(file).textures, (std::set<std::string>{"~58C101-3.bmp"}));
  }
}

TEST(XFile, TextContent) {
  MeshBuilder mb;
  mb.AddVertex(0, 0, 0), mb.AddVertex(1, 0, 0), mb.AddVertex(1, 1, 0.5f);
  const int32_t n = mb.AddNormal(0, 0, -1);
  Face f = mb.CreateFace();
  for (int i = 0; i < 3; ++i) f.AddVertexAndNormalIndexed(i, n);
  // The face colour's alpha 0.6 shows up in the material line checked below.
  f.SetColor(packRgba(1, 0, 0, 0.6));
  // Normals and materials only, so the file may have no texture coordinates.
  const QByteArray text = xFileBytes(mb, xof::Text, xof::Normals | xof::Materials);
  // Each vertex is three floats with six decimals ending ";,", the last ";;"; then one face of
  // three corners.
  EXPECT_TRUE(text.contains("Mesh {\n  3;\n  0.000000;0.000000;0.000000;,\n  1.000000;0.000000;0.000000;,\n"
                            "  1.000000;1.000000;0.500000;;\n  1;\n  3;0,1,2;;\n"));
  EXPECT_TRUE(text.contains("1.000000;0.000000;0.000000;0.600000;;"));
  // One normal, and the face's three corners all point to index 0.
  EXPECT_TRUE(text.contains("MeshNormals {\n  1;\n  0.000000;0.000000;-1.000000;;\n  1;\n  3;0,0,0;;"));
  EXPECT_FALSE(text.contains("template"));
  EXPECT_FALSE(text.contains("MeshTextureCoords"));
  // The compressed format is refused, and an unwritable path raises VbError instead of failing
  // silently.
  EXPECT_THROW(xFileBytes(mb, xof::Compressed, xof::All), VbError);
  EXPECT_THROW(saveXFile(mb, QStringLiteral("/nonexistent/dir/a.x"), xof::Text, xof::All), VbError);
}

TEST(SceneBitmap, BytesOfASmallPicture) {
  QImage img(2, 2, QImage::Format_RGB32);
  img.setPixel(0, 0, qRgb(1, 2, 3));  // top row
  img.setPixel(1, 0, qRgb(4, 5, 6));
  img.setPixel(0, 1, qRgb(7, 8, 9));  // bottom row
  img.setPixel(1, 1, qRgb(10, 11, 12));
  // The length 78 is passed because the literal holds zero bytes, which would end a plain C string
  // early.
  const QByteArray expected = QByteArray(
      // file header: "BM", size 78, reserved, offset 54
      "BM\x4E\0\0\0\0\0\0\0\x36\0\0\0"
      // information header: 40, width 2, height 2, planes 1, 24 bits, the rest 0
      "\x28\0\0\0\x02\0\0\0\x02\0\0\0\x01\0\x18\0"
      "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
      // bottom row first, blue green red, padded to 8 bytes
      "\x09\x08\x07\x0C\x0B\x0A\0\0"
      "\x03\x02\x01\x06\x05\x04\0\0"
      // the block is sized for rows of 4 pixels: 8 more zero bytes
      "\0\0\0\0\0\0\0\0",
      78);
  EXPECT_EQ(sceneBitmapBytes(img, 2, 2), expected);
}

TEST(SceneBitmap, SizesFollowTheRoundedUpBlock) {
  struct Case {
    int w, h;
    qint64 size;
  } cases[] = {{640, 480, 921654}, {641, 3, 54 + 3 * 1932}, {1, 1, 54 + 12}};
  for (const Case& c : cases) {
    QImage img(c.w, c.h, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    const QByteArray b = sceneBitmapBytes(img, c.w, c.h);
    ASSERT_EQ(b.size(), c.size) << c.w;
    // Bytes 2 to 5 hold the file size, little-endian.
    EXPECT_EQ(quint8(b[2]) | quint8(b[3]) << 8 | quint8(b[4]) << 16 | quint8(b[5]) << 24, quint32(c.size));
    if (c.w == 641) {
      // 641·3 = 1923 bytes, so index 1922 is the last pixel byte and 1923 is the row's one padding
      // byte.
      EXPECT_EQ(quint8(b[54 + 1922]), 255);  // last pixel of the first row
      EXPECT_EQ(quint8(b[54 + 1923]), 0);    // row padding
      // Three rows of 1924 bytes fill 5772 of the 5796-byte block, leaving 24 zero bytes at the
      // end.
      EXPECT_EQ(b.right(3 * 8), QByteArray(3 * 8, '\0'));
    }
  }
}

TEST(SceneBitmap, SaveSceneReplacesTheFileOrReports) {
  hx::test::ScriptedUi ui;
  Dx7D3drmSupport dx(ui);
  hx::rm::HeadlessHost host;
  host.size = QSize(6, 4);
  host.shown = QImage(6, 4, QImage::Format_RGB32);
  host.shown.fill(qRgb(0, 0, 255));
  ASSERT_TRUE(dx.Init(&host));
  hx::test::TempDir dir;
  // A longer file already there: the size check below shows it is replaced, not overwritten in
  // place with its tail left.
  dir.write(QStringLiteral("s.bmp"), QByteArray(5000, 'x'));
  dx.SaveScene(dir.stored() + QStringLiteral("s.bmp"));
  EXPECT_TRUE(ui.boxes.empty());
  const QByteArray b = dir.read(QStringLiteral("s.bmp"));
  // Width 6 rounded up to 8 pixels: 8·3·4 rows = 96 bytes after the 54-byte header.
  ASSERT_EQ(b.size(), 54 + 4 * 2 * 4 * 3);
  // Pixels are stored blue, green, red, so the blue picture's first byte is 255.
  EXPECT_EQ(quint8(b[54]), 255);  // blue first
  // A folder that does not exist is reported in a single box, not thrown.
  dx.SaveScene(QStringLiteral("\\nonexistent\\folder\\s.bmp"));
  EXPECT_EQ(ui.boxes.size(), 1u);
}
