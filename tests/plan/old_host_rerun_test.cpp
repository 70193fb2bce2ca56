// The plan saves cut short, once more on a host without a rename that
// refuses to replace, unnamed files, a file's generation (a libfuse 2
// mount's) or hard links (tests/support/old_host.h): a put-back is a
// rename into a name seen free, a set's record a copy of its note, and a
// file is known by its inode and time alone.
#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "support/old_host.h"

namespace hx {

// Rows that cannot hold as written where the host makes no unnamed file:
// each kills (or cuts by a power loss) a save before its note's bytes are
// in, and expects no question, but such a host has the note under its name
// from its start, and the empty note left is asked about as a write that
// may be at work elsewhere (base/filesets.h, "What holds";
// bindfs_save_test.cpp answers it).
const struct {
  const char* row;
  const char* why;
} NotOnSuchAHost[] = {
    {"AKilledSaveLeavesTheWholeOldOrTheWholeNewPlan", "a kill before the note's bytes: asked about"},
    {"PowerLostAtAnyInstantLeavesTheWholeOldOrTheWholeNewPlan", "a loss before the note's bytes: asked about"},
    {"ThePlanListAfterASaveCutShortShowsTheWholeSet", "a kill before the note's bytes: the list asks"},
    {"ADeletionCutShortLeavesTheWholePlanOrNone", "a kill or loss before the note's bytes: asked about"},
};

TEST(InterruptedSaveHost, TheInterruptedSaveRowsHoldOnAHostWithoutLinks) {
  if (test::onOldHost()) GTEST_SKIP() << "a run on such a host already";
  QString rows = QStringLiteral("InterruptedSave.*-");
  for (const auto& n : NotOnSuchAHost) rows += QStringLiteral("InterruptedSave.") + QLatin1String(n.row) + u':';
  rows.chop(1);
  const std::vector<test::OldHostRun> runs = test::rerunOnOldHosts({{rows, test::NoLinksHostLacks}});
  ASSERT_EQ(runs.size(), 1u);
  const test::OldHostRun& r = runs[0];
  if (!test::ranWhole(r, 20)) return;
  EXPECT_GT(r.met->unnamed, 0) << "no note met the host's refusal";
  EXPECT_GT(r.met->links, 0) << "no record met the host's refusal";
  EXPECT_GT(r.met->generations, 0) << "no file's generation was asked for";
  EXPECT_GT(r.met->renames, 0) << "no put-back met the host's refusal";
}

}  // namespace hx
