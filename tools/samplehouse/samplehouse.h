// The sample house: a two-storey plan with a gable roof, sashes, doors, a
// fixed window and a bay window, entered the way a user enters it: through
// the drawing, room and fittings executors and the roof engine, into the
// plan tables of a state; saved through the plan store. Tests, benchmarks
// and the build-time sample plan start from it and add their own parts.
#pragma once

#include <QString>
#include <QStringList>

#include "app/state.h"
#include "base/uiport.h"

namespace hx::sample {

// Footprint of both floors in canvas units: x 0-384, y 0-288 (4 by 3
// modules); the bay window projects from y 288 to 312 between x 144 and 240.
constexpr int Width = 384, Depth = 288, BayFrom = 144, BayTo = 240, BayDepth = 24;
// The gable's eaves reach this far beyond the walls (canvas units); its ridge
// runs along x over y 144.
constexpr int Eaves = 24, RidgeY = 144;

// A UI port for the executors: confirms every question and keeps the texts
// of the notices and error boxes (an error box is answered Ignore).
class AnsweringUi : public UiPort {
 public:
  QStringList boxes;
  int msgBox(const QString& text, int style, const QString& title) override;
  void beep() override {}
  Pointer pointer() const override { return Pointer::Default; }
  void setPointer(Pointer) override {}
  void setMainEnabled(bool) override {}
  QString inputDialog(const QString&, const QString&, const QString& initial) override { return initial; }
};

// Sizes and clears the plan tables of `st` and gives it the basic settings of
// the sample (foundation 500, beams 3000 and 6000 mm, wall 105 mm, two
// floors, module 1820).
void startPlan(AppState& st);
// The walls, openings and bay window of both floors (drawing stage).
void drawWalls(AppState& st, UiPort& ui);
// 洋室 and 台所 on floor 1, 和室 and 洋室 on floor 2 (room stage).
void drawRooms(AppState& st, UiPort& ui);
// The heights of every opening (fittings stage).
void setFittings(AppState& st, UiPort& ui);
// The gable over floor 2: two faces at pitch 4, eaves at the beam (roof engine).
void drawRoof(AppState& st, UiPort& ui);

// All of the above in order. The returned texts are the boxes the executors
// showed: none for a sound sample.
QStringList writeSampleHouse(AppState& st);

// The house the program ships, as a user would finish the one above: floor
// 1's kitchen leaves room for a hall and a straight stair at the east end
// (x 336-384), a hipped roof covers the bay window, and the CG symbol stage
// adds a garden in front: a brick wall, a see-through tree, a porch column,
// a round table with chairs, and a sofa in the western room.
constexpr int HallFrom = 336;
// Floor 1's rooms with the hall and the stair (room stage).
void drawRoomsAndStairs(AppState& st, UiPort& ui);
// Three faces over the bay window, eaves 2400 mm above the foundation: a
// front face and a hip face at each end, against the wall above.
void drawBayRoof(AppState& st, UiPort& ui);
// The garden and the furniture (CG symbol stage); furniture comes from the
// registered symbols in `st.AppDir`'s "MULPDAT.qzk".
void placeGarden(AppState& st, UiPort& ui);
// The scene settings the sample ships with: the defaults with the furniture
// shown, and pictures of the texture library on the outer walls, the roofs
// and the ground.
void setSampleScene(AppState& st);
// All of the above, scene settings included.
QStringList writeFullSampleHouse(AppState& st);
// Saves the scene settings as the plan's ".CGD" and ".CGT" in `dataDir`
// (texture names relative to the program folder).
bool saveSampleScene(const AppState& st, const QString& dataDir, const QString& name);

// The plan name the program folder ships the full sample house under.
inline const QString ShippedName = QStringLiteral("SAMPLE");

// Saves the plan in `st` as `name` in the plan folder `dataDir` (stored form,
// ending in "\") through the plan store.
bool saveSampleHouse(AppState& st, UiPort& ui, const QString& dataDir, const QString& name);

}  // namespace hx::sample
