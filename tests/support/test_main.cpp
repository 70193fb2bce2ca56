// Test programs run with a QApplication on the offscreen platform (or xcb
// under xvfb-run for the render tests), so widgets and images work headless.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/expect_diag.h"
#include "support/perturbed_child.h"

namespace hx::test {

int64_t& excusedSlips() {
  static int64_t n = 0;
  return n;
}

int64_t& excusedMissingHooks() {
  static int64_t n = 0;
  return n;
}

namespace {

// Fails a test in which an index slip or an unset hook occurred that the
// test did not expect. Its OnTestEnd runs before the result printer's.
class DiagWatch : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    slips_ = diag::slips();
    hooks_ = diag::missingHooks();
    excusedSlips() = 0;
    excusedMissingHooks() = 0;
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    const int64_t slips = diag::slips() - slips_ - excusedSlips();
    const int64_t hooks = diag::missingHooks() - hooks_ - excusedMissingHooks();
    if (slips > 0) ADD_FAILURE() << slips << " unexpected index slip(s) (failure 9)";
    if (hooks > 0) ADD_FAILURE() << hooks << " unexpected unset hook(s)";
  }

 private:
  int64_t slips_ = 0, hooks_ = 0;
};

}  // namespace

}  // namespace hx::test

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new hx::test::DiagWatch);
  QApplication app(argc, argv);
  if (int code = 0; hx::test::runChildWorkIfAsked(code)) return code;
  return RUN_ALL_TESTS();
}
