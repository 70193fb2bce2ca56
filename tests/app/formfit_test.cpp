// Every form at its designed sizes with the program's font: each caption,
// label, button and list item of the program's own texts fits its control.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>
#include <functional>
#include <memory>

#include "app/shell.h"
#include "app/view3dcmds.h"
#include "app/ui/aboutbox.h"
#include "app/ui/envsettingsdialog.h"
#include "app/ui/mainwindow.h"
#include "app/ui/stagepanels.h"
#include "base/paths.h"
#include "canvas/plancanvas.h"
#include "canvas/ui/formsakuz.h"
#include "catalogue/ui/formmuki.h"
#include "cgsettings/cgfiles.h"
#include "cgsettings/ui/form3ddefdialog.h"
#include "cgsettings/ui/formtsakudialog.h"
#include "cgsettings/ui/formtxsetdialog.h"
#include "dxf/ui/formdxf.h"
#include "plan/ui/kihondialog.h"
#include "plan/ui/planfiledialog.h"
#include "platform/imagepicturebox.h"
#include "platform/ui/formlook.h"
#include "samplehouse/samplehouse.h"
#include "schedules/ui/formhirosu.h"
#include "stages/cgsymbols/kigopanel.h"
#include "stages/cgsymbols/ui/formkigo.h"
#include "stages/drawing/ui/formheim.h"
#include "stages/drawing/ui/formkai.h"
#include "stages/drawing_support.h"
#include "stages/rooms/heyapanel.h"
#include "stages/rooms/ui/formdansu.h"
#include "stages/rooms/ui/formheya.h"
#include "stages/roof/roofwork.h"
#include "stages/roof/ui/formych.h"
#include "stages/roof/ui/formyane.h"
#include "stages/roof/yanepanel.h"
#include "support/app_env.h"
#include "support/expect_diag.h"
#include "view3d/ui/view3dforms.h"
#include "view3d/ui/view3dwindows.h"
#include "view3d/view3d.h"
#include "view3d/view3d_fixture.h"

using namespace hx;

namespace {

// The program's look for one test, the previous one back afterwards.
struct FormLook {
  QFont font = QApplication::font();
  QString style = QApplication::style()->name();
  FormLook() { applyFormLook(*qApp); }
  ~FormLook() {
    QApplication::setStyle(style);
    QApplication::setFont(font);
  }
};

int textWidth(const QWidget* w, const QString& text) {
  const QFontMetrics fm(w->font());
  int most = 0;
  for (const QString& line : text.split(u'\n')) most = std::max(most, fm.horizontalAdvance(line));
  return most;
}

// The width a control gives its text.
int roomFor(QWidget* w) {
  QStyle* s = w->style();
  if (auto* l = qobject_cast<QLabel*>(w)) {
    int room = l->contentsRect().width() - 2 * l->margin();
    if (l->indent() > 0) room -= l->indent();
    return room;
  }
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    QStyleOptionButton o;
    o.initFrom(b);
    o.text = b->text();
    return s->subElementRect(QStyle::SE_PushButtonContents, &o, b).width() -
           2 * s->pixelMetric(QStyle::PM_ButtonMargin, &o, b) + 4;
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    QStyleOptionButton o;
    o.initFrom(b);
    o.text = b->text();
    return s->subElementRect(QStyle::SE_RadioButtonContents, &o, b).width();
  }
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    QStyleOptionFrame o;
    o.initFrom(e);
    o.lineWidth = e->hasFrame() ? s->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
    const QMargins m = e->textMargins();
    // The edit keeps two pixels on either side of its text.
    return s->subElementRect(QStyle::SE_LineEditContents, &o, e).width() - m.left() - m.right() - 4;
  }
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    QStyleOptionComboBox o;
    o.initFrom(c);
    o.frame = c->hasFrame();
    o.editable = c->isEditable();
    return s->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c).width() - 2;
  }
  if (auto* l = qobject_cast<QListWidget*>(w)) return l->viewport()->width() - 4;
  return w->width();
}

// The texts a control shows.
QStringList textsOf(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) return l->wordWrap() || l->text().isEmpty() ? QStringList() : QStringList{l->text()};
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().isEmpty() ? QStringList() : QStringList{b->text()};
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().isEmpty() ? QStringList() : QStringList{e->text()};
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    QStringList items;
    for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    return items;
  }
  if (auto* l = qobject_cast<QListWidget*>(w)) {
    QStringList items;
    for (int i = 0; i < l->count(); ++i) items << l->item(i)->text();
    return items;
  }
  return {};
}

// The widest text a box of limited length takes: each candidate character is
// typed into it as the user would (its key filter decides), and the widest one
// taken fills the box to its length. The box's own text comes back.
QString widestAccepted(QLineEdit* e) {
  if (e->maxLength() >= 32767 || e->isReadOnly()) return {};
  static const QString names = QStringLiteral(
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.-ｦｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟＭＷ");
  static const QString numbers = QStringLiteral("0123456789.");
  // A right-aligned box holds a number: its values are made of digits.
  const QString& candidates = (e->alignment() & Qt::AlignRight) ? numbers : names;
  const QString keep = e->text();
  const QSignalBlocker quiet(e);
  const QFontMetrics fm(e->font());
  QChar widest;
  for (QChar c : candidates) {
    e->clear();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(e, &press);
    if (e->text() != QString(c)) continue;
    if (widest.isNull() || fm.horizontalAdvance(c) > fm.horizontalAdvance(widest)) widest = c;
  }
  e->setText(keep);
  return widest.isNull() ? QString() : QString(e->maxLength(), widest);
}

// Every text of the form wider than its control, as "control: text (width > room)".
std::vector<std::string> misfits(QWidget* form, const QStringList& exempt) {
  std::vector<std::string> out;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (std::any_of(exempt.begin(), exempt.end(), [&](const QString& e) {
          return e.endsWith(u'*') ? name.startsWith(e.chopped(1)) : name == e;
        }))
      continue;
    // A grid: each column holds its header and its cells, and lies within
    // the grid's view.
    if (auto* t = qobject_cast<QTableWidget*>(w)) {
      const int pad = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) + 1;
      for (int c = 0; c < t->columnCount(); ++c) {
        const int room = t->columnWidth(c);
        const int head = t->horizontalHeader()->sectionSizeHint(c);
        if (head > room)
          out.push_back(QStringLiteral("%1 column %2 header (%3 > %4)").arg(name).arg(c).arg(head).arg(room).toStdString());
        // The column's widest cell.
        QString widest;
        int need = 0;
        for (int r = 0; r < t->rowCount(); ++r) {
          const QTableWidgetItem* item = t->item(r, c);
          if (!item) continue;
          const int n = QFontMetrics(t->font()).horizontalAdvance(item->text()) + pad;
          if (n > need) need = n, widest = item->text();
        }
        if (need > room)
          out.push_back(QStringLiteral("%1 column %2: \"%3\" (%4 > %5)")
                            .arg(name)
                            .arg(c)
                            .arg(widest)
                            .arg(need)
                            .arg(room)
                            .toStdString());
        const int right = t->columnViewportPosition(c) + room;
        if (right > t->viewport()->width())
          out.push_back(QStringLiteral("%1 column %2 ends outside the view (%3 > %4)")
                            .arg(name)
                            .arg(c)
                            .arg(right)
                            .arg(t->viewport()->width())
                            .toStdString());
      }
      continue;
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
      const int room = g->width() - 12;
      if (textWidth(g, g->title()) > room)
        out.push_back(g->title().toStdString() + " (group box)");
      continue;
    }
    const int room = roomFor(w);
    QStringList texts = textsOf(w);
    // A box is checked with the widest value it accepts, not only its default.
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      const QString widest = widestAccepted(e);
      if (!widest.isEmpty()) texts << widest;
    }
    for (const QString& t : texts) {
      const int need = textWidth(w, t);
      if (need > room)
        out.push_back(QStringLiteral("%1 %2: \"%3\" (%4 > %5)")
                          .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), t)
                          .arg(need)
                          .arg(room)
                          .toStdString());
    }
  }
  return out;
}

struct Forms : hx::test::AppEnv {
  FormLook look;
  MainWindow window{st, frame, ui};
  QtProgramPrinter listPrinter;
  Forms() {
    st.KigoOpt.redim(Range{1, 4});
    window.load();
  }
};

}  // namespace

TEST(FormFit, EveryTextOfEveryFormFitsItsControl) {
  Forms f;
  f.st.PlanName = QStringLiteral("ABCDEF");
  test::DrawingHost drawingHost(f.st);
  HeyaPanel heya(f.st, f.frame, f.ui, {});
  PlanCanvas canvas(f.st, f.frame, f.ui, std::make_unique<ImagePictureBox>());
  canvas.SakuzOpen(f.window.widthTwips(), f.window.heightTwips());
  // The symbol picker lists the symbol files the build lays out, of the
  // drawing and of the CG symbol stage.
  AppState shipped[2];
  for (int i = 0; i < 2; ++i) {
    shipped[i].AppDir = storedPath(QStringLiteral(HALVEX_BUILD_APPDIR)) + u'\\';
    shipped[i].CurStage = static_cast<int16_t>(i == 0 ? 0 : 3);
    shipped[i].KihonSet.redim(Range{1, 15});
    shipped[i].KihonSet(8) = 105;
    initCgState(shipped[i], shipped[i].AppDir);
  }
  dxf::DxfPickerState dxfState;
  struct Form {
    const char* name;
    std::function<QWidget*()> make;
    // Controls that show the user's data (paths, the plan list's rows,
    // folder names, the chosen symbol); captions laid out to wrap are
    // skipped wherever they are.
    QStringList exempt{};
    // What else the form must show, as misfits.
    std::function<std::vector<std::string>(QWidget*)> more{};
  };
  // A full plan for the fittings list: the shipped house with every kind of
  // fitting, plain and in a bay, every accessory, every registered fitting of
  // the shipped catalogue, and the widest sizes a plan holds.
  AppState full;
  full.AppDir = shipped[0].AppDir;
  ASSERT_TRUE(sample::writeFullSampleHouse(full).isEmpty());
  full.DataDir[1] = f.dir.stored();
  full.PlanName = QStringLiteral("FULL");
  auto fitting = [&](int x2, int kind, int f6, int f7, int f8) {
    const int n = full.PlanElemCnt(1);
    const int values[9] = {0, 0, x2, 0, kind, f6, f7, f8, 0};
    for (int field = 1; field <= 9; ++field) full.PlanElemTbl(field, 1, n) = static_cast<int16_t>(values[field - 1]);
    full.PlanElemCnt(1) = static_cast<int16_t>(n + 1);
  };
  for (int bay : {0, 300})
    for (int kind : {2, 4, 5, 6, 7, 11}) fitting(960, bay + kind, kind == 2 ? 2000 : kind == 4 ? 21000 : 0, 32767, 32767);
  for (int n = 1; n <= 44; ++n) fitting(960, 302, 2000 + n, 1800, 1800);
  for (int n = 1; n <= 80; ++n) fitting(960, 4, n, -32767, -32767);
  for (int n = 81; n <= 99; ++n) fitting(960, 304, 21000 + n, 2000, 2000);
  fitting(32767, 2, 2000, 32767, 32767);
  fitting(960, 5, 0, 1, 0);
  fitting(960, 5, 0, 0, 0);
  auto fittingsList = [&](int clicks) {
    auto* w = new FormHirosu(full, f.frame, f.ui, f.listPrinter);
    for (int i = 0; i < clicks; ++i) w->unitButton()->click();
    return w;
  };
  // The 3D view's status line of a house of five floors.
  auto statusLine = [&] {
    f.st.KihonSet(9) = 5;
    for (int floor = 1; floor <= 5; ++floor) f.st.RoomCnt(floor) = 2;
    f.frame.Label5.text = view3dStatusLine(f.st, 500);
    f.frame.Label5.visible = true;
    f.frame.notify();
    return &f.window;
  };
  auto statusLineShown = [](QWidget* w) {
    std::vector<std::string> out;
    auto* label = w->findChild<QLabel*>(QStringLiteral("Label5"));
    if (!label || !label->isVisible()) return std::vector<std::string>{"Label5 not shown"};
    const int need = QFontMetrics(label->font()).horizontalAdvance(label->text());
    if (need > label->contentsRect().width())
      out.push_back(QStringLiteral("Label5: \"%1\" (%2 > %3)").arg(label->text()).arg(need).arg(label->contentsRect().width()).toStdString());
    const int right = label->geometry().right() + 1, bar = label->parentWidget()->width();
    if (right > bar) out.push_back(QStringLiteral("Label5 ends outside its bar (%1 > %2)").arg(right).arg(bar).toStdString());
    return out;
  };
  const std::vector<Form> forms = {
      {"main window", [&] { return &f.window; }, {}},
      {"about box", [] { return new AboutBox; }, {}},
      {"environment", [&] { return new EnvSettingsDialog(f.st, f.ui); }, {"Text1", "Text2", "Dir1"}},
      {"basic settings", [&] { return new KihonDialog(f.st, f.frame, f.ui); }, {"Text6", "Dir1"}},
      {"plan list", [&] { return new PlanFileDialog(f.st, f.frame, f.ui); }, {"Text1", "Dir1", "Row*"}},
      {"canvas", [&] { return new FormSakuz(canvas, nullptr); }, {}},
      {"symbol picker (plan)", [&] { return new FormMuKi(shipped[0], f.ui); }, {"Text1"}},
      {"symbol picker (CG)", [&] { return new FormMuKi(shipped[1], f.ui); }, {"Text1"}},
      {"drawing panel", [&] { return new FormHeim(DrawingCtx{f.st, f.ui, f.frame, drawingHost}, nullptr); }, {}},
      {"floor copy", [&] { return new FormKai(f.st, nullptr); }, {}},
      {"stair steps", [&] { return new FormDansu(f.ui, QStringLiteral("15")); }, {}},
      {"3D-CG settings", [&] {
         initCgState(f.st, f.st.AppDir);
         return new Form3DdefDialog(f.st, f.ui, f.frame);
       }, {}},
      // The program's own fitting catalogue fills the fitting lists.
      {"texture settings", [&] { return new FormTXsetDialog(shipped[0], f.ui, f.frame); }, {"Text1_*"}},
      {"texture conversion", [&] {
         f.st.CurStage = 1;
         return new FormTsakuDialog(f.st, f.ui, f.frame, {});
       }, {}},
      {"room panel", [&] {
         auto* w = new FormHeya(f.st, heya);
         w->formLoad();
         return w;
       }, {}},
      {"fittings list", [&] { return new FormHirosu(f.st, f.frame, f.ui, f.listPrinter); }, {}},
      {"fittings list of a full plan in mm", [&] { return fittingsList(0); }, {}},
      {"fittings list of a full plan in shaku", [&] { return fittingsList(1); }, {}},
      {"fittings list of a full plan in metres", [&] { return fittingsList(2); }, {}},
      {"3D status line of five floors", statusLine, {}, statusLineShown},
      {"3D-DXF part picker", [&] { return new dxf::FormDXFWindow(f.st, dxfState, f.ui, f.frame.LEADDlg1, nullptr); },
       {"Label7", "Label1", "Label8", "Label9", "Label10"}},
      {"CG symbol panel", [&] {
         auto* w = new FormKigo(f.st, std::make_unique<KigoPanel>(f.st, f.frame, f.ui, KigoPanelHooks{}));
         w->formLoad();
         return w;
       }, {"Label3"}},
      {"roof panel", [&] {
         auto* w = new FormYane(f.st, std::make_unique<YanePanel>(f.st, f.frame, f.ui, YanePanelHooks{}));
         w->formLoad();
         // The content labels filled as a pick of a valley fills them.
         f.st.FormYane.Label3 = {QStringLiteral("昇壁付"), QStringLiteral("-12345"), QStringLiteral("20000"),
                                 QStringLiteral("16.5"), QStringLiteral("20000"), QStringLiteral("2000")};
         f.st.FormYane.changed();
         return w;
       }, {}},
      {"roof line kinds", [&] {
         f.st.EdgeKind = 4;
         return new FormYch(f.st);
       }, {}},
  };
  // The 3D view's windows.
  test::FakeViewHost viewHost;
  View3d view(f.st, f.ui, viewHost);
  viewHost.view = &view;
  viewHost.st = &f.st;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const std::vector<Form> viewForms = {
      {"3D navigation", [&] {
         auto* w = new Form3dmenu(view, f.frame, nullptr);
         w->showNavigation(true);
         return w;
       }, {}},
      {"build progress", [&] {
         auto* w = new FormBild(f.ui);
         w->caption(QStringLiteral("壁作成中"));
         w->count(QStringLiteral("1/2 階"));
         w->pump();  // the window shows its texts at the build's pumps
         return w;
       }, {}},
      {"X file question", [] { return new FormXsv(QStringLiteral("C:\\XFile\\ABCDEF.x")); }, {"Label1"}},
      {"X file progress", [] { return new Formxbld; }, {"Label2"}},
      {"print", [&] { return new FormPrint(printer, f.frame, f.ui); }, {"Label5"}},
  };
  std::vector<Form> all = forms;
  all.insert(all.end(), viewForms.begin(), viewForms.end());
  for (const Form& form : all) {
    SCOPED_TRACE(form.name);
    QWidget* w = form.make();
    w->show();
    QApplication::processEvents();
    for (const std::string& m : misfits(w, form.exempt)) ADD_FAILURE() << form.name << ": " << m;
    if (form.more)
      for (const std::string& m : form.more(w)) ADD_FAILURE() << form.name << ": " << m;
    // With HALVEX_SHOT_DIR set, each form is saved there for a look.
    const QString shots = qEnvironmentVariable("HALVEX_SHOT_DIR");
    if (!shots.isEmpty()) w->grab().save(QDir(shots).filePath(QString::fromLatin1(form.name) + QStringLiteral(".png")));
    if (w != &f.window) delete w;
  }
}

// At the main window's designed size the tool panels keep every control at
// its designed height; what does not fit scrolls.
TEST(FormFit, PanelsKeepTheirControlsAtTheirDesignedHeight) {
  Forms f;
  f.st.PlanName = QStringLiteral("ABC");
  test::DrawingHost drawingHost(f.st);
  HeyaPanel heya(f.st, f.frame, f.ui, {});
  PanelRegistry panels;
  StageTable stages;
  panels.stages = &stages;
  ShellHooks hooks;
  hooks.stages = &stages;
  ShellWindowHost host{f.window, f.st, f.frame, f.ui, panels};
  Shell shell{f.st, f.frame, f.ui, host, hooks};
  host.setShell(&shell);
  shell.bind([&](const QString& n, std::function<void()> fn) { f.window.setHandler(n, std::move(fn)); });
  stages.at(0)->panel = [&](QWidget* parent) {
    return new FormHeim(DrawingCtx{f.st, f.ui, f.frame, drawingHost}, parent);
  };
  stages.at(1)->panel = [&](QWidget* parent) {
    auto* w = new FormHeya(f.st, heya, parent);
    w->formLoad();
    return w;
  };
  stages.at(3)->panel = [&](QWidget* parent) {
    auto* w = new FormKigo(f.st, std::make_unique<KigoPanel>(f.st, f.frame, f.ui, KigoPanelHooks{}), parent);
    w->formLoad();
    return w;
  };
  stages.at(4)->panel = [&](QWidget* parent) {
    auto* w = new FormYane(f.st, std::make_unique<YanePanel>(f.st, f.frame, f.ui, YanePanelHooks{}), parent);
    w->formLoad();
    return w;
  };
  test::ExpectMissingHooks noPlanStore;  // the canvas opens without a plan store
  f.window.show();
  ASSERT_EQ(f.window.size(), QSize(599, 452));
  for (const char* item : {"Fmenu21", "Fmenu20", "Fmenu23", "Fmenu24"}) {
    SCOPED_TRACE(item);
    f.window.action(QString::fromLatin1(item))->trigger();
    QApplication::processEvents();
    QWidget* panel = host.panel();
    ASSERT_NE(panel, nullptr);
    for (QWidget* w : panel->findChildren<QWidget*>()) {
      if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractButton*>(w) &&
          !qobject_cast<QLabel*>(w))
        continue;
      // Controls placed in twips keep their places; those in a layout must
      // not be squeezed below what they ask for.
      if (!w->isVisibleTo(panel) || !w->parentWidget()->layout()) continue;
      EXPECT_GE(w->height(), w->sizeHint().height())
          << w->metaObject()->className() << " " << w->objectName().toStdString();
      // Nor cut off by the panel's frame or its scroll bar.
      const QWidget* shown = panel->parentWidget();
      EXPECT_LE(w->mapTo(shown, QPoint(w->width(), 0)).x(), shown->width())
          << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
    for (const std::string& m : misfits(panel, {})) ADD_FAILURE() << item << ": " << m;
    const QString shots = qEnvironmentVariable("HALVEX_SHOT_DIR");
    if (!shots.isEmpty()) f.window.grab().save(QDir(shots).filePath(QString::fromLatin1(item) + QStringLiteral(".png")));
    // A panel taller than the work area scrolls to its bottom.
    QWidget* area = f.window.workArea();
    if (panel->height() > area->height()) {
      auto* frame = area->findChild<QScrollArea*>(QStringLiteral("PanelFrame"));
      ASSERT_NE(frame, nullptr);
      EXPECT_TRUE(frame->verticalScrollBar()->isVisible());
      EXPECT_GE(frame->verticalScrollBar()->maximum(), panel->height() - frame->viewport()->height());
      // Its scroll bar hides none of it, and the canvas stands beside the bar.
      EXPECT_LE(panel->width(), frame->viewport()->width());
      if (QWidget* canvas = area->findChild<QWidget*>(QStringLiteral("FormSakuz"))) {
        EXPECT_GE(canvas->x(), frame->geometry().right() + 1);
      }
    }
  }
}

namespace {

// The controls of a form that are not whole: outside their parent, cut by
// an ancestor up to `shown` (the area the form is shown in), or overlapping
// a sibling control. Controls are the form's widgets and those of its group
// boxes; the parts a control is made of are its own.
std::vector<std::string> brokenControls(QWidget* form, QWidget* shown) {
  std::vector<std::string> out;
  const auto name = [](const QWidget* w) {
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), textsOf(const_cast<QWidget*>(w)).value(0))
        .toStdString();
  };
  const auto isControl = [&](const QWidget* w) {
    const QWidget* p = w->parentWidget();
    return w->isVisibleTo(shown) && (p == form || (qobject_cast<const QGroupBox*>(p) && p->parentWidget() == form));
  };
  std::vector<QWidget*> controls;
  for (QWidget* w : form->findChildren<QWidget*>())
    if (isControl(w)) controls.push_back(w);
  const QRect room = shown->rect();
  if (!room.contains(QRect(form->mapTo(shown, QPoint()), form->size())))
    out.push_back("the form is cut by its area");
  for (size_t i = 0; i < controls.size(); ++i) {
    QWidget* w = controls[i];
    if (!w->parentWidget()->rect().contains(w->geometry())) out.push_back(name(w) + " lies outside its parent");
    if (!room.contains(QRect(w->mapTo(shown, QPoint()), w->size()))) out.push_back(name(w) + " is cut");
    for (size_t j = i + 1; j < controls.size(); ++j)
      if (controls[j]->parentWidget() == w->parentWidget() && w->geometry().intersects(controls[j]->geometry()))
        out.push_back(name(w) + " overlaps " + name(controls[j]));
  }
  return out;
}

}  // namespace

// At the first start (no placement file) the main window's bars, as started
// and with a plan's fields shown, and the 3D view's navigation panel, placed
// as the view places it, show every control whole.
TEST(FormFit, EveryControlIsWholeAtTheFirstStart) {
  Forms f;
  f.window.show();
  QApplication::processEvents();
  ASSERT_EQ(f.window.size(), QSize(599, 452));
  const auto bars = [&](const char* state) {
    QWidget* central = f.window.centralWidget();
    for (QWidget* bar : central->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      for (const std::string& m : brokenControls(bar, central)) ADD_FAILURE() << state << ": " << m;
  };
  bars("started");
  f.frame.setLabel2(0, QStringLiteral("ABCDEF"));
  f.frame.showStageFields(true);
  for (int i = 1; i <= 4; ++i) f.frame.setLabel2(i, QStringLiteral("-12345"));
  f.frame.setLabel2(5, floorStatusText(5, 999.99f));
  f.frame.setMsg(QStringLiteral("始点を指示して下さい。"));
  QApplication::processEvents();
  bars("a plan open");
  test::FakeViewHost viewHost;
  View3d view(f.st, f.ui, viewHost);
  viewHost.view = &view;
  viewHost.st = &f.st;
  QWidget* area = f.window.workArea();
  auto* panel = new Form3dmenu(view, f.frame, area);
  panel->showNavigation(true);
  View3dWindows::place(f.window, panel, nullptr);
  panel->show();
  QApplication::processEvents();
  for (const std::string& m : brokenControls(panel, area)) ADD_FAILURE() << m;
  for (const std::string& m : misfits(panel, {})) ADD_FAILURE() << m;
  const QString shots = qEnvironmentVariable("HALVEX_SHOT_DIR");
  if (!shots.isEmpty()) f.window.grab().save(QDir(shots).filePath(QStringLiteral("3D navigation at the first start.png")));
  // Nor can the main window be made too low for it while it is open.
  f.window.resize(599, 300);
  QApplication::processEvents();
  View3dWindows::place(f.window, panel, nullptr);
  QApplication::processEvents();
  for (const std::string& m : brokenControls(panel, area)) ADD_FAILURE() << "made lower: " << m;
  delete panel;
}
