// A digest of a mesh builder as the renderer and the exports read it: every
// vertex with its texture coordinates, every normal, every face with its
// corners, colour, material and texture, in order. Materials and textures
// count by their settings and by the order in which they first appear, not
// by address or file path, so the digest repeats from run to run.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "platform/rm/meshbuilder.h"

namespace hx::test {

class SceneDigest {
 public:
  void add(const rm::MeshBuilder& mb) {
    word(mb.positions().size()), word(mb.normals().size()), word(mb.faces().size());
    for (size_t i = 0; i < mb.positions().size(); ++i) {
      vec(mb.positions()[i]);
      real(mb.texU()[i]), real(mb.texV()[i]);
    }
    for (const rm::Vec3& n : mb.normals()) vec(n);
    for (const rm::FaceData& f : mb.faces()) {
      word(f.corners.size());
      for (const rm::Corner& c : f.corners) word(uint32_t(c.v)), word(uint32_t(c.n));
      word(f.colour);
      word(ordinal(materials_, f.material.get()));
      if (f.material) real(f.material->GetPower()), vec(f.material->specular), vec(f.material->emissive);
      word(ordinal(textures_, f.texture.get()));
      if (f.texture) word(f.texture->GetDecalTransparency()), word(f.texture->GetDecalTransparencyColor());
    }
  }
  uint64_t value() const { return h_; }

 private:
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001B3ull;  // FNV-1a
  }
  void word(uint64_t v) { bytes(&v, sizeof v); }
  void real(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    word(u);
  }
  void vec(const rm::Vec3& v) { real(v.x), real(v.y), real(v.z); }
  static uint64_t ordinal(std::map<const void*, uint64_t>& seen, const void* p) {
    if (!p) return 0;
    return seen.emplace(p, seen.size() + 1).first->second;
  }
  uint64_t h_ = 0xCBF29CE484222325ull;
  std::map<const void*, uint64_t> materials_, textures_;
};

}  // namespace hx::test
