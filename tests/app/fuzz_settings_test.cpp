// Replays every kept fuzz input (seeds and findings) of the settings readers
// and of `val`.
#include <gtest/gtest.h>

#include "../../fuzz/settings_readers.h"
#include "support/fuzz_replay.h"

namespace hx {
namespace {

using test::replayFuzzInputs;

TEST(FuzzFindings, CgSettingsReader) { replayFuzzInputs("settings_raziviv", fuzz::razivivFile); }
TEST(FuzzFindings, TextureSettingsReader) { replayFuzzInputs("settings_rorevaza", fuzz::rorevazaFile); }
TEST(FuzzFindings, FolderSettingsReader) { replayFuzzInputs("settings_zaduzer", fuzz::zaduzerFile); }
TEST(FuzzFindings, PlacementReader) { replayFuzzInputs("settings_placement", fuzz::placementFile); }
TEST(FuzzFindings, Val) { replayFuzzInputs("vb_val", fuzz::valText); }

}  // namespace
}  // namespace hx
