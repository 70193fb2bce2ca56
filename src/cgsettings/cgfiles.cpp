#include "cgsettings/cgfiles.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <exception>
#include <new>

#include "base/cp932.h"
#include "base/errbox.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/seqfile.h"
#include "base/vb.h"
#include "cgsettings/cgscope.h"
#include "cgsettings/texdefault.h"
#include "plan/fileset.h"

namespace hx {

void setCgSwitchDefaults(CgState& cg) {
  static const int16_t defaults[28] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1,  // 0-13
                                       0, 1, 6, 0, 1, 8, 1, 1, 1, 0, 1, 1, 1, 0};  // 14-27
  for (int i = 0; i < 28; ++i) cg.CgSwitch(i) = defaults[i];
}

void setCgColorDefaults(CgState& cg) {
  static const float defaults[13][3] = {
      {0.369f, 0.369f, 0.369f}, {0.39f, 0.39f, 0.39f},    {0.9f, 0.6f, 0.0f},       {0.98f, 0.96f, 0.78f},
      {0.8f, 0.6f, 0.0f},       {0.9f, 0.72f, 0.5f},      {0.8f, 0.6f, 0.0f},       {1.0f, 1.0f, 1.0f},
      {0.39f, 0.39f, 0.39f},    {0.9f, 0.7f, 0.4f},       {0.875f, 0.878f, 0.773f}, {0.945f, 0.945f, 0.878f},
      {0.96f, 0.96f, 0.96f}};
  for (int c = 0; c < 13; ++c)
    for (int k = 0; k < 3; ++k) cg.CgColor(c, k) = defaults[c][k];
}

void initCgState(CgState& cg, const QString& appDir) {
  cg.TexLoaded.redim(Range{0, 999});
  cg.CgSwitch.redim(Range{0, 27});
  cg.TexOn.redim(Range{0, 17});
  cg.TexName.redim(Range{0, 172});
  cg.TexSize.redim(Range{0, 172});
  cg.ViewSave.redim(Range{0, 5}, Range{0, 2});
  cg.ViewRestore = 0;
  cg.TexConvDstDir = cg.TexConvSrcDir = appDir;
  setCgSwitchDefaults(cg);
  cg.CgColor.redim(Range{0, 12}, Range{0, 2});
  setCgColorDefaults(cg);
}

namespace {

template <class T>
bool item(SeqReader& r, T& target, const ItemGuard& guard) {
  if (r.atEnd()) return false;
  return guard([&] { r.read(target); });
}

}  // namespace

void readCgSettings(SeqReader& r, CgState& cg, const ItemGuard& guard) {
  for (int i = 0; i <= 19; ++i)
    if (!item(r, cg.CgSwitch(i), guard)) return;
  for (int c = 0; c <= 11; ++c)
    for (int k = 0; k < 3; ++k)
      if (!item(r, cg.CgColor(c, k), guard)) return;
  for (int i = 20; i <= 26; ++i)
    if (!item(r, cg.CgSwitch(i), guard)) return;
  for (int k = 0; k < 3; ++k)
    if (!item(r, cg.CgColor(12, k), guard)) return;
  item(r, cg.CgSwitch(27), guard);
}

void writeCgSettings(SeqWriter& w, const CgState& cg) {
  auto colour = [&](int c) {
    for (int k = 0; k < 3; ++k) w.number(cg.CgColor(c, k), SingleDigits);
    w.endLine();
  };
  for (int i = 0; i <= 19; ++i) w.integer(cg.CgSwitch(i)).endLine();
  for (int c = 0; c <= 11; ++c) colour(c);
  for (int i = 20; i <= 26; ++i) w.integer(cg.CgSwitch(i)).endLine();
  colour(12);
  w.integer(cg.CgSwitch(27)).endLine();
}

namespace {

// A name beginning with "\" is relative to the program folder and is made
// full as it is read, in every slot. A full path of this system begins with
// "\" too: the writers store it in its host form ("/"), which comes back here
// in the stored form and is never taken for a relative name.
bool texName(SeqReader& r, QString& target, const QString& appBase, const ItemGuard& guard) {
  if (!item(r, target, guard)) return false;
  if (target.startsWith(u'/'))
    target = storedPath(target);
  else if (target.startsWith(u'\\'))
    target = appBase + target;
  return true;
}

}  // namespace

void readTexSettings(SeqReader& r, CgState& cg, const QString& appDir, const ItemGuard& guard) {
  const QString base = appDir.endsWith(u'\\') ? appDir.chopped(1) : appDir;
  for (int k = 0; k <= 12; ++k) {
    if (!item(r, cg.TexOn(k), guard)) return;
    if (!texName(r, cg.TexName(k), base, guard)) return;
  }
  for (int k = 13; k <= 15; ++k)
    if (!item(r, cg.TexOn(k), guard)) return;
  for (int i = 13; i <= 135; ++i)
    if (!texName(r, cg.TexName(i), base, guard)) return;
  if (!item(r, cg.TexOn(16), guard)) return;
  for (int i = 136; i <= 151; ++i)
    if (!texName(r, cg.TexName(i), base, guard)) return;
  if (!item(r, cg.TexOn(17), guard)) return;
  for (int i = 152; i <= 172; ++i)
    if (!texName(r, cg.TexName(i), base, guard)) return;
}

namespace {

QString storedTexName(const QString& name, const QString& appDir) {
  // Exactly the program folder: folding case would make a name in another
  // folder relative on a file system that tells case apart.
  if (!appDir.isEmpty() && name.size() >= appDir.size() && name.startsWith(appDir))
    return u'\\' + name.mid(appDir.size());
  return name.startsWith(u'\\') ? hostPath(name) : name;
}

}  // namespace

void writeTexSettings(SeqWriter& w, const CgState& cg, const QString& appDirForRelative) {
  auto name = [&](int i) {
    const QString stored = storedTexName(cg.TexName(i), appDirForRelative);
    bool ok = true;
    const QByteArray bytes = toCp932(stored, &ok);
    // A name code page 932 cannot hold would come back as another one: the
    // file is not written rather than lose the texture.
    if (!ok) raise(err::BadFileName, stored.toStdString());
    w.textBytes(bytes).endLine();
  };
  for (int k = 0; k <= 12; ++k) {
    w.integer(cg.TexOn(k)).endLine();
    name(k);
  }
  for (int k = 13; k <= 15; ++k) w.integer(cg.TexOn(k)).endLine();
  for (int i = 13; i <= 135; ++i) name(i);
  w.integer(cg.TexOn(16)).endLine();
  for (int i = 136; i <= 151; ++i) name(i);
  w.integer(cg.TexOn(17)).endLine();
  for (int i = 152; i <= 172; ++i) name(i);
}

void switchOffUnnamedGroups(CgState& cg) {
  for (int k = 0; k <= 12; ++k)
    if (cg.TexName(k).isEmpty()) cg.TexOn(k) = 0;
}

bool openSettingsFile(UiPort& ui, const QString& path, int64_t maxBytes, std::optional<SeqReader>& reader,
                      bool* wasEmpty, NotAFile notAFile) {
  // A missing file reads as an empty one, and is not created: a folder that
  // takes no file (read-only media, another user's install) is read all the
  // same. What is read is what the one open gave, within the bound.
  bool missing = false;
  if (runStep(ui, [&] {
        try {
          reader.emplace(path, maxBytes);
        } catch (const FileTooLong& e) {
          ErrBox(ui, e);  // told once, naming it; nothing is taken
        } catch (const FileRefused& e) {
          // No regular file (a folder, a FIFO, a socket): its one box, OK
          // alone, names it; where the caller asks, nothing is taken and
          // the reading goes on as for a file that says nothing.
          // A read that failed (57) is no such refusal: its retry stays.
          if (notAFile == NotAFile::Leave || e.code() != err::LoadFromFile) throw;
          ErrBox(ui, e);
        } catch (const VbError& e) {
          if (e.code() != err::FileNotFound) throw;
          missing = true;
        }
      }) == Step::Leave)
    return false;
  if (wasEmpty) *wasEmpty = missing || (reader && reader->empty());
  return true;
}

namespace {

// What became of a plan file that could not be read, told as
// openSettingsFile tells it: one too long or no regular file by its own box;
// any other by the error box, whose 再試行 reads the plan's files again.
enum class Unread { Again, Skip, Leave };
Unread tellUnread(UiPort& ui, const std::exception_ptr& failure) {
  int answer = errans::Leave;
  try {
    std::rethrow_exception(failure);
  } catch (const FileTooLong& e) {
    ErrBox(ui, e);  // told once, naming it; nothing is taken
    return Unread::Skip;
  } catch (const FileRefused& e) {
    answer = ErrBox(ui, e);
  } catch (const VbError& e) {
    answer = ErrBox(ui, e.code());
  } catch (const std::bad_alloc&) {
    answer = ErrBox(ui, err::OutOfMemory);
  }
  if (answer == errans::Retry) return Unread::Again;
  return answer == errans::Continue ? Unread::Skip : Unread::Leave;
}

}  // namespace

bool readSceneSettings(CgSettingsScope& st, UiPort& ui) {
  const QString plan = st.DataDir[1] + st.PlanName;
  const std::vector<QString> files{plan + QStringLiteral(".CGD"), plan + QStringLiteral(".CGT")};
  // The plan's two files are read by the load's own path, under every rule
  // of the load: whole, from one settled state of the folder, never half
  // moved by a write cut short, still at work on another host or of another
  // copy that holds the folder. 再試行 at a file that could not be read reads
  // them again.
  std::optional<FilesToRead> from;
  if (folderExists(st.DataDir[1])) {
    const PlanFolderUse use{PlanUse::Scene3D, st.DataDir[1], st.PlanName, std::chrono::milliseconds(200), st.NotesTold};
    FilesToRead got;
    auto work = [&](const FolderLock* lock, const std::vector<RestoredSet>& sets) {
      got = readFilesOfUse(use, lock, sets, {CgFileMaxBytes, TexFileMaxBytes});
    };
    auto tell = [&] {
      for (size_t k = 0; k < got.failures.size(); ++k) {
        if (!got.failures[k]) continue;
        switch (tellUnread(ui, got.failures[k])) {
          case Unread::Again: return Told::Again;
          case Unread::Skip: got.bytes[k].reset(); break;
          case Unread::Leave: return Told::Leave;
        }
      }
      return Told::Done;
    };
    if (usePlanFolder(ui, use, work, tell) != Used::Done) return false;
    from = std::move(got);
    st.PlanSettingsHeld = from->held;
  } else {
    st.PlanSettingsHeld.clear();
  }
  // A plan file: from what the settled read gave, else (no folder to read
  // it in) opened, to be told as such.
  auto planFile = [&](size_t k, int64_t maxBytes, std::optional<SeqReader>& r, QString& path) {
    if (!from) {
      path = files[k];
      return openSettingsFile(ui, path, maxBytes, r);
    }
    path = from->paths[k];
    if (from->bytes[k]) r.emplace(SeqReader::fromBytes(*from->bytes[k]));
    return true;
  };
  {
    std::optional<SeqReader> r;
    const QString path = st.AppDir + QStringLiteral("Raziviv.cgs");
    if (!openSettingsFile(ui, path, CgFileMaxBytes, r)) return false;
    if (r) readCgSettings(*r, st, settingsItemGuard(ui, hostPath(path)));
  }
  {
    std::optional<SeqReader> r;
    QString path;
    if (!planFile(0, CgFileMaxBytes, r, path)) return false;
    if (r) readCgSettings(*r, st, settingsItemGuard(ui, hostPath(path)));
  }
  {
    std::optional<SeqReader> r;
    bool empty = false;
    const QString path = st.AppDir + QStringLiteral("Rorevaza.isu");
    if (!openSettingsFile(ui, path, TexFileMaxBytes, r, &empty)) return false;
    if (empty)
      for (int k = 0; k <= 17; ++k) st.TexOn(k) = 1;
    if (r) readTexSettings(*r, st, st.AppDir, settingsItemGuard(ui, hostPath(path)));
    switchOffUnnamedGroups(st);
  }
  {
    std::optional<SeqReader> r;
    QString path;
    if (!planFile(1, TexFileMaxBytes, r, path)) return false;
    if (r) readTexSettings(*r, st, st.AppDir, settingsItemGuard(ui, hostPath(path)));
    switchOffUnnamedGroups(st);
  }
  return true;
}

}  // namespace hx
