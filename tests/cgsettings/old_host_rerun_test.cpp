// The 3D settings' files, once more on a host without a rename that refuses
// to replace, unnamed files, a file's generation (a libfuse 2 mount's) or
// hard links (tests/support/old_host.h).
#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "support/old_host.h"

namespace hx {

TEST(CgFilesHost, TheSettingsRowsHoldOnAHostWithoutLinks) {
  if (test::onOldHost()) GTEST_SKIP() << "a run on such a host already";
  const std::vector<test::OldHostRun> runs =
      test::rerunOnOldHosts({{QStringLiteral("CgFilesTest.*"), test::NoLinksHostLacks}});
  ASSERT_EQ(runs.size(), 1u);
  const test::OldHostRun& r = runs[0];
  if (!test::ranWhole(r, 5)) return;
  EXPECT_GT(r.met->unnamed, 0) << "no note met the host's refusal";
  EXPECT_GT(r.met->links, 0) << "no record met the host's refusal";
  EXPECT_GT(r.met->renames, 0) << "no put-back met the host's refusal";
}

}  // namespace hx
