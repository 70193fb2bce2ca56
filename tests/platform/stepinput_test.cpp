// The program's port during a long step: the windows paint, the user's input
// to the program's windows is dropped (the user's close too, which leaves the
// window open), the step's own window takes its input when the step says so,
// and a box shown from inside the step takes its own. A short repaint holds
// the input back instead.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include "platform/ui/qtuiport.h"
#include "support/source_lines.h"

namespace hx {
namespace {

class Painted : public QWidget {
 public:
  int paints = 0;
  int wheels = 0;
  int doubleClicks = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
  void wheelEvent(QWheelEvent* e) override { ++wheels, e->accept(); }
  // On the plan canvas a double click runs a command.
  void mouseDoubleClickEvent(QMouseEvent* e) override { ++doubleClicks, e->accept(); }
};

// A window with a button, and a menu item of its own behind a shortcut.
struct Window {
  Painted w;
  QPushButton* button = new QPushButton(QStringLiteral("OK"), &w);
  QAction* item = new QAction(&w);
  int clicks = 0, items = 0;
  explicit Window(const QKeySequence& shortcut = QKeySequence()) {
    w.resize(200, 100);
    button->setGeometry(10, 10, 80, 30);
    QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    item->setShortcut(shortcut);
    item->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(item, &QAction::triggered, [this] { ++items; });
    w.addAction(item);
    w.show();
  }
  int taken() const { return clicks + items + w.wheels + w.doubleClicks; }
};

enum class Input { Click, DoubleClick, Key, Shortcut, Wheel, UsersClose, ProgramsClose };
enum class Pump { Paint, OwnTakesInput };
// Where the input goes: a widget of the window, or the window system's
// window under it (as the window system sends a click).
enum class To { Widget, NativeWindow };

const QKeySequence mainsShortcut(Qt::CTRL | Qt::Key_M), ownsShortcut(Qt::CTRL | Qt::Key_O);

// A click at `p` in `at`, sent to `to` (`at` or its window).
void postClick(QObject* to, QWidget* at, QPointF p = QPointF(20, 20)) {
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(to, new QMouseEvent(t, p, at->mapToGlobal(p), Qt::LeftButton,
                                                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                    Qt::NoModifier));
}

void postKey(QObject* to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
  for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
    QCoreApplication::postEvent(to, new QKeyEvent(t, key, mods, text));
}

// The user's close: the window system sends it to the window, as its own.
void closeAsTheUser(QWindow* window) {
  QTimer::singleShot(0, window, [window] {
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(window, &e);
  });
}

void post(Input in, Window& to, To where = To::Widget) {
  switch (in) {
    case Input::Click:
      if (where == To::NativeWindow) postClick(to.w.windowHandle(), &to.w);
      else postClick(to.button, to.button);
      break;
    case Input::DoubleClick: {
      // The second press of a double click, beside the button.
      const QPointF p(150, 70);
      QCoreApplication::postEvent(&to.w, new QMouseEvent(QEvent::MouseButtonDblClick, p, to.w.mapToGlobal(p),
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
      break;
    }
    case Input::Key: postKey(to.button, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")); break;
    case Input::Shortcut: postKey(to.button, to.item->shortcut()[0].key(), Qt::ControlModifier); break;
    case Input::Wheel:
      QCoreApplication::postEvent(&to.w, new QWheelEvent(QPointF(20, 20), to.w.mapToGlobal(QPointF(20, 20)), QPoint(),
                                                         QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                                         Qt::NoScrollPhase, false));
      break;
    case Input::UsersClose: closeAsTheUser(to.w.windowHandle()); break;
    case Input::ProgramsClose: QTimer::singleShot(0, &to.w, [&to] { to.w.close(); }); break;
  }
}

bool isClose(Input in) { return in == Input::UsersClose || in == Input::ProgramsClose; }

TEST(StepInput, OnlyTheStepsOwnWindowTakesInputAndEveryWindowPaints) {
  struct Case {
    Input input;
    bool toOwn;
    Pump pump;
    bool taken;
    To where = To::Widget;
  } const cases[] = {
      {Input::Click, false, Pump::Paint, false},
      {Input::Click, true, Pump::Paint, false},
      {Input::Click, false, Pump::OwnTakesInput, false},
      {Input::Click, true, Pump::OwnTakesInput, true},
      {Input::Click, false, Pump::OwnTakesInput, false, To::NativeWindow},
      {Input::Click, true, Pump::OwnTakesInput, true, To::NativeWindow},
      {Input::Click, true, Pump::Paint, false, To::NativeWindow},
      {Input::DoubleClick, false, Pump::Paint, false},
      {Input::DoubleClick, true, Pump::Paint, false},
      {Input::DoubleClick, false, Pump::OwnTakesInput, false},
      {Input::DoubleClick, true, Pump::OwnTakesInput, true},
      {Input::Key, false, Pump::Paint, false},
      {Input::Key, true, Pump::Paint, false},
      {Input::Key, false, Pump::OwnTakesInput, false},
      {Input::Key, true, Pump::OwnTakesInput, true},
      // A shortcut runs a menu item, whichever window it was typed in.
      {Input::Shortcut, false, Pump::Paint, false},
      {Input::Shortcut, false, Pump::OwnTakesInput, false},
      {Input::Shortcut, true, Pump::OwnTakesInput, false},
      {Input::Wheel, false, Pump::Paint, false},
      {Input::Wheel, false, Pump::OwnTakesInput, false},
      {Input::Wheel, true, Pump::OwnTakesInput, true},
      {Input::UsersClose, false, Pump::Paint, false},
      {Input::UsersClose, true, Pump::Paint, false},
      {Input::UsersClose, false, Pump::OwnTakesInput, false},
      {Input::UsersClose, true, Pump::OwnTakesInput, true},
      // The program's own close is no input of the user's.
      {Input::ProgramsClose, false, Pump::Paint, true},
  };
  QtUiPort ui;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.input) << ' ' << c.toOwn << ' ' << int(c.pump) << ' ' << int(c.where));
    Window main(mainsShortcut), own(ownsShortcut);
    QCoreApplication::processEvents();  // shown and painted once
    ASSERT_TRUE(main.w.windowHandle() && own.w.windowHandle());
    Window& to = c.toOwn ? own : main;
    const int paintsBefore[] = {main.w.paints, own.w.paints};
    main.w.update(), own.w.update();
    post(c.input, to, c.where);
    if (c.pump == Pump::Paint) ui.letWindowsPaint();
    else ui.letOnlyThisWindowTakeInput(&own.w);
    // The step's pumps deliver the paints, whatever they let in.
    EXPECT_TRUE(main.w.paints > paintsBefore[0] || !main.w.isVisible());
    EXPECT_TRUE(own.w.paints > paintsBefore[1] || !own.w.isVisible());
    if (isClose(c.input)) {
      EXPECT_EQ(to.w.isVisible(), !c.taken);
    } else {
      EXPECT_EQ(to.taken(), c.taken ? 1 : 0);
    }
    Window& other = c.toOwn ? main : own;
    EXPECT_EQ(other.taken(), 0);
    // Dropped, not held back: nothing of it comes after the step either.
    QCoreApplication::processEvents();
    EXPECT_EQ(to.taken(), c.taken && !isClose(c.input) ? 1 : 0);
    EXPECT_EQ(other.taken(), 0);
    if (!c.taken || c.toOwn) {
      EXPECT_TRUE(main.w.isVisible());
    }
  }
}

// Outside a step the same input is taken as usual: the cases above test the
// rule, not a window that takes nothing.
TEST(StepInput, OutsideAStepTheSameInputIsTaken) {
  for (Input in : {Input::Click, Input::DoubleClick, Input::Key, Input::Shortcut, Input::Wheel, Input::UsersClose}) {
    for (To where : {To::Widget, To::NativeWindow}) {
      if (where == To::NativeWindow && in != Input::Click) continue;
      SCOPED_TRACE(testing::Message() << int(in) << ' ' << int(where));
      Window main(mainsShortcut);
      QCoreApplication::processEvents();
      post(in, main, where);
      QCoreApplication::processEvents();
      if (isClose(in)) {
        EXPECT_FALSE(main.w.isVisible());
      }
      else EXPECT_EQ(main.taken(), 1);
    }
  }
}

// Not a time limit on an answer: a box that takes nothing would hang the
// test, so it is taken down and the test fails instead.
class BoxGuard {
 public:
  explicit BoxGuard(bool& stuck) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [&stuck] {
      stuck = true;
      if (QWidget* box = QApplication::activeModalWidget()) box->hide();
    });
    timer_.start(5000);
  }

 private:
  QTimer timer_;
};

// Shows a box that asks from inside a step's pump, as a timer or another
// process's end may; `answer` acts on it once it is up. Returns the box's
// answer; `stuck` tells that the box took nothing and had to be taken down.
int askInsideAStep(QtUiPort& ui, const std::function<void(QMessageBox&)>& answer, bool& stuck) {
  int got = -1;
  stuck = false;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      answer(*box);
    });
    got = ui.msgBox(QStringLiteral("続けますか？"), mb::YesNoCancel + mb::Question + mb::DefaultButton2,
                    QStringLiteral("Korvane"));
  });
  const BoxGuard guard(stuck);
  ui.letWindowsPaint();
  return got;
}

QPushButton* buttonOf(QMessageBox& box, const QString& caption) {
  for (QAbstractButton* b : box.buttons())
    if (b->text() == caption) return qobject_cast<QPushButton*>(b);
  return nullptr;
}

// A box the program shows from inside a step's pump takes its answer, and
// closes when the program closes it: nothing is left that cannot be answered.
TEST(StepInput, ABoxShownInsideAStepTakesItsAnswer) {
  const struct {
    const char* how;
    std::function<void(QMessageBox&)> answer;
    int expected;
  } cases[] = {
      {"click",
       [](QMessageBox& b) {
         QPushButton* yes = buttonOf(b, QStringLiteral("はい(&Y)"));
         ASSERT_NE(yes, nullptr);
         postClick(yes, yes, QRectF(yes->rect()).center());
       },
       mb::Yes},
      {"Enter", [](QMessageBox& b) { postKey(&b, Qt::Key_Return); }, mb::No},
      {"Escape", [](QMessageBox& b) { postKey(&b, Qt::Key_Escape); }, mb::Cancel},
      {"the user's close", [](QMessageBox& b) { closeAsTheUser(b.windowHandle()); }, mb::Cancel},
      {"done()", [](QMessageBox& b) { b.done(0); }, mb::Cancel},
  };
  QtUiPort ui;
  Window main;
  ui.setMainWindow(&main.w);
  QCoreApplication::processEvents();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    bool stuck = false;
    EXPECT_EQ(askInsideAStep(ui, c.answer, stuck), c.expected);
    EXPECT_FALSE(stuck);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The step's rule still holds for the main window.
    EXPECT_EQ(main.taken(), 0);
    EXPECT_TRUE(main.w.isVisible());
  }
}

// A notice that comes from the event loop while a step pumps shows once the
// step is over, and only then.
TEST(StepInput, ANoticeDuringAStepShowsAfterIt) {
  QtUiPort ui;
  Window main;
  ui.setMainWindow(&main.w);
  QCoreApplication::processEvents();
  bool stepping = true, stuck = false;
  const BoxGuard guard(stuck);
  int shown = 0, shownInStep = 0, answer = 0;
  QTimer::singleShot(0, [&] {
    ui.afterStep([&] {
      ++shown;
      shownInStep += stepping;
      QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget()) postKey(box, Qt::Key_Return);
      });
      answer = ui.msgBox(QStringLiteral("表示できません。"), mb::Exclamation + mb::OkOnly, QStringLiteral("Korvane"));
    });
  });
  for (int i = 0; i < 3; ++i) ui.letWindowsPaint();
  EXPECT_EQ(shown, 0);
  stepping = false;
  QCoreApplication::processEvents();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(shownInStep, 0);
  EXPECT_EQ(answer, mb::Ok);
  EXPECT_FALSE(stuck);
  QCoreApplication::processEvents();
  EXPECT_EQ(shown, 1);
  // Outside a step it shows at once.
  ui.afterStep([&] { ++shown; });
  EXPECT_EQ(shown, 2);
}

// A repaint that is no step holds the user's input back and lets it run
// once, after it.
TEST(StepInput, ARepaintTakesNoInputAndLosesNone) {
  for (Input in : {Input::Click, Input::DoubleClick, Input::Key, Input::Shortcut, Input::Wheel}) {
    SCOPED_TRACE(int(in));
    QtUiPort ui;
    Window main(mainsShortcut);
    QCoreApplication::processEvents();
    const int paintsBefore = main.w.paints;
    main.w.update();
    post(in, main);
    ui.repaintWindows();
    EXPECT_GT(main.w.paints, paintsBefore);
    EXPECT_EQ(main.taken(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(main.taken(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(main.taken(), 1);
  }
}

// Window events run inside the program only through the port's pumps (the
// event loop of main.cpp aside): a pump of its own would let the user in.
TEST(StepInput, NothingPumpsAroundThePort) {
  static const QRegularExpression pumping(
      QStringLiteral(R"(\bprocessEvents\s*\(|sendPostedEvents|QEventLoop|\bQTest::qWait)"));
  const test::SourceText src = test::sourceLines(QStringLiteral("src"), [](const QString& file) {
    return file.startsWith(QStringLiteral("src/platform/ui/qtuiport."));
  });
  QStringList found;
  for (const test::SourceLine& l : src.lines)
    if (l.code.contains(pumping)) found << l.file + u':' + QString::number(l.number);
  EXPECT_GT(src.files, 100);
  EXPECT_TRUE(found.isEmpty()) << found.join(u' ').toStdString();
}

}  // namespace
}  // namespace hx
