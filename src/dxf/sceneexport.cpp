#include "dxf/sceneexport.h"

#include <cstring>

#include "base/bytebuffer.h"
#include "base/errbox.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/steppump.h"
#include "base/uiport.h"
#include "base/vb.h"
#include "dxf/colours.h"
#include "platform/filedialogs.h"

namespace hx::dxf {

namespace {

constexpr int32_t ProgressEvery = 4096;

// The caller's builder as the one piece of a scene (null: none), as a
// reference that owns nothing, for the length of the call.
struct OnePiece {
  rm::ConstMeshBuilderRef one[1];
  explicit OnePiece(const rm::MeshBuilder* scene) : one{rm::ConstMeshBuilderRef(rm::ConstMeshBuilderRef(), scene)} {}
  ScenePieces pieces() const { return one[0] ? ScenePieces(one) : ScenePieces(); }
};

// Lines of fixed text with their line end, appended by their known length.
template <class Out, size_t N>
void lines(Out& out, const char (&text)[N]) {
  out.append(text, N - 1);
}

template <size_t N>
char* put(char* p, const char (&text)[N]) {
  std::memcpy(p, text, N - 1);
  return p + N - 1;
}

char* numberLine(char* p, double v, int digits) {
  p += strChars(p, v, digits);
  *p++ = '\r', *p++ = '\n';
  return p;
}

// The most one face can take: its head, the colour and twelve numbers.
constexpr size_t FaceMaxBytes = 32 + 5 + StrCharsMax + 2 + 12 * (5 + StrCharsMax + 2);

// The colour lines of the last face colour: faces come in runs of one colour,
// so the colour number and its text are made once a run.
struct ColourLines {
  uint32_t rgb = ~0u;  // none yet: a face colour's top byte is masked off
  size_t n = 0;
  char text[5 + StrCharsMax + 2];

  char* put(char* p, uint32_t colour) {
    if ((colour & 0xFFFFFF) != rgb) {
      rgb = colour & 0xFFFFFF;
      const int16_t no = AciMatch(int((colour >> 16) & 0xFF), int((colour >> 8) & 0xFF), int(colour & 0xFF));
      n = no > 0 ? size_t(numberLine(dxf::put(text, " 62\r\n"), no, DoubleDigits) - text) : 0;
    }
    std::memcpy(p, text, n);
    return p + n;
  }
};

// The file's text, face by face, into a buffer or a file.
template <class Out>
void writeScene(Out& out, ScenePieces pieces, int moduleLen, const ExportProgress& progress) {
  const int32_t n = int32_t(rm::faceTotal(pieces));
  lines(out, "0\r\nSECTION\r\n2\r\nENTITIES\r\n");
  // Scene units to millimetres: × 10 × ModuleLen / 96, in double precision.
  auto mm = [moduleLen](float v) { return double(v) * 10 * moduleLen / 96; };
  ColourLines colour;
  int32_t i = 0;
  for (const rm::ConstMeshBuilderRef& scene : pieces) {
    for (const rm::FaceData& f : scene->faces()) {
      if (progress && i % ProgressEvery == 0) progress(i, n);
      ++i;
      const size_t corners = f.corners.size();
      if (corners != 3 && corners != 4) continue;
      // One face at a time into the output's room.
      char* const start = out.room(FaceMaxBytes);
      char* p = put(start, "  0\r\n3DFACE\r\n  8\r\n2\r\n");
      p = colour.put(p, f.colour);
      for (size_t k = 0; k < 4; ++k) {
        // A triangle repeats its third corner as the fourth.
        const rm::Vec3 c = scene->positions()[size_t(f.corners[std::min(k, corners - 1)].v)];
        // The file's Y is the scene's z and its Z the scene's height.
        const double xyz[3] = {mm(c.x), mm(c.z), mm(c.y)};
        static const char kCodes[3][4][6] = {{" 10\r\n", " 11\r\n", " 12\r\n", " 13\r\n"},
                                             {" 20\r\n", " 21\r\n", " 22\r\n", " 23\r\n"},
                                             {" 30\r\n", " 31\r\n", " 32\r\n", " 33\r\n"}};
        for (int a = 0; a < 3; ++a) {
          std::memcpy(p, kCodes[a][k], 5);
          p = numberLine(p + 5, xyz[a], SingleDigits);
        }
      }
      out.wrote(size_t(p - start));
    }
  }
  if (progress) progress(n, n);
  lines(out, "0\r\nENDSEC\r\n0\r\nEOF\r\n");
}

}  // namespace

QByteArray sceneDxfText(ScenePieces scene, int moduleLen, const ExportProgress& progress) {
  // About 26 lines of 8 bytes a face.
  ByteBuffer out(64 + rm::faceTotal(scene) * 220);
  writeScene(out, scene, moduleLen, progress);
  return out.take();
}

QByteArray sceneDxfText(const rm::MeshBuilder* scene, int moduleLen, const ExportProgress& progress) {
  return sceneDxfText(OnePiece(scene).pieces(), moduleLen, progress);
}

void writeSceneDxf(const QString& path, ScenePieces scene, int moduleLen, const ExportProgress& progress) {
  StreamedFile file(FollowedPath::chosen(path));
  writeScene(file, scene, moduleLen, progress);
  file.commit();
}

void writeSceneDxf(const QString& path, const rm::MeshBuilder* scene, int moduleLen,
                   const ExportProgress& progress) {
  writeSceneDxf(path, OnePiece(scene).pieces(), moduleLen, progress);
}


bool DXFsave(UiPort& ui, CommonDialog& dialog, const rm::MeshBuilder* scene, const QString& planName,
             int moduleLen) {
  return DXFsave(ui, dialog, OnePiece(scene).pieces(), planName, moduleLen);
}

bool DXFsave(UiPort& ui, CommonDialog& dialog, ScenePieces scene, const QString& planName, int moduleLen) {
  QString path;
  try {
    dialog.CancelError = true;
    dialog.Filter = QStringLiteral(".DXF File|*.dxf");
    dialog.FileName = planName + QStringLiteral("3D.dxf");
    dialog.ShowSave();
    path = dialog.FileName;
  } catch (const VbError&) {
    return false;  // cancelled, or the dialog could not be shown
  }
  if (path.isEmpty() || path.trimmed() == QStringLiteral("*.dxf")) return false;

  const Pointer saved = ui.pointer();
  // The user sees the path as the dialogs show it.
  const QString shown = hostPath(path);
  ui.progressShow(QStringLiteral("3D-DXF書き出し"), 100);
  ui.progressSet(0, shown + u' ' + QStringLiteral("作成中"));
  ui.setPointer(Pointer::Hourglass);
  StepPump pumps(ui);
  pumps.pump();
  bool written = false;
  runStep(ui, [&] {
    writeSceneDxf(path, scene, moduleLen, [&](int32_t done, int32_t count) {
      if (!pumps.due()) return;
      ui.progressSet(count ? int(int64_t(done) * 100 / count) : 100,
                     shown + u' ' + QString::number(done) + u'/' + QString::number(count));
      pumps.pump();
    });
    written = true;
  });
  ui.progressHide();
  ui.setPointer(saved);
  return written;
}

}  // namespace hx::dxf
