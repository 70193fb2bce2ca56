// A plan folder made from arbitrary bytes (notes of file sets, a lock file,
// plan files, links, folders and FIFOs among them) beside a folder of the
// user's, then restored and saved into, and opened through the other doors
// a user opens on it (the fittings list, 開始 in the 3D settings and its
// scene, the deletion of a plan): anything outside the plan folder that changes is a
// finding. Shared by the fuzz target and by the test that
// replays the kept inputs.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "app/state.h"
#include "base/filesets.h"
#include "base/folderlock.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/uiport.h"
#include "base/vb.h"
#include "cgbuild/scene/scenebuild.h"
#include "cgsettings/cgfiles.h"
#include "cgsettings/form3ddef.h"
#include "plan/planlist.h"
#include "plan/planstore.h"
#include "platform/mainframe.h"
#include "schedules/fittingslist.h"
#include "../tests/support/recording_ui.h"

namespace hx::fuzz {

// Everything under a host path by lstat, keyed by the path below it: a link
// is its own text and is never followed.
inline void folderTree(const QByteArray& host, const QByteArray& rel, std::map<QByteArray, QByteArray>& out,
                       const QByteArray& skip = {}) {
  struct stat st {};
  if (::lstat(host.constData(), &st) != 0) return;
  if (S_ISLNK(st.st_mode)) {
    char buf[4096];
    const ssize_t n = ::readlink(host.constData(), buf, sizeof buf);
    out[rel] = "link " + QByteArray(buf, n > 0 ? qsizetype(n) : 0);
  } else if (S_ISDIR(st.st_mode)) {
    out[rel] = "folder " + QByteArray::number(st.st_mode & 07777, 8);
    if (DIR* d = ::opendir(host.constData())) {
      std::vector<QByteArray> names;
      while (const dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
      ::closedir(d);
      for (const QByteArray& n : names)
        if (rel + '/' + n != skip) folderTree(host + '/' + n, rel + '/' + n, out, skip);
    }
  } else if (S_ISREG(st.st_mode)) {
    QFile f(QFile::decodeName(host));
    out[rel] = f.open(QIODevice::ReadOnly) ? "file " + f.readAll() : QByteArray("file ?");
  } else {
    out[rel] = "other " + QByteArray::number(st.st_mode, 8);
  }
}

// Removes everything under a host path, never through a link.
inline void removeTree(const QByteArray& host) {
  struct stat st {};
  if (::lstat(host.constData(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    ::chmod(host.constData(), 0700);
    std::vector<QByteArray> names;
    if (DIR* d = ::opendir(host.constData())) {
      while (const dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
      ::closedir(d);
    }
    for (const QByteArray& n : names) removeTree(host + '/' + n);
    ::rmdir(host.constData());
  } else {
    ::unlink(host.constData());
  }
}

// The names the bytes pick from (a name byte with its high bit set): those a
// plan folder's writers give meaning to. A leading "+" puts the entry in the
// folder of the sets' notes.
inline const std::vector<QByteArray>& folderNames() {
  static const std::vector<QByteArray> n{
      "HOUSE.M1",           "HOUSE.M2",           "+set-AAAAAA",         "+done-AAAAAA",
      "HOUSE.M1.new-AAAAAA", "HOUSE.M1.old-AAAAAA", "HOUSE.M2.new-AAAAAA", "HOUSE.M2.old-AAAAAA",
      FolderLockName,       NotesDir,             "+set-BBBBBB",         "MPLNDAT.IDX",
      "HOUSE.S3",           "HOUSE.S4",           "HOUSE.CGD",           "HOUSE.CGT",
  };
  return n;
}

// A note's last line "end" gains the digest of the lines before it, so that
// the fuzzer reaches what is done with a note that reads whole.
inline QByteArray withDigest(const QByteArray& data) {
  if (data != "end\n" && !data.endsWith("\nend\n")) return data;
  const QByteArray before = data.left(data.size() - 4);
  return before + "end " +
         QCryptographicHash::hash(before, QCryptographicHash::Sha256).toHex().left(32) + '\n';
}

// The doors of the plan "HOUSE" in `folder` (stored form, ending in "")
// beside the restore and the save: the fittings list, 開始 in the 3D
// settings and the scene it builds, and the deletion of the first plan the list shows, with `app`
// as the program folder.
inline void openDoors(const QString& folder, const QString& app) {
  test::RecordingUi ui;
  auto fresh = [&] {
    auto st = std::make_unique<AppState>();
    st->AppDir = app;
    initPlanTables(*st);
    initCgState(*st, app);
    st->DataDir[1] = folder;
    st->PlanName = QStringLiteral("HOUSE");
    return st;
  };
  MainFrame frame;
  try {
    auto st = fresh();
    (void)PlanLoad(*st, ui, std::chrono::milliseconds(0));
    FittingsList(*st, frame, ui).load();
  } catch (const VbError&) {
  }
  try {
    auto st = fresh();
    (void)PlanLoad(*st, ui, std::chrono::milliseconds(0));
    if (readSceneSettings(*st, ui)) {
      Form3Ddef form(*st, ui, frame);
      form.load();
      form.start();
      // The scene of the plan with the textures its ".CGT" names, any of
      // them a link, a folder or a FIFO of the folder.
      cg::SceneBuilder builder;
      (void)builder.CGbild({*st, ui, nullptr, nullptr, [](SceneScope&, UiPort&) { return true; }});
    }
  } catch (const VbError&) {
  }
  try {
    auto st = fresh();
    st->CurStage = 99;
    PlanFileForm form(*st, frame, ui);
    form.load();
    form.clickRow(0);
    form.remove();
  } catch (const VbError&) {
  }
}

// One run: the bytes are entries of the plan folder, each
//   kind (1 byte), name length (1 byte), name, data length (2 bytes, low
//   first), data
// with kind % 7: 0 a file holding the data (a note's "end" line gains its
// digest), 1 a link to a file of the user's,
// 2 a link to the user's folder, 3 a link to a name outside that is not
// there, 4 a folder, 5 a FIFO, 6 a link whose text is the data. A name length
// with its high bit set picks one of folderNames() instead. In names, data
// and link texts an "@" stands for the folder holding both folders (an
// absolute path). The folder is then restored, a plan of two files is
// saved into it, and its doors are opened (openDoors). Empty when nothing outside the plan folder changed, else
// what did.
inline std::string planFolderRun(const uint8_t* data, size_t size) {
  // In memory where there is a tmpfs: every write here is synced.
  char shm[] = "/dev/shm/halvex-folder-fuzz-XXXXXX", tmp[] = "/tmp/halvex-folder-fuzz-XXXXXX";
  const char* pattern = ::mkdtemp(shm) ? shm : ::mkdtemp(tmp);
  if (!pattern) return {};
  const QByteArray root(pattern);
  const QByteArray plan = root + "/plan", user = root + "/user";
  ::mkdir(plan.constData(), 0755);
  ::mkdir(user.constData(), 0755);
  ::mkdir((user + "/sub").constData(), 0755);
  auto put = [](const QByteArray& path, const QByteArray& bytes) {
    QFile f(QFile::decodeName(path));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  };
  put(user + "/thesis.doc", "the user's thesis");
  put(user + "/sub/report.xls", "the user's report");
  put(root + "/beside.txt", "beside the plan folder");

  auto expand = [&](QByteArray b) { return b.replace('@', root); };
  size_t at = 0;
  for (int entries = 0; entries < 24 && at + 4 <= size; ++entries) {
    const uint8_t kind = data[at] % 7, nameLen = data[at + 1];
    at += 2;
    QByteArray name;
    if (nameLen & 0x80) {
      name = folderNames()[(nameLen & 0x7f) % folderNames().size()];
    } else {
      const size_t n = std::min<size_t>(nameLen, size - at);
      name = expand(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(n)));
      at += n;
    }
    if (at + 2 > size) break;
    const size_t len = std::min<size_t>(size_t(data[at]) | size_t(data[at + 1]) << 8, size - at - 2);
    at += 2;
    const QByteArray bytes = expand(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(len)));
    at += len;
    QByteArray path = plan + '/';
    if (name.startsWith('+')) {
      name.remove(0, 1);
      path += QByteArray(NotesDir) + '/';
      ::mkdir(path.constData(), 0755);
    }
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\0')) continue;
    path += name;
    // A name is made once: never written through a link or into a FIFO.
    struct stat there {};
    if (::lstat(path.constData(), &there) == 0) continue;
    // A save's target that links to a file writes that file, as it should:
    // the saved plan's own names are never made links.
    const bool saved = name == "HOUSE.M1" || name == "HOUSE.M2";
    switch (saved && (kind == 1 || kind == 6) ? 0 : kind) {
      case 0: put(path, withDigest(bytes)); break;
      case 1: (void)::symlink((user + "/thesis.doc").constData(), path.constData()); break;
      case 2: (void)::symlink(user.constData(), path.constData()); break;
      case 3: (void)::symlink((user + "/made").constData(), path.constData()); break;
      case 4: ::mkdir(path.constData(), 0755); break;
      case 5: ::mkfifo(path.constData(), 0644); break;
      default:
        if (!bytes.isEmpty() && !bytes.contains('\0')) (void)::symlink(bytes.constData(), path.constData());
    }
  }

  // The program folder, beside the plan folder: its settings are the
  // program's to make.
  const QByteArray app = root + "/app";
  ::mkdir(app.constData(), 0755);
  std::map<QByteArray, QByteArray> before, after;
  // The program folder is left out as the plan folder is.
  auto withoutApp = [](std::map<QByteArray, QByteArray>& tree) {
    for (auto it = tree.begin(); it != tree.end();)
      it = it->first == "/app" || it->first.startsWith("/app/") ? tree.erase(it) : std::next(it);
  };
  folderTree(root, {}, before, "/plan");
  withoutApp(before);
  const QString folder = storedPath(QFile::decodeName(plan)) + u'\\';
  try {
    (void)restoreFileSets(folder, std::chrono::milliseconds(0));
  } catch (const VbError&) {
  }
  try {
    writeFilesAtomic({{folder + QStringLiteral("HOUSE.M1"), QByteArray("the new drawing")},
                      {folder + QStringLiteral("HOUSE.M2"), QByteArray("the new roof")}});
  } catch (const VbError&) {
  }
  openDoors(folder, storedPath(QFile::decodeName(app)) + u'\\');
  folderTree(root, {}, after, "/plan");
  withoutApp(after);
  removeTree(root);

  std::string changed;
  for (const auto& [rel, what] : before)
    if (!after.count(rel) || after.at(rel) != what) changed += "changed or gone: " + rel.toStdString() + "\n";
  for (const auto& [rel, what] : after)
    if (!before.count(rel)) changed += "made: " + rel.toStdString() + "\n";
  return changed;
}

}  // namespace hx::fuzz
