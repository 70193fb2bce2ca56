// The build's progress window: at each of the build's pumps it shows the
// texts and the bar the build set last. A window that took its texts and
// never showed them would leave the program looking hung for a whole build.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <set>

#include "cgbuild/scene/scenebuild.h"
#include "support/large_plan.h"
#include "support/scripted_ui.h"
#include "view3d/ui/view3dforms.h"

namespace hx {
namespace {

struct Shown {
  QString caption, count;
  int minimum = 0, maximum = 0, value = 0;
  bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << s.caption.toStdString() << " | " << s.count.toStdString() << " | " << s.minimum << ".." << s.maximum
            << " at " << s.value;
}

Shown shownBy(const FormBild& w) {
  const auto* l1 = w.findChild<QLabel*>(QStringLiteral("Label1"));
  const auto* l2 = w.findChild<QLabel*>(QStringLiteral("Label2"));
  const auto* bar = w.findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
  if (!l1 || !l2 || !bar) return {};
  return {l1->text(), l2->text(), bar->minimum(), bar->maximum(), bar->value()};
}

// Passes what the build sets on to the window, and keeps the last of it.
class Watched : public cg::BuildProgress {
 public:
  // `set` starts as the window stands when it opens.
  Watched(cg::BuildProgress& to, const Shown& opened) : set(opened), to_(to) {}
  Shown set;
  void caption(const QString& t) override { set.caption = t, to_.caption(t); }
  void count(const QString& t) override { set.count = t, to_.count(t); }
  void range(int minimum, int maximum, int value) override {
    set.minimum = minimum, set.maximum = maximum, set.value = value;
    to_.range(minimum, maximum, value);
  }
  void value(int v) override { set.value = v, to_.value(v); }
  void pump() override { to_.pump(); }

 private:
  cg::BuildProgress& to_;
};

TEST(FormBild, EachPumpOfABuildShowsTheTextsAndTheBarSetLast) {
  AppState st;
  test::largePlan(st, 5);
  test::ScriptedUi ui;
  FormBild window(ui);
  Watched progress(window, shownBy(window));
  std::vector<Shown> atPumps;
  int stale = 0;
  ui.onPump = [&] {
    const Shown s = shownBy(window);
    Shown want = progress.set;
    // A bar takes no value outside its range.
    if (want.value < want.minimum || want.value > want.maximum) want.value = s.value;
    if (!(s == want) && stale++ < 3) ADD_FAILURE() << "shows " << s << "\nset   " << progress.set;
    atPumps.push_back(s);
  };
  cg::SceneBuilder builder;
  int64_t now = 0;
  cg::BuildInput in{st, ui, &progress, nullptr, [](SceneScope&, UiPort&) { return true; }, nullptr, {}};
  in.pumpClock = [&] { return now += 10; };
  ASSERT_TRUE(builder.CGbild(in));
  ui.onPump = nullptr;
  EXPECT_EQ(stale, 0);
  ASSERT_GT(atPumps.size(), 20u);
  // The window moved through the phases, its bar with them.
  std::set<QString> captions;
  std::set<int> values;
  for (const Shown& s : atPumps) captions.insert(s.caption), values.insert(s.value);
  EXPECT_TRUE(captions.count(QStringLiteral("1階の壁・建具整理中"))) << "the walls' phase";
  EXPECT_GT(captions.size(), 5u);
  EXPECT_GT(values.size(), 10u);
}

}  // namespace
}  // namespace hx
