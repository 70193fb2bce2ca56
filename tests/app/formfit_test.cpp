// Every form at its designed sizes with the program's font: each caption,
// label, button and list item of the program's own texts fits its control.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <algorithm>
#include <functional>
#include <memory>

#include "app/shell.h"
#include "app/ui/aboutbox.h"
#include "app/ui/envsettingsdialog.h"
#include "app/ui/mainwindow.h"
#include "app/ui/stagepanels.h"
#include "base/paths.h"
#include "canvas/plancanvas.h"
#include "canvas/ui/formsakuz.h"
#include "catalogue/ui/formmuki.h"
#include "dxf/ui/formdxf.h"
#include "plan/ui/kihondialog.h"
#include "plan/ui/planfiledialog.h"
#include "platform/imagepicturebox.h"
#include "platform/ui/formlook.h"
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

// Every text of the form wider than its control, as "control: text (width > room)".
std::vector<std::string> misfits(QWidget* form, const QStringList& exempt) {
  std::vector<std::string> out;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (std::any_of(exempt.begin(), exempt.end(), [&](const QString& e) {
          return e.endsWith(u'*') ? name.startsWith(e.chopped(1)) : name == e;
        }))
      continue;
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
      const int room = g->width() - 12;
      if (textWidth(g, g->title()) > room)
        out.push_back(g->title().toStdString() + " (group box)");
      continue;
    }
    const int room = roomFor(w);
    for (const QString& t : textsOf(w)) {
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
  }
  dxf::DxfPickerState dxfState;
  struct Form {
    const char* name;
    std::function<QWidget*()> make;
    // Controls that show the user's data (paths, the plan list's rows,
    // folder names, the chosen symbol); captions laid out to wrap are
    // skipped wherever they are.
    QStringList exempt;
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
      {"room panel", [&] {
         auto* w = new FormHeya(f.st, heya);
         w->formLoad();
         return w;
       }, {}},
      {"fittings list", [&] { return new FormHirosu(f.st, f.frame, f.ui, programPrinter()); }, {}},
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
      {"build progress", [] {
         auto* w = new FormBild;
         w->caption(QStringLiteral("壁作成中"));
         w->count(QStringLiteral("1/2 階"));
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
      if (QWidget* canvas = area->findChild<QWidget*>(QStringLiteral("FormSakuz")))
        EXPECT_GE(canvas->x(), frame->geometry().right() + 1);
    }
  }
}
