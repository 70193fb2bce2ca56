/*
 * Draws a retained-mode scene through Qt's OpenGL wrappers, with shaders that run on both GL 2.1
 * and GLES 2. prepare can upload meshes and textures ahead of time, calling a pump callback
 * between pieces of work. draw maps the device's viewport onto the framebuffer and calls
 * drawScene. drawScene clears, gathers the lights, draws the opaque batches frame by frame, then
 * sorts the translucent faces back to front and draws them from one streamed index buffer, and
 * finally frees GPU data whose owners are gone. The GPU caches are keyed by raw address, with a
 * weak owner and a revision to check them. The frame_ and modelSerial_ counters keep uniforms from
 * being sent twice.
 */
#include "platform/rm/glrenderer.h"

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <algorithm>
#include <map>

namespace hx::rm {

namespace {

// Directional lights beyond this count are dropped by collectLights. The count also bounds the
// number of shader variants.
constexpr int kMaxLights = 4;
// Bound to the attribute names before linking and used as the attribute indices by bindMesh.
enum Attr { APos = 0, ANormal = 1, AUv = 2, AColour = 3 };

struct GpuVertex {
  float p[3];
  float n[3];
  float uv[2];
  uint8_t c[4];
};
// 3 + 3 + 2 floats take 32 bytes and the colour takes 4, with no padding, so sizeof gives the
// stride and offsetof gives the offsets that bindMesh hands to GL.
static_assert(sizeof(GpuVertex) == 36);

// The vertex shader is made for the number of directional lights of the
// scene and with or without a specular part, so llvmpipe runs no loops or
// branches per vertex. Lighting is done in the model's own coordinates: the
// lights and the eye are turned into them once per draw.
QByteArray vertexSource(int lights, bool specular) {
  QByteArray s;
  s += "attribute vec3 aPos;\nattribute vec3 aNormal;\nattribute vec2 aUv;\nattribute vec4 aColour;\n";
  s += "uniform mat4 uMvp;\nuniform vec3 uAmbient;\nuniform vec3 uEmissive;\nuniform float uTextured;\n";
  // GLSL arrays cannot have size zero, so the light uniforms are left out entirely when there are
  // no lights.
  if (lights) {
    s += "uniform vec3 uToLight[" + QByteArray::number(lights) + "];\n";
    s += "uniform vec3 uLightColour[" + QByteArray::number(lights) + "];\n";
  }
  if (specular) s += "uniform vec3 uEye;\nuniform float uPower;\nuniform vec3 uSpecular;\n";
  s += "varying vec4 vColour;\nvarying vec3 vSpecular;\nvarying vec2 vUv;\n";
  s += "void main() {\n  vec3 light = uAmbient;\n  vec3 shine = vec3(0.0);\n  float d;\n";
  // toEye is declared only when it is used, that is in the specular term of each light.
  if (specular && lights) s += "  vec3 toEye = normalize(uEye - aPos);\n";
  for (int i = 0; i < lights; ++i) {
    const QByteArray k = QByteArray::number(i);
    s += "  d = max(dot(aNormal, uToLight[" + k + "]), 0.0);\n";
    s += "  light += uLightColour[" + k + "] * d;\n";
    // Blinn highlight using the half vector between the light and the eye. step(0.0001, d) removes
    // the highlight on sides turned away from the light.
    if (specular)
      s += "  shine += uLightColour[" + k + "] * uSpecular * (pow(max(dot(aNormal, normalize(uToLight[" + k +
           "] + toEye)), 0.0), uPower) * step(0.0001, d));\n";
  }
  // With uTextured at 1 the vertex colour becomes white, so the texture alone gives the colour.
  // Diffuse light is clamped to 1 before the emissive colour is added, and alpha always comes from
  // the vertex colour.
  s += "  vColour = vec4(mix(aColour.rgb, vec3(1.0), uTextured) * min(light, vec3(1.0)) + uEmissive, aColour.a);\n";
  s += "  vSpecular = shine;\n  vUv = aUv;\n  gl_Position = uMvp * vec4(aPos, 1.0);\n}\n";
  return s;
}

// Texels with alpha under 0.5 are discarded rather than blended. Specular light is added after the
// texture tint and then clamped.
const char* const kFragment = R"(
uniform sampler2D uTexture;
uniform float uTextured;
varying vec4 vColour;
varying vec3 vSpecular;
varying vec2 vUv;
void main() {
  vec4 c = vColour;
  if (uTextured > 0.5) {
    vec4 t = texture2D(uTexture, vUv);
    if (t.a < 0.5) discard;  // the texture's transparent colour
    c.rgb *= t.rgb;
  }
  gl_FragColor = vec4(min(c.rgb + vSpecular, vec3(1.0)), c.a);
}
)";

// Inverts a rigid transform by transposing its axes and setting pos to minus the transposed
// rotation applied to pos. This holds only while the axes are orthonormal.
Xform inverse(const Xform& x) {
  Xform r;
  r.ax = {x.ax.x, x.ay.x, x.az.x};
  r.ay = {x.ax.y, x.ay.y, x.az.y};
  r.az = {x.ax.z, x.ay.z, x.az.z};
  r.pos = r.rotate(x.pos) * -1.0f;
  return r;
}

// Column-major 4x4 product out = a * b. Element (row r, column c) sits at c * 4 + r, as GL
// expects.
void mul(const float a[16], const float b[16], float out[16]) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[k * 4 + r] * b[c * 4 + k];
      out[c * 4 + r] = s;
    }
}

}  // namespace

// A builder's faces go into parts of at most kPartVertices vertices, each
// with buffers of its own: a large house is put on the GPU a few megabytes at
// a time, a long step's pump between. A builder within one part draws as
// one, batch by batch.
constexpr uint32_t kPartVertices = 1u << 18;

// One part's vertex and index buffers. Each opaque batch is a range of the index buffer drawn with
// one texture and one material.
struct GlRenderer::MeshPart {
  unsigned vbo = 0, ibo = 0;
  struct Batch {
    TextureRef texture;
    MaterialRef material;
    uint32_t first = 0, count = 0;  // in indices
  };
  std::vector<Batch> opaque;
};

// GPU copy of one builder. owner tells whether the address still belongs to the same builder, and
// revision is the builder revision the buffers were built from. Each glass entry is one
// translucent face, whose indices lie in glassIndices and point at its own part's vertices.
struct GlRenderer::MeshGpu {
  std::weak_ptr<MeshBuilder> owner;
  uint64_t revision = 0;
  uint64_t usedFrame = 0;
  std::vector<MeshPart> parts;
  struct Glass {
    TextureRef texture;
    MaterialRef material;
    uint32_t part = 0;
    uint32_t first = 0, count = 0;  // in glassIndices, of its part's vertices
    Vec3 centroid;
  };
  std::vector<Glass> glass;
  std::vector<uint32_t> glassIndices;
};

struct GlRenderer::TexGpu {
  std::weak_ptr<Texture> owner;
  uint64_t revision = 0;
  unsigned id = 0;
  uint64_t usedFrame = 0;
};

// Holds pointers into the cache and is only valid during the drawScene call that collects it.
struct GlRenderer::GlassFace {
  const Frame* frame;
  const MeshGpu* mesh;
  const MeshPart* part;
  const MeshGpu::Glass* face;
  Xform model;
  float depth;
};

struct GlRenderer::Prog {
  std::unique_ptr<QOpenGLShaderProgram> p;
  // frame and model hold the frame_ and modelSerial_ whose uniforms this program last received. A
  // location stays -1 when the variant lacks that uniform, and GL ignores uploads to location -1.
  uint64_t frame = 0, model = 0;
  int mvp = -1, ambient = -1, emissive = -1, textured = -1, toLight = -1, lightColour = -1, eye = -1, power = -1,
      specular = -1, texture = -1;
};

GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() = default;

GlRenderer::Prog* GlRenderer::program(int lights, bool specular) {
  // The slot index is lights * 2 + specular. A build that fails leaves a Prog with no program in
  // the slot, so later calls return null without trying again.
  auto& slot = progs_[lights * 2 + (specular ? 1 : 0)];
  if (slot) return slot->p ? slot.get() : nullptr;
  slot = std::make_unique<Prog>();
  auto prog = std::make_unique<QOpenGLShaderProgram>();
  // A GLES context gets #version 100 with explicit precision, and desktop GL gets #version 120.
  const bool es = QOpenGLContext::currentContext() && QOpenGLContext::currentContext()->isOpenGLES();
  const QByteArray head = es ? QByteArray("#version 100\nprecision highp float;\nprecision highp int;\n")
                             : QByteArray("#version 120\n");
  if (!prog->addShaderFromSourceCode(QOpenGLShader::Vertex, head + vertexSource(lights, specular)) ||
      !prog->addShaderFromSourceCode(QOpenGLShader::Fragment, head + kFragment))
    return nullptr;
  prog->bindAttributeLocation("aPos", APos);
  prog->bindAttributeLocation("aNormal", ANormal);
  prog->bindAttributeLocation("aUv", AUv);
  prog->bindAttributeLocation("aColour", AColour);
  if (!prog->link()) return nullptr;
  Prog& g = *slot;
  g.mvp = prog->uniformLocation("uMvp");
  g.ambient = prog->uniformLocation("uAmbient");
  g.emissive = prog->uniformLocation("uEmissive");
  g.textured = prog->uniformLocation("uTextured");
  g.toLight = prog->uniformLocation("uToLight");
  g.lightColour = prog->uniformLocation("uLightColour");
  g.eye = prog->uniformLocation("uEye");
  g.power = prog->uniformLocation("uPower");
  g.specular = prog->uniformLocation("uSpecular");
  g.texture = prog->uniformLocation("uTexture");
  g.p = std::move(prog);
  return &g;
}

bool GlRenderer::initialize() {
  if (ok_) return true;
  initializeOpenGLFunctions();
  // The base program is the one use() falls back to. If it cannot be built, ok_ stays false and
  // the next call tries again.
  if (!program(0, false)) return false;
  glGenBuffers(1, &glassIbo_);
  ok_ = true;
  return true;
}

// Deletes every GL object this renderer made. It needs the same context to be current.
void GlRenderer::release() {
  if (!ok_) return;
  for (auto& [k, m] : meshes_) dropBuffers(*m, 0);
  meshes_.clear();
  for (auto& [k, t] : textures_) glDeleteTextures(1, &t->id);
  textures_.clear();
  glDeleteBuffers(1, &glassIbo_);
  progs_.clear();
  cur_ = nullptr;
  ok_ = false;
}

// Deletes the buffers of the parts from keep onward. keep = 0 deletes all of them.
void GlRenderer::dropBuffers(MeshGpu& g, size_t keep) {
  for (size_t i = keep; i < g.parts.size(); ++i) {
    glDeleteBuffers(1, &g.parts[i].vbo);
    glDeleteBuffers(1, &g.parts[i].ibo);
  }
  if (keep < g.parts.size()) g.parts.resize(keep);
}

GlRenderer::MeshGpu& GlRenderer::meshFor(const MeshBuilderRef& mb, const std::function<void()>* between) {
  auto& slot = meshes_[mb.get()];
  // A different builder now lives at a freed builder's address, so the old buffers are dropped.
  if (slot && slot->owner.lock() != mb) {
    dropBuffers(*slot, 0);
    slot.reset();
  }
  if (!slot) {
    slot = std::make_unique<MeshGpu>();
    slot->owner = mb;
  }
  MeshGpu& g = *slot;
  g.usedFrame = frame_;
  // Unchanged revision: the buffers are reused as they are. Otherwise everything is rebuilt,
  // reusing existing parts' buffer names by index.
  if (g.revision == mb->revision()) return g;
  g.revision = mb->revision();
  g.glass.clear();
  g.glassIndices.clear();
  // Pumping happens only when a callback was given and it is non-empty.
  const bool pumped = between && *between;

  const auto& pos = mb->positions();
  const auto& nrm = mb->normals();
  const auto& u = mb->texU();
  const auto& v = mb->texV();
  // The part being filled: its vertices, and its opaque triangles grouped by
  // texture and material, in face order within a group.
  size_t corners = 0;
  for (const FaceData& f : mb->faces()) corners += f.corners.size();
  std::vector<GpuVertex> verts;
  verts.reserve(std::min<size_t>(corners, kPartVertices));
  std::vector<MeshPart::Batch> opaque;
  // Maps (texture, material) to a group index. groups[i] and opaque[i] belong to the same batch.
  std::map<std::pair<const Texture*, const Material*>, size_t> groupOf;
  std::vector<std::vector<uint32_t>> groups;
  std::vector<uint32_t> indices;
  size_t parts = 0;
  // Joins the groups into one index buffer, so each batch becomes a contiguous range, and uploads
  // the part. The new part's buffers are created only when no earlier upload left one at this
  // index.
  const auto finishPart = [&] {
    if (parts == g.parts.size()) {
      MeshPart& p = g.parts.emplace_back();
      glGenBuffers(1, &p.vbo);
      glGenBuffers(1, &p.ibo);
    }
    MeshPart& part = g.parts[parts++];
    indices.clear();
    for (size_t i = 0; i < groups.size(); ++i) {
      opaque[i].first = uint32_t(indices.size());
      opaque[i].count = uint32_t(groups[i].size());
      indices.insert(indices.end(), groups[i].begin(), groups[i].end());
    }
    part.opaque = std::move(opaque);
    glBindBuffer(GL_ARRAY_BUFFER, part.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(GpuVertex)), verts.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, part.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    uploaded_ += verts.size() * sizeof(GpuVertex) + indices.size() * 4;
    verts.clear();
    opaque.clear();
    groupOf.clear();
    groups.clear();
  };
  size_t seen = 0;
  for (const FaceData& f : mb->faces()) {
    // Pumps every 4096 faces, counting skipped faces as well.
    if (pumped && ++seen % 4096 == 0) (*between)();
    // Faces with fewer than 3 corners make no triangles and are skipped.
    if (f.corners.size() < 3) continue;
    // A face is never split across parts. A face larger than kPartVertices still goes alone into
    // an empty part, because verts.empty() skips the split.
    if (!verts.empty() && verts.size() + f.corners.size() > kPartVertices) {
      finishPart();
      if (pumped) (*between)();
    }
    // Every corner gets its own vertex, so per-face colour and flat normals need no sharing.
    const uint32_t base = uint32_t(verts.size());
    Vec3 centroid;
    Vec3 flat;  // for corners whose normals were never generated
    bool flatKnown = false;
    for (const Corner& c : f.corners) {
      GpuVertex gv;
      const Vec3& p = pos[size_t(c.v)];
      Vec3 n = nrm[size_t(c.n)];
      // A zero normal is replaced by the face's flat normal. It is computed once per face as the
      // normalized sum of the fan's cross products, which also suits non-planar polygons.
      if (n.x == 0 && n.y == 0 && n.z == 0) {
        if (!flatKnown) {
          const Vec3& p0 = pos[size_t(f.corners[0].v)];
          for (size_t k = 1; k + 1 < f.corners.size(); ++k)
            flat += cross(pos[size_t(f.corners[k].v)] - p0, pos[size_t(f.corners[k + 1].v)] - p0);
          flat = normalized(flat);
          flatKnown = true;
        }
        n = flat;
      }
      gv.p[0] = p.x, gv.p[1] = p.y, gv.p[2] = p.z;
      gv.n[0] = n.x, gv.n[1] = n.y, gv.n[2] = n.z;
      // Texture coordinates are looked up by vertex index, not by corner.
      gv.uv[0] = u[size_t(c.v)], gv.uv[1] = v[size_t(c.v)];
      // The face colour is ARGB with alpha in the top byte, stored as RGBA bytes. For example
      // 0x80FF0000 gives {255, 0, 0, 128}, which GL normalizes to alpha 0.5.
      gv.c[0] = uint8_t(f.colour >> 16), gv.c[1] = uint8_t(f.colour >> 8), gv.c[2] = uint8_t(f.colour);
      gv.c[3] = uint8_t(f.colour >> 24);
      verts.push_back(gv);
      centroid += p;
    }
    const bool translucent = (f.colour >> 24) < 255;
    std::vector<uint32_t>* out;
    if (translucent) {
      MeshGpu::Glass gl;
      gl.texture = f.texture;
      gl.material = f.material;
      // parts is the index of the part now being filled, because finishPart increments it only
      // after a face's vertices are placed.
      gl.part = uint32_t(parts);
      gl.first = uint32_t(g.glassIndices.size());
      // A fan over n corners has n - 2 triangles. A quad gives 6 indices.
      gl.count = uint32_t(3 * (f.corners.size() - 2));
      // The mean of the corners, used only for the back-to-front sort.
      gl.centroid = centroid * (1.0f / float(f.corners.size()));
      g.glass.push_back(std::move(gl));
      out = &g.glassIndices;
    } else {
      auto key = std::make_pair(f.texture.get(), f.material.get());
      auto it = groupOf.find(key);
      if (it == groupOf.end()) {
        it = groupOf.emplace(key, groups.size()).first;
        groups.emplace_back();
        MeshPart::Batch b;
        b.texture = f.texture;
        b.material = f.material;
        opaque.push_back(b);
      }
      out = &groups[it->second];
    }
    // Fan triangulation from the first corner. A quad gives (0,1,2) and (0,2,3), added to base.
    for (uint32_t i = 1; i + 1 < f.corners.size(); ++i) {
      out->push_back(base);
      out->push_back(base + i);
      out->push_back(base + i + 1);
    }
  }
  // The last part, even an empty one: a builder has at least one.
  if (!verts.empty() || parts == 0) finishPart();
  // Frees parts left over from an earlier build that had more of them.
  dropBuffers(g, parts);
  return g;
}

void GlRenderer::prepare(const Device& device, const std::function<void()>& between) {
  // Needs a live viewport, a scene and a working renderer, and walks the whole tree from its root.
  if (!device.drawnViewport.lock() || !device.drawnScene || !initialize()) return;
  prepareFrame(device.drawnScene->GetScene(), between);
}

void GlRenderer::prepareFrame(const FrameRef& frame, const std::function<void()>& between) {
  for (const MeshBuilderRef& mb : frame->visuals()) {
    if (!mb) continue;
    // prepareToDraw runs before meshFor, in the same order as in drawFrame.
    mb->prepareToDraw(frame);
    const MeshGpu& g = meshFor(mb, &between);
    for (const MeshPart& p : g.parts)
      for (const MeshPart::Batch& b : p.opaque)
        if (b.texture) textureFor(b.texture);
    for (const MeshGpu::Glass& gf : g.glass)
      if (gf.texture) textureFor(gf.texture);
    if (between) between();
  }
  for (const FrameRef& c : frame->children()) prepareFrame(c, between);
}

bool GlRenderer::holds(const MeshBuilder& mb) const {
  const auto it = meshes_.find(&mb);
  // True when the cached buffers are this builder's and match its current revision, so drawing it
  // would upload nothing.
  return it != meshes_.end() && it->second->owner.lock().get() == &mb && it->second->revision == mb.revision();
}

// Follows the same owner and revision checks as meshFor. It leaves the texture bound to
// GL_TEXTURE_2D, and bindTexture depends on that.
unsigned GlRenderer::textureFor(const TextureRef& t) {
  auto& slot = textures_[t.get()];
  if (slot && slot->owner.lock() != t) {
    glDeleteTextures(1, &slot->id);
    slot.reset();
  }
  if (!slot) {
    slot = std::make_unique<TexGpu>();
    slot->owner = t;
    glGenTextures(1, &slot->id);
  }
  slot->usedFrame = frame_;
  glBindTexture(GL_TEXTURE_2D, slot->id);
  if (slot->revision != t->revision()) {
    slot->revision = t->revision();
    // Row 0 of the picture is v = 0, as the scene's texture coordinates count.
    const QImage img = t->keyedImage().convertToFormat(QImage::Format_RGBA8888);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width(), img.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, img.constBits());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  return slot->id;
}

void GlRenderer::collectLights(const FrameRef& frame, const Xform& parent) {
  const Xform w = parent.compose(frame->local());
  for (const LightRef& l : frame->lights()) {
    // Ambient lights are summed here and clamped per channel in use(). Every other light shines
    // along its frame's world z axis, and the first kMaxLights in tree order are kept.
    const Vec3 c{redOf(l->GetColor()), greenOf(l->GetColor()), blueOf(l->GetColor())};
    if (l->GetType() == light::Ambient)
      ambient_ += c;
    else if (int(dirLights_.size()) < kMaxLights)
      dirLights_.emplace_back(normalized(w.az), c);  // every other kind is lit as directional
  }
  for (const FrameRef& c : frame->children()) collectLights(c, w);
}

void GlRenderer::use(const Material* m) {
  // A material with positive power selects the specular variant. If the chosen variant fails to
  // build, the base program is used instead.
  const bool specular = m && m->GetPower() > 0;
  Prog* g = program(int(dirLights_.size()), specular);
  if (!g) g = program(0, false);
  if (g != cur_) {
    g->p->bind();
    cur_ = g;
  }
  // Per-frame uniforms go to each program once per frame_. Clearing model forces the model
  // uniforms to be sent again too.
  if (g->frame != frame_) {
    g->frame = frame_;
    g->model = 0;
    glUniform3f(g->ambient, std::min(ambient_.x, 1.0f), std::min(ambient_.y, 1.0f), std::min(ambient_.z, 1.0f));
    std::vector<float> colours;
    for (const auto& l : dirLights_) colours.insert(colours.end(), {l.second.x, l.second.y, l.second.z});
    if (!dirLights_.empty()) glUniform3fv(g->lightColour, GLsizei(dirLights_.size()), colours.data());
    glUniform1i(g->texture, 0);
  }
  if (g->model != modelSerial_) {
    g->model = modelSerial_;
    float m4[16], mvp[16];
    model_.toGl(m4);
    mul(viewProj_, m4, mvp);
    glUniformMatrix4fv(g->mvp, 1, GL_FALSE, mvp);
    std::vector<float> dirs;
    for (const auto& l : dirLights_) {
      // Lighting runs in model coordinates, so each to-light vector (the reverse of the light
      // direction) is turned into the model's frame.
      const Vec3 d = normalized(model_.inverseRotate(l.first * -1.0f));
      dirs.insert(dirs.end(), {d.x, d.y, d.z});
    }
    if (!dirLights_.empty()) glUniform3fv(g->toLight, GLsizei(dirLights_.size()), dirs.data());
    if (g->eye >= 0) {
      // The eye is sent only by variants that declare uEye.
      const Vec3 e = model_.inverseApply(eye_);
      glUniform3f(g->eye, e.x, e.y, e.z);
    }
  }
  const Vec3 e = m ? m->emissive : Vec3{};
  glUniform3f(g->emissive, e.x, e.y, e.z);
  if (specular) {
    glUniform1f(g->power, m->GetPower());
    glUniform3f(g->specular, m->specular.x, m->specular.y, m->specular.z);
  }
}

// Writes to the current program, so it must follow use().
void GlRenderer::bindTexture(const TextureRef& t) {
  if (t) textureFor(t);
  glUniform1f(cur_->textured, t ? 1.0f : 0.0f);
}

void GlRenderer::setModel(const Xform& model) {
  model_ = model;
  // Bumping the serial makes every program send its model uniforms again on its next use().
  ++modelSerial_;
}

void GlRenderer::bindMesh(const MeshPart& g, unsigned ibo) {
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  // The opaque draws pass the part's own index buffer, and the glass draws pass the shared
  // streamed one.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  const GLsizei stride = sizeof(GpuVertex);
  glVertexAttribPointer(APos, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, p)));
  glVertexAttribPointer(ANormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, n)));
  glVertexAttribPointer(AUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
  glVertexAttribPointer(AColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, c)));
}

void GlRenderer::drawTriangles(uint32_t first, uint32_t count) {
  // A piece: 4096 triangles or 64 draws, a few milliseconds of software
  // rendering either way (a house's draws are many and small).
  constexpr uint32_t kPieceIndices = 3 * 4096, kPieceDraws = 64;
  while (count > 0) {
    // With a pump, draws are cut so that sinceBetween_, which carries over between calls, reaches
    // exactly kPieceIndices. For example, with sinceBetween_ at 12000 and count 1000, 288 indices
    // are drawn, then the pump runs, then the other 712 are drawn.
    const uint32_t n = between_ ? std::min(count, kPieceIndices - sinceBetween_) : count;
    // The offset is in bytes: four per uint32 index.
    glDrawElements(GL_TRIANGLES, GLsizei(n), GL_UNSIGNED_INT, reinterpret_cast<void*>(uintptr_t(first) * 4));
    ++drawCalls_;
    first += n, count -= n;
    if (!between_) continue;
    sinceBetween_ += n;
    if (sinceBetween_ == kPieceIndices || ++drawsSinceBetween_ == kPieceDraws) {
      sinceBetween_ = 0, drawsSinceBetween_ = 0;
      // Mesa's software renderer draws what it was sent at a flush, else all
      // at once when its queue fills: a few hundred milliseconds unpumped.
      glFlush();
      (*between_)();
    }
  }
}

// Composes world transforms down the tree. The model is set once per frame, and only when it has
// opaque triangles; translucent faces are only collected here.
void GlRenderer::drawFrame(const FrameRef& frame, const Xform& parent, const Xform& view) {
  const Xform w = parent.compose(frame->local());
  bool modelSet = false;
  for (const MeshBuilderRef& mb : frame->visuals()) {
    if (!mb) continue;
    mb->prepareToDraw(frame);
    MeshGpu& g = meshFor(mb);
    for (const MeshPart& p : g.parts) {
      if (p.opaque.empty()) continue;
      if (!modelSet) setModel(w), modelSet = true;
      bindMesh(p, p.ibo);
      for (const MeshPart::Batch& b : p.opaque) {
        if (!b.count) continue;
        use(b.material.get());
        bindTexture(b.texture);
        drawTriangles(b.first, b.count);
      }
    }
    for (const MeshGpu::Glass& gf : g.glass) {
      // View-space z of the face's centroid. The camera's z axis is its viewing direction, so a
      // larger z is farther away.
      const float depth = view.apply(w.apply(gf.centroid)).z;
      // Stores pointers into the cache, which stay valid because nothing is erased from it before
      // the glass is drawn.
      glass_->push_back({frame.get(), &g, &g.parts[gf.part], &gf, w, depth});
    }
  }
  for (const FrameRef& c : frame->children()) drawFrame(c, w, view);
}

void GlRenderer::draw(const Device& device, int fbWidth, int fbHeight, const std::function<void()>& between) {
  const ViewportRef vp = device.drawnViewport.lock();
  // With no viewport, no scene or no working renderer, the whole framebuffer is cleared to black.
  if (!initialize() || !vp || !device.drawnScene) {
    glViewport(0, 0, fbWidth, fbHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  // Device units are scaled to framebuffer pixels. A 640-wide device on a 1280-wide framebuffer
  // gives sx = 2.
  const float sx = float(fbWidth) / float(std::max(device.GetWidth(), 1));
  const float sy = float(fbHeight) / float(std::max(device.GetHeight(), 1));
  const int x = int(vp->GetX() * sx), w = int(vp->GetWidth() * sx), h = int(vp->GetHeight() * sy);
  // GL counts y from the bottom. With fbHeight 960, sy 2, viewport y 40 and height 200, this gives
  // y = 960 - 480 = 480.
  const int y = fbHeight - int((vp->GetY() + vp->GetHeight()) * sy);
  drawScene(*vp, device.drawnScene, x, y, w, h, between);
}

void GlRenderer::drawScene(const Viewport& vp, const FrameRef& scene, int fbX, int fbY, int fbWidth, int fbHeight,
                           const std::function<void()>& between) {
  if (!initialize() || !scene) return;
  between_ = between ? &between : nullptr;
  sinceBetween_ = 0, drawsSinceBetween_ = 0;
  // A new frame_ makes each program send its per-frame uniforms again.
  ++frame_;
  drawCalls_ = 0;
  const FrameRef root = scene->GetScene();
  const uint32_t bg = root->GetSceneBackground();
  glViewport(fbX, fbY, fbWidth, fbHeight);
  glClearColor(redOf(bg), greenOf(bg), blueOf(bg), 1);
  glClearDepthf(1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Clockwise faces are front faces, and back faces are culled.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);

  ambient_ = {};
  dirLights_.clear();
  collectLights(root, Xform{});
  const FrameRef camera = vp.GetCamera();
  // Without a camera the view is the identity.
  const Xform camWorld = camera ? camera->world() : Xform{};
  const Xform view = inverse(camWorld);
  float v[16], p[16];
  view.toGl(v);
  vp.projectionGl(p);
  mul(p, v, viewProj_);
  eye_ = camWorld.pos;
  // Forces use() to bind a program on the first draw.
  cur_ = nullptr;
  glActiveTexture(GL_TEXTURE0);
  for (int a : {APos, ANormal, AUv, AColour}) glEnableVertexAttribArray(GLuint(a));

  std::vector<GlassFace> glass;
  // glass_ points at this local vector only while drawFrame runs.
  glass_ = &glass;
  drawFrame(root, Xform{}, view);
  glass_ = nullptr;

  // Translucent faces: farthest first, depth tested but not written.
  translucent_ = int(glass.size());
  if (!glass.empty()) {
    // A stable sort keeps faces of equal depth in the order they were collected, so runs stay
    // together.
    std::stable_sort(glass.begin(), glass.end(), [](const GlassFace& a, const GlassFace& b) { return a.depth > b.depth; });
    std::vector<uint32_t> idx;
    // All glass indices are copied, in sorted order, into one stream buffer. Each run then draws
    // from offset at, using the vertices of its own part.
    for (const GlassFace& gf : glass)
      idx.insert(idx.end(), gf.mesh->glassIndices.begin() + gf.face->first,
                 gf.mesh->glassIndices.begin() + gf.face->first + gf.face->count);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, glassIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    // The picture stays opaque: blending never lowers the alpha kept in the framebuffer.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    size_t at = 0;
    for (size_t i = 0; i < glass.size();) {
      // One draw per run of faces sharing part, frame, texture and material.
      size_t j = i;
      uint32_t count = 0;
      // Runs must share a part, because the indices refer to that part's vertices, and a frame,
      // because the frame gives the model transform.
      while (j < glass.size() && glass[j].part == glass[i].part && glass[j].face->texture == glass[i].face->texture &&
             glass[j].face->material == glass[i].face->material && glass[j].frame == glass[i].frame)
        count += glass[j++].face->count;
      setModel(glass[i].model);
      bindMesh(*glass[i].part, glassIbo_);
      use(glass[i].face->material.get());
      bindTexture(glass[i].face->texture);
      drawTriangles(uint32_t(at), count);
      at += count;
      i = j;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  for (int a : {APos, ANormal, AUv, AColour}) glDisableVertexAttribArray(GLuint(a));
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  if (cur_) cur_->p->release();
  cur_ = nullptr;
  between_ = nullptr;

  // Buffers of builders that are gone.
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second->owner.expired()) {
      dropBuffers(*it->second, 0);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second->owner.expired()) {
      glDeleteTextures(1, &it->second->id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace hx::rm
