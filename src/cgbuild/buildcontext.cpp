// The build context's own services: the texture cache, the roof work tables,
// the progress forwarding and the floor heights.
#include "cgbuild/buildcontext.h"

#include "base/paths.h"
#include "base/vb.h"

namespace hx::cg {

// The base class answers no roof, setting h to 0 as well, so a caller reading h sees no height.
float RoofHeights::YchkLine(float, float, float& h, float, float) const {
  h = 0;
  return 0;
}

float RoofHeights::YchkMen2(float, float, float&) const { return 0; }

int RoofHeights::YchkLineTo(bool, float, float, float, float, float&, float&, float&, float&) const { return 0; }

void RoofWorkTables::reset(int floors) {
  // floors sets the first bound of the per-floor tables; the edge tables keep 5 floors and are
  // sized in clearEdges.
  const Range fl{1, floors};
  RoofCgLine.redim(fl, Range{1, 7}, Range{1, 50});
  RoofCgLineCnt.redim(fl);
  RoofCgFace.redim(fl, Range{1, 12}, Range{1, 200});
  RoofCgFaceCnt.redim(fl);
  RoofCgFaceCorners.redim(fl, Range{1, 200});
  clearEdges();
}

void RoofWorkTables::clearEdges() {
  RoofEdge.redim(Range{1, 5}, Range{1, 7}, Range{1, 200});
  RoofEdgeCnt.redim(Range{1, 5});
}

int TextureCache::txchk(const QString& path, SkipCounts& skipped) {
  for (int i = 0; i < loaded_.size(); ++i)
    if (loaded_[i] == path) return i;
  // A path that already failed returns -1 without a new load or a new count, so each failed path
  // counts once.
  if (failed_.count(path)) return -1;
  // When the cache is full, a new path is marked failed, so later requests stop at the check
  // above.
  if (loaded_.size() >= Capacity) {
    failed_.insert(path);
    ++skipped.textures;
    return -1;
  }
  // The search folder is added once, before the first real load.
  if (!folderAdded_ && !folder_.isEmpty()) {
    loader_.AddSearchPath(folder_);
    folderAdded_ = true;
  }
  try {
    // loads_ counts attempts, failed ones included.
    ++loads_;
    rm::TextureRef t = loader_.LoadTexture(path);
    loaded_.append(path);
    obj_.push_back(std::move(t));
    return int(loaded_.size() - 1);
  } catch (const VbError&) {
    // A file that is missing or no picture: the surface keeps its colour.
    failed_.insert(path);
    ++skipped.textures;
    return -1;
  }
}

rm::TextureRef TextureCache::TexObj(int index) const {
  // Out-of-range indices, including -1 from txchk, give null.
  if (index < 0 || index >= int(obj_.size())) return nullptr;
  return obj_[size_t(index)];
}

void BuildContext::caption(const QString& t) const {
  // Without a progress port nothing is shown and the pump does not tick either.
  if (!progress) return;
  progress->caption(t);
  pumps.tick();
}

void BuildContext::count(int n, int of) const {
  if (!progress) return;
  // For example, count(3, 10) shows "3/10" and sets the bar to 3.
  progress->count(QString::number(n) + u'/' + QString::number(of));
  progress->value(n);
  pumps.tick();
}

}  // namespace hx::cg
