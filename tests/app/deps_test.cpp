// The layering of the sources, read from their #include lines: no folder
// includes one above it in the layer order DEVELOPERS.md lists, and no chain
// of includes leads back to where it began; logic never pulls in widgets or ui
// code, the plan store never reaches for the main window, the canvas never
// for a stage's internals, the 3D outputs' logic never for ui code, the
// stages never for the schedules above them, and nothing below the
// application includes app/. A folder is covered by its rule as soon as it
// exists; a new top-level folder must be placed in the order.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

struct Include {
  QString file;    // relative to src/, with "/"
  QString target;  // as written
  bool angle;      // <...>
  int line;
};

QString srcDir() { return QDir::cleanPath(QStringLiteral(HALVEX_FIXTURES "/../../src")); }

std::vector<Include> scan() {
  std::vector<Include> out;
  const QDir root(srcDir());
  static const QRegularExpression re(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
  QDirIterator it(root.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    int n = 0;
    while (!f.atEnd()) {
      const QString line = QString::fromUtf8(f.readLine());
      ++n;
      const auto m = re.match(line);
      if (m.hasMatch()) out.push_back({root.relativeFilePath(path), m.captured(2), m.captured(1) == u"<", n});
    }
  }
  return out;
}

// The top-level folders of src/, bottom layer first, as DEVELOPERS.md lists
// them on its one line "Layers, bottom to top: a, b, ...".
const QStringList& layerOrder() {
  static const QStringList order = [] {
    QFile f(QDir::cleanPath(srcDir() + QStringLiteral("/../DEVELOPERS.md")));
    if (!f.open(QIODevice::ReadOnly)) return QStringList();
    static const QRegularExpression re(QStringLiteral(R"(^Layers, bottom to top: (.+)\.\s*$)"));
    while (!f.atEnd()) {
      const auto m = re.match(QString::fromUtf8(f.readLine()));
      if (m.hasMatch()) return m.captured(1).split(QStringLiteral(", "));
    }
    return QStringList();
  }();
  return order;
}

// The layer of a file or an include's target: its top-level folder's place
// in the order; -1 for what lies in none (main.cpp, a system header).
int layerOf(const QString& path) {
  const qsizetype slash = path.indexOf(u'/');
  return slash < 0 ? -1 : int(layerOrder().indexOf(path.left(slash)));
}

// A header of a widget module (QtWidgets, QtOpenGLWidgets, QtPrintSupport).
bool widgetHeader(const Include& inc) {
  if (!inc.angle) return false;
  static const QStringList modules{QStringLiteral("QtWidgets"), QStringLiteral("QtOpenGLWidgets"),
                                   QStringLiteral("QtPrintSupport")};
  const QString name = inc.target;
  for (const QString& m : modules)
    if (name == m || name.startsWith(m + u'/')) return true;
  if (name.contains(u'/') || !name.startsWith(u'Q')) return false;
  const QString headers = QLibraryInfo::path(QLibraryInfo::HeadersPath);
  for (const QString& m : modules)
    if (QFileInfo::exists(headers + u'/' + m + u'/' + name)) return true;
  return false;
}

bool inUi(const QString& file) { return file.contains(QStringLiteral("/ui/")) || file.startsWith(QStringLiteral("ui/")); }
bool under(const QString& file, const char* folder) { return file.startsWith(QString::fromLatin1(folder) + u'/'); }
bool uiTarget(const Include& inc) { return !inc.angle && inUi(inc.target); }
// The plan selection and basic settings dialogs: they set the status bar and
// the plan menu items.
bool planDialog(const QString& file) {
  return inUi(file) || file.startsWith(QStringLiteral("plan/kihon.")) || file.startsWith(QStringLiteral("plan/planlist."));
}

// The rules; each answers why the include breaks it, or nothing.
struct Rule {
  const char* name;
  std::function<bool(const Include&)> breaks;
};

const std::vector<Rule>& rules() {
  static const std::vector<Rule> r{
      {"an include runs up the layers",
       [](const Include& i) {
         const int from = layerOf(i.file), to = i.angle ? -1 : layerOf(i.target);
         return from >= 0 && to > from;
       }},
      {"logic includes a widget header or ui code",
       [](const Include& i) { return i.file != u"main.cpp" && !inUi(i.file) && (widgetHeader(i) || uiTarget(i)); }},
      {"the plan store includes the main window",
       [](const Include& i) {
         if (!under(i.file, "plan") || i.angle) return false;
         if (i.target == u"app/ui/mainwindow.h" || i.target == u"app/shellcmds.h" || i.target == u"app/shell.h")
           return true;
         // Only the plan's two dialogs reach the main window, and only through its model.
         return i.target == u"platform/mainframe.h" && !planDialog(i.file);
       }},
      {"the canvas includes a stage", [](const Include& i) {
         return under(i.file, "canvas") && !i.angle && i.target.startsWith(QStringLiteral("stages/"));
       }},
      // The part picker and the fittings list are windows of their own, in
      // the ui/ folders of dxf/ and schedules/; the scene build has none.
      {"a 3D output includes ui code", [](const Include& i) {
         // The part picker's window lives in dxf/ui.
         return (under(i.file, "cgbuild") || under(i.file, "dxf") || under(i.file, "schedules")) &&
                !inUi(i.file) && (widgetHeader(i) || uiTarget(i));
       }},
      // The schedules read what the stages wrote; a stage reaches their
      // windows only through the hooks the program's wiring fills in.
      {"a stage includes the schedules", [](const Include& i) {
         return under(i.file, "stages") && !i.angle && i.target.startsWith(QStringLiteral("schedules/"));
       }},
      {"a folder below the application includes app/", [](const Include& i) {
         return !under(i.file, "app") && i.file != u"main.cpp" && !i.angle && i.target.startsWith(QStringLiteral("app/"));
       }},
  };
  return r;
}

TEST(Dependencies, TheRulesCatchWhatTheyName) {
  struct Case {
    const char* file;
    const char* target;
    bool angle;
    const char* rule;  // null: no rule broken
  } const cases[] = {
      {"canvas/plandraw.cpp", "QWidget", true, "logic includes a widget header or ui code"},
      {"canvas/plandraw.cpp", "QtWidgets/QDialog", true, "logic includes a widget header or ui code"},
      {"plan/planstore.cpp", "plan/ui/kihondialog.h", false, "logic includes a widget header or ui code"},
      {"canvas/plandraw.cpp", "QPainter", true, nullptr},
      {"canvas/ui/formsakuz.cpp", "QWidget", true, nullptr},
      {"plan/planstore.cpp", "app/ui/mainwindow.h", false, "the plan store includes the main window"},
      {"plan/recordfiles.h", "platform/mainframe.h", false, "the plan store includes the main window"},
      {"plan/kihon.h", "platform/mainframe.h", false, nullptr},
      {"plan/ui/planfiledialog.cpp", "app/shell.h", false, "the plan store includes the main window"},
      {"canvas/plancanvas.cpp", "stages/roof/roofwork.h", false, "the canvas includes a stage"},
      {"stages/roof/roofstage.cpp", "canvas/stage.h", false, nullptr},
      {"cgbuild/scene/scene.cpp", "view3d/ui/view.h", false, "a 3D output includes ui code"},
      {"dxf/sceneexport.cpp", "QDialog", true, "a 3D output includes ui code"},
      {"dxf/partpicker.cpp", "dxf/ui/formdxf.h", false, "a 3D output includes ui code"},
      {"dxf/ui/formdxf.cpp", "QDialog", true, nullptr},
      {"schedules/csv.cpp", "QLabel", true, "a 3D output includes ui code"},
      {"schedules/csv.cpp", "schedules/ui/formhirosu.h", false, "a 3D output includes ui code"},
      {"schedules/ui/formhirosu.cpp", "QPrinter", true, nullptr},
      {"stages/fittings/ui/fittingswiring.cpp", "schedules/ui/formhirosu.h", false, "a stage includes the schedules"},
      {"stages/fittings/tategupanel.cpp", "schedules/fittingslist.h", false, "a stage includes the schedules"},
      {"app/ui/program.cpp", "schedules/ui/formhirosu.h", false, nullptr},
      {"view3d/scenebitmap.cpp", "app/state.h", false, "a folder below the application includes app/"},
      {"app/shell.cpp", "app/state.h", false, nullptr},
      {"main.cpp", "app/ui/mainwindow.h", false, nullptr},
      {"stages/cgsymbols/kigopanel.cpp", "dxf/partpicker.h", false, "an include runs up the layers"},
      {"platform/rm/meshbuilder.cpp", "view3d/scenedevice.h", false, "an include runs up the layers"},
      {"base/vb.cpp", "plan/units.h", false, "an include runs up the layers"},
      {"cgbuild/scene/dxfparts.cpp", "dxf/partreader.h", false, nullptr},
      {"dxf/partpicker.h", "stages/cgsymbols/kigostate.h", false, nullptr},
      {"stages/cgsymbols/kigopanel.cpp", "plan/dxfinfo.h", false, nullptr},
      {"view3d/view3d.cpp", "view3d/scene.h", false, nullptr},
  };
  for (const Case& c : cases) {
    const Include inc{QString::fromLatin1(c.file), QString::fromLatin1(c.target), c.angle, 1};
    std::set<std::string> broken;
    for (const Rule& r : rules())
      if (r.breaks(inc)) broken.insert(r.name);
    if (c.rule) {
      EXPECT_TRUE(broken.count(c.rule)) << c.file << " " << c.target;
    } else {
      EXPECT_TRUE(broken.empty()) << c.file << " " << c.target << ": " << *broken.begin();
    }
  }
}

// Every top-level folder of src/ has its place in the order, once, and the
// order names no folder that is not there.
TEST(Dependencies, EveryFolderHasItsLayer) {
  const QStringList& order = layerOrder();
  ASSERT_FALSE(order.isEmpty()) << "no line \"Layers, bottom to top: ...\" in DEVELOPERS.md";
  const QStringList folders = QDir(srcDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& f : folders) EXPECT_EQ(order.count(f), 1) << f.toStdString();
  for (const QString& l : order) EXPECT_TRUE(folders.contains(l)) << l.toStdString();
}

QString unitOf(const QString& path) {
  const qsizetype dot = path.lastIndexOf(u'.');
  return dot < 0 ? path : path.left(dot);
}

using Graph = std::map<QString, std::set<QString>>;  // unit -> units it includes

// The loops of a graph: its strongly connected sets of more than one unit,
// each sorted, with one way round it from its first unit (Tarjan's walk).
struct Loop {
  std::vector<QString> units;
  std::vector<QString> way;  // first unit ... first unit
};

std::vector<Loop> loops(const Graph& g) {
  std::map<QString, int> index, low;
  std::vector<QString> stack;
  std::set<QString> onStack;
  std::vector<Loop> out;
  int next = 0;
  std::function<void(const QString&)> visit = [&](const QString& v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    onStack.insert(v);
    if (const auto it = g.find(v); it != g.end())
      for (const QString& w : it->second) {
        if (!index.count(w)) {
          visit(w);
          low[v] = std::min(low[v], low[w]);
        } else if (onStack.count(w)) {
          low[v] = std::min(low[v], index[w]);
        }
      }
    if (low[v] != index[v]) return;
    Loop l;
    QString w;
    do {
      w = stack.back();
      stack.pop_back();
      onStack.erase(w);
      l.units.push_back(w);
    } while (w != v);
    if (l.units.size() < 2) return;
    std::sort(l.units.begin(), l.units.end());
    // The shortest way from the first unit back to it, inside the set.
    const std::set<QString> in(l.units.begin(), l.units.end());
    std::map<QString, QString> from;
    std::vector<QString> queue{l.units.front()};
    for (size_t k = 0; k < queue.size() && !from.count(l.units.front()); ++k)
      for (const QString& t : g.at(queue[k]))
        if (in.count(t) && !from.count(t)) {
          from[t] = queue[k];
          queue.push_back(t);
        }
    for (QString u = l.units.front();;) {
      l.way.insert(l.way.begin(), u);
      if (l.way.size() > 1 && u == l.units.front()) break;
      u = from.at(u);
    }
    out.push_back(std::move(l));
  };
  for (const auto& [v, targets] : g)
    if (!index.count(v)) visit(v);
  std::sort(out.begin(), out.end(), [](const Loop& a, const Loop& b) { return a.units < b.units; });
  return out;
}

TEST(Dependencies, TheLoopFinderFindsEveryLoop) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> includes;
    std::vector<std::vector<QString>> loops;
  } const cases[] = {
      {{{"a", "b"}, {"b", "c"}, {"a", "c"}}, {}},
      {{{"a", "b"}, {"b", "a"}}, {{"a", "b"}}},
      // A longer loop with a way out of it and a way into it.
      {{{"a", "b"}, {"b", "c"}, {"c", "d"}, {"d", "a"}, {"c", "x"}, {"y", "b"}}, {{"a", "b", "c", "d"}}},
      // Two loops joined by one include, and a loop within a loop.
      {{{"a", "b"}, {"b", "a"}, {"b", "c"}, {"c", "d"}, {"d", "e"}, {"e", "c"}, {"e", "d"}},
       {{"a", "b"}, {"c", "d", "e"}}},
      // A loop reached after an include into a unit whose walk is over: that
      // unit is no longer on the stack and must not hold the loop's root down.
      {{{"a", "b"}, {"c", "a"}, {"c", "d"}, {"d", "c"}}, {{"c", "d"}}},
  };
  for (const Case& c : cases) {
    Graph g;
    for (const auto& [from, to] : c.includes) g[QString::fromLatin1(from)].insert(QString::fromLatin1(to));
    const std::vector<Loop> found = loops(g);
    std::vector<std::vector<QString>> units;
    for (const Loop& l : found) {
      units.push_back(l.units);
      // The way runs along includes and ends where it began.
      ASSERT_GE(l.way.size(), 3u);
      EXPECT_EQ(l.way.front(), l.way.back());
      for (size_t k = 1; k < l.way.size(); ++k) EXPECT_TRUE(g[l.way[k - 1]].count(l.way[k]));
    }
    EXPECT_EQ(units, c.loops) << c.includes.size() << " includes";
  }
}

// A header and its source count as one unit ("dir/name").
TEST(Dependencies, NoChainOfIncludesLeadsBackToItsStart) {
  Graph includes;
  for (const Include& i : scan())
    if (!i.angle && QFileInfo::exists(srcDir() + u'/' + i.target) && unitOf(i.file) != unitOf(i.target))
      includes[unitOf(i.file)].insert(unitOf(i.target));
  ASSERT_GT(includes.size(), 50u) << "sources not found under " << srcDir().toStdString();
  for (const Loop& l : loops(includes)) {
    QStringList units, way;
    for (const QString& u : l.units) units << u;
    for (const QString& u : l.way) way << u;
    ADD_FAILURE() << "an include loop of " << l.units.size() << " units: " << units.join(QStringLiteral(", ")).toStdString()
                  << "\n  for example " << way.join(QStringLiteral(" -> ")).toStdString();
  }
}

TEST(Dependencies, TheSourcesKeepTheRules) {
  const std::vector<Include> incs = scan();
  ASSERT_GT(incs.size(), 100u) << "sources not found under " << srcDir().toStdString();
  for (const Include& i : incs) {
    for (const Rule& r : rules()) {
      if (!r.breaks(i)) continue;
      ADD_FAILURE() << r.name << ": " << i.file.toStdString() << ":" << i.line << " includes "
                    << i.target.toStdString();
    }
  }
}

}  // namespace
