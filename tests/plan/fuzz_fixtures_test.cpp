// Replays every kept fuzz input (seeds and findings) through its reader.
#include <gtest/gtest.h>

#include "../../fuzz/plan_folder.h"
#include "../../fuzz/plan_readers.h"
#include "support/fuzz_replay.h"

namespace hx {
namespace {

using test::replayFuzzInputs;

TEST(FuzzFindings, IndexReader) { replayFuzzInputs("plan_index", fuzz::planIndex); }
TEST(FuzzFindings, RecordFileReaders) { replayFuzzInputs("plan_records", fuzz::planRecords); }
TEST(FuzzFindings, PanelListReader) {
  replayFuzzInputs("plan_panels", [](const uint8_t* data, size_t size) {
    EXPECT_EQ(fuzz::planPanels(data, size), std::string());
  });
}
TEST(FuzzFindings, PlanLoadSaveRoundTrip) {
  replayFuzzInputs("plan_roundtrip", [](const uint8_t* data, size_t size) {
    EXPECT_EQ(fuzz::planRoundTrip(data, size), std::string());
  });
}

// Folders of notes, lock files, links and FIFOs, restored and saved into:
// nothing outside the folder changes.
TEST(FuzzFindings, PlanFolderRestoreAndSave) {
  replayFuzzInputs("plan_folder", [](const uint8_t* data, size_t size) {
    EXPECT_EQ(fuzz::planFolderRun(data, size), std::string());
  });
}

}  // namespace
}  // namespace hx
