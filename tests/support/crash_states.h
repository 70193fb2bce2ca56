// Power lost at any instant, under a strict model of the disk: only what a
// sync covered is certain. A recorder looks at a folder's tree at each host
// step the file layer asks the fault hook about (before the step), and from
// what changed between two looks derives each folder's name changes (a
// rename is one change), each file's bytes, and the syncs: a folder's sync
// at its SyncFolder step, a file's at its Sync step (the file made or
// written last, as every writer syncs the file it has just written). The
// states a loss can leave: for every prefix of the steps, any subset of the
// name changes made since the last sync of their folder is lost, and any
// file whose bytes changed since its last sync may hold only those it had
// then (nothing, for a file never synced). A file that first shows up with
// bytes in it was made without a name and linked in once whole and synced:
// it holds them from the start. Equal states are counted once.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "base/filefault.h"

namespace hx::test {

class CrashRecorder {
 public:
  // A state: each path under the folder (relative, "/"-separated) and its
  // bytes; a folder is Folder.
  using State = std::map<QString, QByteArray>;
  static QByteArray folderMark() { return QByteArray("\0<folder>", 9); }

  explicit CrashRecorder(const QString& root) : root_(QDir::cleanPath(root)) { looks_.push_back(look(FileOp::Create, {})); }

  // Records every host step until `stop`; `inject` (may be empty) fails a
  // step as the fault hook would.
  void start(std::function<int(FileOp, const QString&)> inject = {}) {
    setFileFaultHook([this, inject](FileOp op, const QString& host) {
      looks_.push_back(look(op, QDir::cleanPath(host)));
      return inject ? inject(op, host) : 0;
    });
  }
  void stop() {
    setFileFaultHook({});
    looks_.push_back(look(FileOp::Create, {}));
  }
  size_t steps() const { return looks_.size() - 2; }

  // Every distinct state a loss can leave, the last look's included. Fails
  // (empty) when a prefix leaves more than `maxOpen` changes unsynced.
  std::vector<State> states(int maxOpen = 14) const {
    const Model m = model();
    std::set<State> out;
    for (size_t p = 0; p < looks_.size(); ++p) {
      // Changes up to look p; open: made at or after their folder's last
      // sync done before p.
      std::vector<size_t> done, open;
      for (size_t c = 0; c < m.changes.size(); ++c) {
        const Change& ch = m.changes[c];
        if (ch.period >= p) continue;
        bool synced = false;
        for (const auto& [at, folder] : m.folderSyncs) synced = synced || (folder == ch.folder && at < p && at > ch.period);
        (synced ? done : open).push_back(c);
      }
      if (int(open.size()) > maxOpen) return {};
      for (unsigned mask = 0; mask < (1u << open.size()); ++mask) {
        std::vector<bool> kept(m.changes.size(), false);
        for (size_t c : done) kept[c] = true;
        for (size_t k = 0; k < open.size(); ++k) kept[open[k]] = (mask >> k) & 1u;
        std::map<int, std::map<QString, int>> folders = m.initial;
        for (size_t c = 0; c < m.changes.size(); ++c) {
          if (!kept[c]) continue;
          for (const auto& [name, node] : m.changes[c].names) {
            if (node < 0) folders[m.changes[c].folder].erase(name);
            else folders[m.changes[c].folder][name] = node;
          }
        }
        // The files reachable, and for each the bytes it may hold.
        std::vector<std::pair<QString, std::vector<QByteArray>>> files;
        State base;
        std::function<void(int, const QString&)> walk = [&](int folder, const QString& rel) {
          for (const auto& [name, node] : folders[folder]) {
            const QString path = rel.isEmpty() ? name : rel + u'/' + name;
            if (m.isFolder.at(node)) {
              base[path] = folderMark();
              walk(node, path);
              continue;
            }
            std::vector<QByteArray> may{m.bytesAt(node, p)};
            const QByteArray synced = m.syncedAt(node, p);
            if (synced != may[0]) may.push_back(synced);
            files.emplace_back(path, std::move(may));
          }
        };
        walk(0, {});
        std::function<void(size_t, State&)> choose = [&](size_t k, State& s) {
          if (k == files.size()) {
            out.insert(s);
            return;
          }
          for (const QByteArray& b : files[k].second) {
            s[files[k].first] = b;
            choose(k + 1, s);
          }
        };
        choose(0, base);
      }
    }
    return {out.begin(), out.end()};
  }

  // Lays a state out in `host` (an empty folder).
  static void build(const State& s, const QString& host) {
    for (const auto& [path, bytes] : s) {
      const QString p = host + u'/' + path;
      if (bytes == folderMark()) {
        QDir().mkpath(p);
        continue;
      }
      QFile f(p);
      if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
  }

 private:
  struct Entry {
    bool folder = false;
    ino_t ino = 0;
    QByteArray bytes;
  };
  struct Look {
    FileOp op;
    QString host;                                       // empty: no step (the first and last looks)
    std::map<QString, std::map<QString, Entry>> tree;   // folder (relative, "" the root) -> its entries
  };
  Look look(FileOp op, const QString& host) const {
    Look l{op, host, {}};
    std::function<void(const QString&)> list = [&](const QString& rel) {
      const QString dir = rel.isEmpty() ? root_ : root_ + u'/' + rel;
      auto& entries = l.tree[rel];
      for (const QString& n : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        struct stat st {};
        const QString path = dir + u'/' + n;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) continue;
        Entry e{S_ISDIR(st.st_mode), st.st_ino, {}};
        if (S_ISREG(st.st_mode)) {
          QFile f(path);
          if (f.open(QIODevice::ReadOnly)) e.bytes = f.readAll();
        }
        entries[n] = e;
        if (e.folder) list(rel.isEmpty() ? n : rel + u'/' + n);
      }
    };
    list({});
    return l;
  }

  // One folder's name change: each name and the node it now names (-1 none).
  struct Change {
    size_t period;  // made between look `period` and the next
    int folder;
    std::vector<std::pair<QString, int>> names;
  };
  struct Model {
    std::map<int, std::map<QString, int>> initial;             // folder node -> name -> node
    std::vector<Change> changes;
    std::vector<std::pair<size_t, int>> folderSyncs;          // (look, folder node)
    std::vector<std::pair<size_t, int>> fileSyncs;            // (look, file node)
    std::map<int, std::vector<std::pair<size_t, QByteArray>>> bytes;  // node -> (look, bytes) seen
    std::map<int, bool> isFolder;
    std::set<int> atStart;
    std::set<int> madeWhole;  // linked in whole: synced before it had a name
    QByteArray bytesAt(int node, size_t p) const {
      QByteArray b;
      for (const auto& [at, v] : bytes.at(node))
        if (at <= p) b = v;
      return b;
    }
    QByteArray syncedAt(int node, size_t p) const {
      QByteArray b = atStart.count(node) || madeWhole.count(node) ? bytes.at(node).front().second : QByteArray();
      for (const auto& [at, n] : fileSyncs)
        if (n == node && at < p) b = bytesAt(node, at);
      return b;
    }
  };

  Model model() const {
    Model m;
    int next = 1;
    m.isFolder[0] = true;
    // Node ids of look k by relative path; a path keeps its node while its
    // inode and kind stay.
    std::vector<std::map<QString, int>> ids(looks_.size());
    std::vector<std::map<int, std::map<QString, int>>> folders(looks_.size());
    int lastTouched = -1;
    for (size_t k = 0; k < looks_.size(); ++k) {
      const Look& l = looks_[k];
      std::map<ino_t, int> before;  // inode -> node in the look before
      if (k > 0)
        for (const auto& [folder, entries] : looks_[k - 1].tree)
          for (const auto& [name, e] : entries) before[e.ino] = ids[k - 1].at(folder.isEmpty() ? name : folder + u'/' + name);
      ids[k][QString()] = 0;
      for (const auto& [folder, entries] : l.tree) {
        const int f = ids[k].at(folder);
        auto& named = folders[k][f];
        for (const auto& [name, e] : entries) {
          const auto it = before.find(e.ino);
          int node = it != before.end() && m.isFolder[it->second] == e.folder ? it->second : next++;
          m.isFolder[node] = e.folder;
          ids[k][folder.isEmpty() ? name : folder + u'/' + name] = node;
          named[name] = node;
          if (!e.folder) {
            auto& seen = m.bytes[node];
            if (k > 0 && seen.empty() && !e.bytes.isEmpty()) m.madeWhole.insert(node);
            if (seen.empty() || seen.back().second != e.bytes) {
              seen.emplace_back(k, e.bytes);
              if (k > 0) lastTouched = node;
            }
            if (k == 0) m.atStart.insert(node);
          }
        }
      }
      if (k == 0) {
        m.initial = folders[0];
        continue;
      }
      // What changed in the period before this look, folder by folder.
      for (const auto& [f, now] : folders[k]) {
        const auto was = folders[k - 1].count(f) ? folders[k - 1].at(f) : std::map<QString, int>{};
        std::set<QString> handled;
        for (const auto& [name, node] : now) {
          const auto w = was.find(name);
          if (w != was.end() && w->second == node) continue;
          Change c{k - 1, f, {{name, node}}};
          for (const auto& [from, n] : was)
            if (n == node && from != name && (!now.count(from) || now.at(from) != node)) {
              c.names.emplace_back(from, -1);
              handled.insert(from);
            }
          m.changes.push_back(std::move(c));
        }
        for (const auto& [name, node] : was)
          if (!now.count(name) && !handled.count(name)) m.changes.push_back({k - 1, f, {{name, -1}}});
      }
      for (const auto& [f, was] : folders[k - 1])
        if (!folders[k].count(f))
          for (const auto& [name, node] : was) m.changes.push_back({k - 1, f, {{name, -1}}});
      if (l.host.isEmpty()) continue;
      if (l.op == FileOp::SyncFolder) {
        const QString rel = l.host == root_ ? QString() : l.host.mid(root_.size() + 1);
        const auto it = ids[k].find(rel);
        if (it != ids[k].end()) m.folderSyncs.emplace_back(k, it->second);
      } else if (l.op == FileOp::Sync && lastTouched >= 0) {
        m.fileSyncs.emplace_back(k, lastTouched);
      }
    }
    return m;
  }

  QString root_;
  std::vector<Look> looks_;
};

}  // namespace hx::test
