// What the 3D window keeps from one scene build to the next: the loaded
// texture objects, the scene as the X file and 3D-DXF exports read it (the
// build's parts, written as one), the house frame the navigation moves, and
// the build cache the builds share. A confirmed build lets go of the scene
// before it starts (so it fills again the builders of the last one and never
// holds two scenes); closing the window lets go of all of it.
// Per-build scratch (part and group builders, offsets, roof edges) belongs
// to the build alone.
#pragma once

#include <QStringList>
#include <memory>

#include "base/vbarray.h"
#include "cgbuild/buildcache.h"
#include "platform/rm/frame.h"
#include "platform/rm/joinedmesh.h"
#include "platform/rm/meshbuilder.h"
#include "platform/rm/objects.h"

namespace hx {

struct SceneHold {
  // Entry i is the texture loaded from TexLoaded(i) (CgState), which keeps the
  // paths and their count because the settings dialog and the X file read
  // them too.
  VbArray<rm::TextureRef, 1> TexObj{Range{0, 170}};
  // The picture files of this scene, in the order the build loaded them: the
  // X file names these, whatever TexLoaded says after a later dialog or build.
  QStringList texturePaths;
  rm::JoinedMesh SceneMB;
  rm::FrameRef HouseFrame;
  std::shared_ptr<cg::BuildCache> cache;
};

}  // namespace hx
