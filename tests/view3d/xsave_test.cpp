// "Ｘファイル保存": the scene as text and binary X files that an independent
// reader loads with the scene's counts, the textures beside them under the
// names the file gives them, the viewer offered only when it was copied and
// with an argument list, and failures that leave no file.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <cerrno>
#include <clocale>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <iostream>

#include "base/errbox.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "platform/rm/xfile.h"
#include "platform/rm/xtexname.h"
#include "samplehouse/samplehouse.h"
#include "support/hostile_folder.h"
#include "support/temp_dir.h"
#include "view3d_fixture.h"

namespace hx {
namespace {

struct XSave : test::View3dFixture {
  test::TempDir out;

  void SetUp() override {
    View3dFixture::SetUp();
    view.CGview();
    ASSERT_TRUE(view.sceneReady());
  }
  // The save dialog answers with this host path.
  void choose(const QString& host) { files.files.push_back(host); }
};

TEST_F(XSave, TextAndBinaryFilesLoadWithTheScenesCounts) {
  const rm::MeshBuilderRef whole = rm::merged(view.hold().SceneMB);
  const rm::MeshBuilder& scene = *whole;
  for (float pick : {2.0f, 1.0f}) {
    const QString file = out.host(pick == 2 ? QStringLiteral("house.x") : QStringLiteral("house_b.x"));
    choose(file);
    host.format = pick;
    outputs.CGsave();
    EXPECT_EQ(st.PickX, pick);
    EXPECT_FALSE(host.xShown);
    Assimp::Importer importer;
    const aiScene* sc = importer.ReadFile(file.toStdString(), 0);
    ASSERT_TRUE(sc) << importer.GetErrorString();
    unsigned faces = 0;
    for (unsigned i = 0; i < sc->mNumMeshes; ++i) faces += sc->mMeshes[i]->mNumFaces;
    EXPECT_EQ(faces, unsigned(scene.GetFaceCount())) << pick;
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(16), pick == 2 ? QByteArray("xof 0302txt 0032") : QByteArray("xof 0302bin 0032"));
  }
  // The proposal is the program's "XFile\" folder.
  ASSERT_FALSE(files.requests.empty());
  EXPECT_EQ(files.requests[0].fileName, hostPath(st.AppDir + QStringLiteral("XFile\\TEST.x")));
  EXPECT_TRUE(ui.boxes.empty());
  // The confirmation and the progress window show the path as the host
  // writes it, and so does the progress line of each copy.
  EXPECT_EQ(host.shownPaths, (std::vector<QString>{out.host("house.x"), out.host("house.x"), out.host("house_b.x"),
                                                   out.host("house_b.x")}));
  for (const QString& t : host.progressTexts) EXPECT_FALSE(t.contains(u'\\')) << t.toStdString();
}

TEST_F(XSave, CancelsWriteNothing) {
  struct Case {
    std::optional<QString> chosen;
    float pick;
  } cases[] = {{std::nullopt, 2}, {QStringLiteral(" *.x "), 2}, {QStringLiteral(""), 2}, {out.host("c.x"), 0}};
  for (const Case& c : cases) {
    files.files.push_back(c.chosen);
    host.format = c.pick;
    outputs.CGsave();
    EXPECT_FALSE(host.xShown);
  }
  EXPECT_FALSE(out.exists("c.x"));
  EXPECT_EQ(ui.current, Pointer::Default);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(XSave, TexturesAreCopiedBesideTheFile) {
  test::TempDir tex;
  QImage img(2, 2, QImage::Format_RGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(tex.host("wall.bmp")));
  ASSERT_TRUE(img.save(tex.host("roof.bmp")));
  // The pictures of the scene held.
  view.hold().texturePaths = {
      tex.stored() + QStringLiteral("wall.bmp"),
      tex.stored() + QStringLiteral("gone.bmp"),   // deleted since the build: skipped
      tex.host(QStringLiteral("roof.bmp")),        // written with "/"
      out.stored() + QStringLiteral("same.bmp"),   // already in the target folder
      tex.stored() + QStringLiteral("壁01-3.bmp"),  // copied under the X file's name for it
  };
  ASSERT_TRUE(img.save(tex.host("壁01-3.bmp"), "BMP"));
  out.write(QStringLiteral("same.bmp"), QByteArray("keep me"));
  choose(out.host("house.x"));
  outputs.CGsave();
  EXPECT_TRUE(out.exists("house.x"));
  EXPECT_EQ(out.read("wall.bmp"), tex.read("wall.bmp"));
  EXPECT_EQ(out.read("roof.bmp"), tex.read("roof.bmp"));
  EXPECT_FALSE(out.exists("gone.bmp"));
  EXPECT_EQ(out.read("same.bmp"), QByteArray("keep me"));
  EXPECT_EQ(out.read(rm::xTextureName(QStringLiteral("壁01-3.bmp"))), tex.read("壁01-3.bmp"));
  EXPECT_FALSE(out.exists("壁01-3.bmp"));
  EXPECT_TRUE(ui.boxes.empty());  // no viewer in the program folder: nothing asked
  EXPECT_TRUE(host.started.empty());
}

// A copy that fails is told with the error box; the textures after it are
// still copied unless the user stops on a box that lets him.
TEST_F(XSave, AFailedTextureCopyIsToldAndTheOthersAreCopied) {
  test::TempDir tex;
  tex.write(QStringLiteral("a.bmp"), "A");
  tex.write(QStringLiteral("b.bmp"), "B");
  tex.write(QStringLiteral("c.bmp"), "C");
  view.hold().texturePaths = {tex.stored() + QStringLiteral("a.bmp"), tex.stored() + QStringLiteral("b.bmp"),
                              tex.stored() + QStringLiteral("c.bmp")};
  struct Case {
    int error;                  // the host's error at the copy of b.bmp
    std::optional<int> answer;  // to the box
    int16_t code;
    bool after;  // c.bmp copied
  } const cases[] = {
      {ENAMETOOLONG, std::nullopt, err::BadFileName, true},  // OK alone: no choice to stop
      {EIO, mb::Ignore, err::DeviceIO, true},
      {EIO, mb::Abort, err::DeviceIO, false},
      {ENOSPC, mb::Cancel, err::DiskFull, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    test::TempDir target;
    ui.boxes.clear();
    if (c.answer) ui.answers.push_back(*c.answer);
    setFileFaultHook([&](FileOp op, const QString& host) {
      return op == FileOp::Create && host.endsWith(QStringLiteral("/b.bmp")) ? c.error : 0;
    });
    choose(target.host("house.x"));
    outputs.CGsave();
    setFileFaultHook({});
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, errBoxText(c.code));
    EXPECT_EQ(ui.boxes[0].style, errBoxStyle(c.code));
    EXPECT_EQ(target.read("a.bmp"), QByteArray("A"));
    EXPECT_FALSE(target.exists("b.bmp"));
    EXPECT_EQ(target.exists("c.bmp"), c.after);
    EXPECT_TRUE(target.exists("house.x"));
  }
}

// A picture of the scene that is no longer a file it can copy: longer than
// any picture (refused unread, told by its name), a FIFO, a device or a
// folder (never waited on, told by its name as no regular file), or a
// dangling link (as a deleted one, not told). The others are copied.
TEST_F(XSave, APictureThatIsNoFileToCopyIsSkippedAndTheOthersAreCopied) {
  test::TempDir tex;
  tex.write(QStringLiteral("a.bmp"), "A");
  tex.write(QStringLiteral("c.bmp"), "C");
  enum Told { Nothing, TooLong, NotAFile };
  QString noDevice;  // why no device node could be made (mknod needs root)
  const struct {
    const char* form;
    std::function<void(const QString&)> make;
    Told told;
  } cases[] = {
      {"over its bound",
       [](const QString& h) {
         QFile f(h);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         ASSERT_TRUE(f.resize(PictureMaxBytes + 1));  // sparse: nothing is written
       },
       TooLong},
      {"FIFO", [](const QString& h) { ASSERT_EQ(::mkfifo(QFile::encodeName(h).constData(), 0644), 0); }, NotAFile},
      {"device (a node of the test's own)",
       [&](const QString& h) { noDevice = test::makeCharDevice(h, test::kMemMajor, test::kNullMinor); }, NotAFile},
      {"folder", [](const QString& h) { ASSERT_TRUE(QDir().mkpath(h)); }, NotAFile},
      {"dangling link",
       [&](const QString& h) { ASSERT_TRUE(QFile::link(tex.host(QStringLiteral("none")), h)); }, Nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    const QString b = tex.host(QStringLiteral("b.bmp"));
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(b).toStdString()));
    c.make(b);
    if (!noDevice.isEmpty()) {
      std::cout << "skipped: " << noDevice.toStdString() << "\n";
      noDevice.clear();
      continue;
    }
    view.hold().texturePaths = {tex.stored() + QStringLiteral("a.bmp"), tex.stored() + QStringLiteral("b.bmp"),
                                tex.stored() + QStringLiteral("c.bmp")};
    test::TempDir target;
    ui.boxes.clear();
    files.files.clear();  // a child's answer is taken in the child only
    choose(target.host("house.x"));
    const QString told = c.told == TooLong    ? fileTooLongText(FileTooLong(b, PictureMaxBytes))
                         : c.told == NotAFile ? errBoxText(err::LoadFromFile, b)
                                              : QString();
    const test::ChildRun run = test::runInChild(60, 3, [&](std::vector<int>& o) {
      outputs.CGsave();
      o[0] = int(ui.boxes.size());
      o[1] = ui.boxes.size() == 1 && ui.boxes[0].text == told ? 1 : 0;
      o[2] = target.read("a.bmp") == "A" && target.read("c.bmp") == "C" && !target.exists("b.bmp") ? 1 : 0;
    });
    ASSERT_FALSE(run.hung) << "the copy waited";
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.out[0], c.told != Nothing ? 1 : 0);
    EXPECT_EQ(run.out[1], c.told != Nothing ? 1 : 0) << "the box names the picture and why it was not copied";
    EXPECT_EQ(run.out[2], 1) << "the others copied, this one not";
  }
}

TEST_F(XSave, ViewerIsCopiedAndStartedWithAnArgumentList) {
  QDir(app.host()).mkpath(QStringLiteral("XFile"));
  for (const char* f : {"QZXview.exe", "light1.qzx", "light2.qzx"}) app.write(QStringLiteral("XFile/") + f, f);
  test::TempDir spaced;
  QDir(spaced.host()).mkpath(QStringLiteral("my house; rm -rf"));
  const QString folder = spaced.host(QStringLiteral("my house; rm -rf"));
  const QString file = folder + QStringLiteral("/a b.x");
  choose(file);
  ui.answers.push_back(mb::Yes);
  outputs.CGsave();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Ｘファイルビューワを起動しますか？"));
  EXPECT_EQ(ui.boxes[0].title, QStringLiteral("Ｘファイル保存完了"));
  EXPECT_EQ(ui.boxes[0].style, mb::YesNo);
  for (const char* f : {"QZXview.exe", "light1.qzx", "light2.qzx"}) EXPECT_TRUE(QFile::exists(folder + u'/' + f)) << f;
  ASSERT_EQ(host.started.size(), 1u);
  EXPECT_EQ(QDir::cleanPath(host.started[0].program), QDir::cleanPath(folder + QStringLiteral("/QZXview.exe")));
  EXPECT_EQ(host.started[0].args, QStringList{file});

  // Saving into the program folder copies no viewer and asks nothing.
  choose(app.host(QStringLiteral("top.x")));
  outputs.CGsave();
  EXPECT_EQ(ui.boxes.size(), 1u);
  // Saving into the viewer's own folder asks again, the files staying as they are.
  choose(app.host(QStringLiteral("XFile/in.x")));
  ui.answers.push_back(mb::No);
  outputs.CGsave();
  EXPECT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(app.read(QStringLiteral("XFile/QZXview.exe")), QByteArray("QZXview.exe"));
  EXPECT_EQ(host.started.size(), 1u);
}

// A copy that did not happen is no viewer: the proposed folder (the viewer's
// own) without a viewer, another folder, and a viewer without its light files
// ask nothing.
TEST_F(XSave, NoViewerCopiedAsksNothing) {
  QDir(app.host()).mkpath(QStringLiteral("XFile"));
  test::TempDir other;
  struct Case {
    const char* what;
    QString file;
    std::vector<const char*> shipped;
  } cases[] = {
      {"the proposed folder", app.host(QStringLiteral("XFile/TEST.x")), {}},
      {"another folder", other.host(QStringLiteral("a.x")), {}},
      {"the viewer without its lights", other.host(QStringLiteral("b.x")), {"QZXview.exe"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : c.shipped) app.write(QStringLiteral("XFile/") + f, f);
    choose(c.file);
    outputs.CGsave();
    EXPECT_TRUE(QFile::exists(c.file));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(host.started.empty());
    EXPECT_FALSE(other.exists("light1.qzx"));
  }
  EXPECT_FALSE(QFile::exists(app.host(QStringLiteral("XFile/light1.qzx"))));
}

// A viewer that was copied but cannot run here says so plainly.
TEST_F(XSave, ViewerThatCannotStartSaysSo) {
  QDir(app.host()).mkpath(QStringLiteral("XFile"));
  for (const char* f : {"QZXview.exe", "light1.qzx", "light2.qzx"}) app.write(QStringLiteral("XFile/") + f, f);
  host.starts = false;
  choose(out.host("house.x"));
  ui.answers.push_back(mb::Yes);
  outputs.CGsave();
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text, QStringLiteral("Ｘファイルビューワを起動できません。\r\n") + out.host("QZXview.exe"));
  EXPECT_EQ(ui.boxes[1].style, mb::OkOnly | mb::Exclamation);
  EXPECT_EQ(host.started.size(), 1u);
  EXPECT_FALSE(host.xShown);
}

TEST_F(XSave, UnwritableTargetsReportAndLeaveNoFile) {
  // A folder that is a file, and a read-only folder (not read-only to root).
  out.write(QStringLiteral("plain"), "x");
  QDir(out.host()).mkpath(QStringLiteral("ro"));
  const QString ro = out.host(QStringLiteral("ro"));
  QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const bool rootRights = QFile(ro + QStringLiteral("/probe")).open(QIODevice::WriteOnly);
  QFile::remove(ro + QStringLiteral("/probe"));
  struct Case {
    QString folder;
    bool applies;
    int16_t code;  // a folder that is a file is none; a read-only one cannot be written
  } cases[] = {{out.host(QStringLiteral("plain")), true, err::PathNotFound}, {ro, !rootRights, err::PermissionDenied}};
  for (const Case& c : cases) {
    if (!c.applies) continue;
    ui.boxes.clear();
    choose(c.folder + QStringLiteral("/house.x"));
    outputs.CGsave();
    ASSERT_EQ(ui.boxes.size(), 1u) << c.folder.toStdString();
    EXPECT_EQ(ui.boxes[0].text, errMessage(c.code));
    EXPECT_FALSE(ui.boxes[0].text.isEmpty());
    EXPECT_EQ(ui.boxes[0].style, mb::OkOnly);
    EXPECT_FALSE(host.xShown);
  }
  EXPECT_TRUE(QDir(ro).entryList(QDir::Files | QDir::Hidden).isEmpty());
  EXPECT_EQ(QDir(out.host()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plain")});
  QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(XSave, TextFileIsTheSameUnderADecimalCommaLocale) {
  const QByteArray plain = rm::xFileBytes(*rm::merged(view.hold().SceneMB), rm::xof::Text, rm::xof::All);
  const std::string old = std::setlocale(LC_ALL, nullptr);
  const QLocale oldQt;
  // The C library's locale where it is installed; Qt's always.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) std::setlocale(LC_ALL, "de_DE.utf8");
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QByteArray comma = rm::xFileBytes(*rm::merged(view.hold().SceneMB), rm::xof::Text, rm::xof::All);
  std::setlocale(LC_ALL, old.c_str());
  QLocale::setDefault(oldQt);
  EXPECT_EQ(comma, plain);
  EXPECT_TRUE(plain.contains("0.5") || plain.contains(".0"));
}

// The house the program folder ships, with the pictures of the texture
// library: Japanese file names among them.
struct XSaveSample : test::View3dFixture {
  void SetUp() override {
    View3dFixture::SetUp();
    st.AppDir = storedPath(QStringLiteral(HALVEX_BUILD_APPDIR)) + u'\\';
    ASSERT_TRUE(sample::writeFullSampleHouse(st).isEmpty());
    view.CGview();
    ASSERT_TRUE(view.sceneReady());
  }
};

// Read as another viewer reads it: every texture the file names is a file
// beside it (the name's bytes as this system's file name) with the picture
// the scene used, in text and binary.
TEST_F(XSaveSample, EveryTextureTheFileNamesIsFoundBesideIt) {
  const rm::MeshBuilderRef whole = rm::merged(view.hold().SceneMB);
  const rm::MeshBuilder& scene = *whole;
  std::set<std::tuple<uint32_t, const rm::Material*, const rm::Texture*>> materials;
  std::map<std::string, QString> source;  // name in the file -> the picture used
  std::set<QString> pictures;
  unsigned texturedFaces = 0;
  for (const rm::FaceData& f : scene.faces()) {
    if (!f.texture) continue;
    ++texturedFaces;
    materials.emplace(f.colour, f.material.get(), f.texture.get());
    source[rm::xTextureName(f.texture->GetName()).toStdString()] = hostPath(storedPath(f.texture->GetName()));
    pictures.insert(PathFile(storedPath(f.texture->GetName())));
  }
  ASSERT_TRUE(pictures.count(QStringLiteral("壁01-3.bmp")) && pictures.count(QStringLiteral("D614.bmp")))
      << "the siding and the ground";
  EXPECT_EQ(source.size(), pictures.size()) << "one name for each picture";
  for (float pick : {2.0f, 1.0f}) {
    SCOPED_TRACE(pick);
    test::TempDir out;
    const QString file = out.host(QStringLiteral("house.x"));
    files.files.push_back(file);
    host.format = pick;
    outputs.CGsave();
    Assimp::Importer importer;
    const aiScene* sc = importer.ReadFile(file.toStdString(), 0);
    ASSERT_TRUE(sc) << importer.GetErrorString();
    std::set<unsigned> textured;
    std::set<std::string> named;
    for (unsigned i = 0; i < sc->mNumMaterials; ++i) {
      aiString name;
      if (sc->mMaterials[i]->GetTexture(aiTextureType_DIFFUSE, 0, &name) != AI_SUCCESS) continue;
      textured.insert(i);
      named.insert(name.C_Str());
      const std::filesystem::path beside = std::filesystem::path(QFile::encodeName(out.host()).toStdString()) / name.C_Str();
      ASSERT_TRUE(std::filesystem::is_regular_file(beside)) << name.C_Str();
      ASSERT_TRUE(source.count(name.C_Str())) << name.C_Str();
      EXPECT_EQ(readFileBytes(QFile::decodeName(beside.c_str())), readFileBytes(source[name.C_Str()])) << name.C_Str();
    }
    EXPECT_EQ(textured.size(), materials.size());
    EXPECT_EQ(named.size(), source.size());
    unsigned faces = 0;
    for (unsigned m = 0; m < sc->mNumMeshes; ++m)
      if (textured.count(sc->mMeshes[m]->mMaterialIndex)) faces += sc->mMeshes[m]->mNumFaces;
    EXPECT_EQ(faces, texturedFaces);
  }
  EXPECT_TRUE(ui.boxes.empty());
}

// Panels whose pictures have file names far longer than a file name can
// be once written in ASCII: the X file names each by a name that fits, and
// every picture, the ones after them too, is beside it under that name.
struct XSaveLongNames : test::View3dFixture {
  test::TempDir tex;
  std::vector<QString> names;
  void SetUp() override {
    View3dFixture::SetUp();
    QString kanji;
    for (int i = 0; i < 60; ++i) kanji += QChar(0x4E00 + i * 7);
    // Two names alike in all but their last character (as long as a file
    // name may be), and a short one after.
    const QString common = kanji + kanji.left(20);
    names = {kanji + QStringLiteral(".bmp"), common + QStringLiteral("一.bmp"), common + QStringLiteral("二.bmp"),
             QStringLiteral("wall.bmp")};
    QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (size_t i = 0; i < names.size(); ++i) {
      QImage img(4, 4, QImage::Format_RGB32);
      img.fill(colours[i]);
      writeFileAtomic(tex.host(names[i]), [&] {
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "BMP");
        return b;
      }());
      const int e = int(i) + 1;
      const float v[10] = {float(e * 960), 0, float(e * 960 + 900), 0, 2000, 2000, 0, 0, 1, 25};
      for (int k = 0; k < 10; ++k) st.CgPanelTbl(k + 1, 1, e) = v[k];
      st.CgPanelFile(1, e) = tex.stored() + names[i];
      st.CgPanelCnt(1) = int16_t(e);
    }
    view.CGview();
    ASSERT_TRUE(view.sceneReady());
  }
};

TEST_F(XSaveLongNames, EveryPictureIsBesideTheFileUnderTheNameItGives) {
  std::set<QString> used;
  for (int i = st.TexLoaded.lo(); i <= st.TexLoaded.hi(); ++i)
    if (!st.TexLoaded(i).isEmpty()) used.insert(PathFile(storedPath(st.TexLoaded(i))));
  ASSERT_EQ(used, std::set<QString>(names.begin(), names.end())) << "every panel's picture taken by the build";
  test::TempDir out;
  const QString file = out.host(QStringLiteral("house.x"));
  files.files.push_back(file);
  outputs.CGsave();
  EXPECT_TRUE(ui.boxes.empty());
  Assimp::Importer importer;
  const aiScene* sc = importer.ReadFile(file.toStdString(), 0);
  ASSERT_TRUE(sc) << importer.GetErrorString();
  std::set<std::string> named;
  for (unsigned i = 0; i < sc->mNumMaterials; ++i) {
    aiString name;
    if (sc->mMaterials[i]->GetTexture(aiTextureType_DIFFUSE, 0, &name) == AI_SUCCESS) named.insert(name.C_Str());
  }
  std::set<std::string> expected;
  for (const QString& n : names) {
    const QString x = rm::xTextureName(n);
    expected.insert(x.toStdString());
    EXPECT_LE(QFile::encodeName(x).size(), 240) << x.toStdString();
    EXPECT_EQ(out.read(x), tex.read(n)) << x.toStdString();
  }
  EXPECT_EQ(named, expected);
  EXPECT_EQ(QDir(out.host()).entryList(QDir::Files).size(), names.size() + 1);
}

// The progress window paints while the file is written: the window system
// gets its events after every chunk of the file, not only once it is done
// (the text file is the longer one).
TEST_F(XSaveSample, TheProgressWindowPaintsWhileTheFileIsWritten) {
  test::TempDir out;
  const QString file = out.host(QStringLiteral("house.x"));
  files.files.push_back(file);
  host.format = 2;
  int whileWriting = 0;
  ui.onPump = [&] { whileWriting += host.xShown && host.progressTexts.empty(); };
  outputs.CGsave();
  ui.onPump = nullptr;
  const qint64 chunks = QFileInfo(file).size() / qint64(StreamedFile::ChunkBytes);
  ASSERT_GE(chunks, 1) << "a file longer than a chunk";
  EXPECT_GE(whileWriting, chunks);
}

// The progress window paints while the pictures are copied beside the file,
// and shows the copy under way.
TEST_F(XSave, TheProgressWindowPaintsWhileThePicturesAreCopied) {
  test::TempDir tex;
  QImage img(2, 2, QImage::Format_RGB32);
  img.fill(Qt::red);
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) ASSERT_TRUE(img.save(tex.host(name), "BMP"));
  view.hold().texturePaths = {tex.stored() + QStringLiteral("a.bmp"), tex.stored() + QStringLiteral("b.bmp"),
                              tex.stored() + QStringLiteral("c.bmp")};
  choose(out.host("house.x"));
  QStringList copying;
  ui.onPump = [&] {
    if (!host.progressTexts.empty() && host.progressTexts.back().startsWith(QStringLiteral("テクスチャファイル保存|")))
      copying << host.progressTexts.back().section(u'|', 1);
  };
  outputs.CGsave();
  ui.onPump = nullptr;
  EXPECT_EQ(out.read("c.bmp"), tex.read("c.bmp"));
  ASSERT_FALSE(copying.isEmpty()) << "no pump while the pictures were copied";
  EXPECT_EQ(copying.front(), tex.host("a.bmp")) << "the first copy's line";
}

TEST(CopyReplacing, NeverOntoItselfAndReportsWhatIsMissing) {
  test::TempDir d;
  d.write(QStringLiteral("a.bmp"), "A");
  copyReplacing(d.host("a.bmp"), d.host("a.bmp"), PictureMaxBytes);
  EXPECT_EQ(d.read("a.bmp"), QByteArray("A"));
  copyReplacing(d.host("a.bmp"), d.host("b.bmp"), PictureMaxBytes);
  EXPECT_EQ(d.read("b.bmp"), QByteArray("A"));
  struct Case {
    QString from, to;
    int16_t code;
  } cases[] = {{d.host("none.bmp"), d.host("c.bmp"), 53},
               {d.host("none.bmp"), d.host("none.bmp"), 53},  // no file is no copy, even onto itself
               {d.host("a.bmp"), d.host("no/c.bmp"), 76}};
  for (const Case& c : cases) {
    try {
      copyReplacing(c.from, c.to, PictureMaxBytes);
      ADD_FAILURE() << "copied";
    } catch (const VbError& e) {
      EXPECT_EQ(e.code(), c.code);
    }
  }
}

}  // namespace
}  // namespace hx
