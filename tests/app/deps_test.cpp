// The layering of the sources, read from their #include lines: no folder
// includes one above it in the layer order DEVELOPERS.md lists, and no file
// includes one that includes it back; logic never pulls in widgets or ui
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
    if (c.rule)
      EXPECT_TRUE(broken.count(c.rule)) << c.file << " " << c.target;
    else
      EXPECT_TRUE(broken.empty()) << c.file << " " << c.target << ": " << *broken.begin();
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

TEST(Dependencies, NoFileIncludesOneThatIncludesItBack) {
  std::map<QString, std::set<QString>> includes;  // unit -> units it includes
  for (const Include& i : scan())
    if (!i.angle && QFileInfo::exists(srcDir() + u'/' + i.target) && unitOf(i.file) != unitOf(i.target))
      includes[unitOf(i.file)].insert(unitOf(i.target));
  std::set<std::pair<QString, QString>> loops;
  for (const auto& [a, targets] : includes)
    for (const QString& b : targets)
      if (const auto back = includes.find(b); a < b && back != includes.end() && back->second.count(a))
        loops.insert({a, b});
  // A header and its source count as one file ("dir/name").
  for (const auto& loop : loops)
    ADD_FAILURE() << loop.first.toStdString() << " and " << loop.second.toStdString() << " include each other";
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
