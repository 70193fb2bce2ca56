// The program's port during a long step: the windows paint, the user's input
// to the program's windows is dropped (a close too, which leaves the window
// open), and the step's own window takes its input when the step says so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include "platform/ui/qtuiport.h"
#include "support/source_lines.h"

namespace hx {
namespace {

class Painted : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

struct Window {
  Painted w;
  QPushButton* button = new QPushButton(QStringLiteral("OK"), &w);
  int clicks = 0;
  Window() {
    w.resize(200, 100);
    button->setGeometry(10, 10, 80, 30);
    QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    w.show();
  }
};

enum class Input { Click, Key, Close };
enum class Pump { Paint, OwnTakesInput };

void post(Input in, Window& to) {
  const QPointF at(20, 20);
  switch (in) {
    case Input::Click:
      for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(to.button, new QMouseEvent(t, at, to.button->mapToGlobal(at), Qt::LeftButton,
                                                               t == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                             : Qt::NoButton,
                                                               Qt::NoModifier));
      break;
    case Input::Key:
      for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(to.button, new QKeyEvent(t, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
      break;
    case Input::Close:
      // As the window manager's close box: to the window, not the widget.
      QCoreApplication::postEvent(to.w.windowHandle(), new QCloseEvent);
      break;
  }
}

TEST(StepInput, OnlyTheStepsOwnWindowTakesInputAndEveryWindowPaints) {
  struct Case {
    Input input;
    bool toOwn;
    Pump pump;
    bool taken;
  } const cases[] = {
      {Input::Click, false, Pump::Paint, false},       {Input::Click, true, Pump::Paint, false},
      {Input::Click, false, Pump::OwnTakesInput, false}, {Input::Click, true, Pump::OwnTakesInput, true},
      {Input::Key, false, Pump::Paint, false},         {Input::Key, true, Pump::Paint, false},
      {Input::Key, false, Pump::OwnTakesInput, false}, {Input::Key, true, Pump::OwnTakesInput, true},
      {Input::Close, false, Pump::Paint, false},       {Input::Close, true, Pump::Paint, false},
      {Input::Close, false, Pump::OwnTakesInput, false},
  };
  QtUiPort ui;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.input) << ' ' << c.toOwn << ' ' << int(c.pump));
    Window main, own;
    QCoreApplication::processEvents();  // shown and painted once
    ASSERT_TRUE(main.w.windowHandle() && own.w.windowHandle());
    Window& to = c.toOwn ? own : main;
    const int paintsBefore = main.w.paints + own.w.paints;
    main.w.update(), own.w.update();
    post(c.input, to);
    if (c.pump == Pump::Paint) ui.letWindowsPaint();
    else ui.letOnlyThisWindowTakeInput(&own.w);
    // The step's pumps deliver the paints, whatever they let in.
    EXPECT_GE(main.w.paints + own.w.paints, paintsBefore + 2);
    if (c.input == Input::Close) {
      EXPECT_EQ(to.w.isVisible(), !c.taken);
    } else {
      EXPECT_EQ(to.clicks, c.taken ? 1 : 0);
    }
    Window& other = c.toOwn ? main : own;
    EXPECT_EQ(other.clicks, 0);
    // Dropped, not held back: nothing of it comes after the step either.
    QCoreApplication::processEvents();
    EXPECT_EQ(to.clicks, c.taken && c.input != Input::Close ? 1 : 0);
    EXPECT_TRUE(main.w.isVisible());
  }
}

// Outside a step the same input is taken as usual: the cases above test the
// rule, not a window that takes nothing.
TEST(StepInput, OutsideAStepTheSameInputIsTaken) {
  for (Input in : {Input::Click, Input::Key, Input::Close}) {
    SCOPED_TRACE(int(in));
    Window main;
    QCoreApplication::processEvents();
    post(in, main);
    QCoreApplication::processEvents();
    if (in == Input::Close) EXPECT_FALSE(main.w.isVisible());
    else EXPECT_EQ(main.clicks, 1);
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
