// Draws a retained-mode scene with OpenGL into the current framebuffer:
// vertex buffers per mesh builder (rebuilt when the builder changes), lighting
// per vertex (Gouraud) from the ambient and directional lights of the scene,
// textures with their transparent colour, and translucent faces (alpha below
// 1, such as glass) after the opaque ones, back to front, without depth
// writes. Front faces run clockwise; back faces are not drawn.
#pragma once

#include <QOpenGLFunctions>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/rm/viewport.h"

class QOpenGLShaderProgram;

namespace hx::rm {

class GlRenderer : protected QOpenGLFunctions {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Both need the context current. release() frees every GL object.
  bool initialize();
  void release();

  // Draws what the device's viewport last rendered into a framebuffer of
  // fbWidth x fbHeight pixels (the device's picture scaled to it). Without a
  // rendered scene the framebuffer is cleared to black. With `between` (a
  // long step's pump) it runs after each piece of a few thousand faces or a
  // few dozen draws; the context must be current again after it. The
  // picture is the same.
  void draw(const Device& device, int fbWidth, int fbHeight, const std::function<void()>& between = {});
  // Draws the scene through the viewport into the whole framebuffer.
  void drawScene(const Viewport& vp, const FrameRef& scene, int fbX, int fbY, int fbWidth, int fbHeight,
                 const std::function<void()>& between = {});
  // Makes the buffers and textures of what the device's viewport last
  // rendered, so the next draw only draws: a large scene's take seconds.
  // `between` runs after each mesh, every few thousand faces of a large one
  // and after each few megabytes of its buffers (a long step's pump); the
  // context must be current again after it.
  void prepare(const Device& device, const std::function<void()>& between = {});
  // True when the builder's buffers are made at its revision.
  bool holds(const MeshBuilder& mb) const;

  // Draw calls of the last frame, and the bytes put into mesh buffers since
  // the renderer began (for tests and benchmarks).
  int lastDrawCalls() const { return drawCalls_; }
  uint64_t uploadedBytes() const { return uploaded_; }
  int lastTranslucentFaces() const { return translucent_; }

 private:
  struct MeshGpu;
  struct MeshPart;
  struct TexGpu;
  struct Prog;
  Prog* program(int lights, bool specular);
  void use(const Material* m);
  MeshGpu& meshFor(const MeshBuilderRef& mb, const std::function<void()>* between = nullptr);
  void dropBuffers(MeshGpu& g, size_t keep);
  void prepareFrame(const FrameRef& frame, const std::function<void()>& between);
  unsigned textureFor(const TextureRef& t);
  void collectLights(const FrameRef& frame, const Xform& parent);
  void drawFrame(const FrameRef& frame, const Xform& parent, const Xform& view);
  void bindTexture(const TextureRef& t);
  void setModel(const Xform& model);
  void bindMesh(const MeshPart& g, unsigned ibo);
  void drawTriangles(uint32_t first, uint32_t count);

  std::unordered_map<int, std::unique_ptr<Prog>> progs_;
  Prog* cur_ = nullptr;
  uint64_t modelSerial_ = 0;
  Xform model_;
  float viewProj_[16] = {};
  Vec3 eye_;
  std::unordered_map<const MeshBuilder*, std::unique_ptr<MeshGpu>> meshes_;
  std::unordered_map<const Texture*, std::unique_ptr<TexGpu>> textures_;
  unsigned glassIbo_ = 0;
  uint64_t frame_ = 0;
  int drawCalls_ = 0, translucent_ = 0;
  uint64_t uploaded_ = 0;
  bool ok_ = false;
  // Per-frame state
  Vec3 ambient_;
  std::vector<std::pair<Vec3, Vec3>> dirLights_;  // direction, colour
  struct GlassFace;
  std::vector<GlassFace>* glass_ = nullptr;
  const std::function<void()>* between_ = nullptr;
  // Indices and draws since `between_` last ran.
  uint32_t sinceBetween_ = 0, drawsSinceBetween_ = 0;
};

}  // namespace hx::rm
