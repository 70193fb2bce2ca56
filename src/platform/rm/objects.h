// Small objects of the retained-mode scene: materials, textures and lights.
// They are shared by counted references, like the objects of the original
// interface: a property set on a texture holds for every face that uses it.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "platform/rm/rmmath.h"

namespace hx::rm {

// What every named scene object shares: a name the scene can be searched by.
class Object {
 public:
  virtual ~Object() = default;
  void SetName(const QString& name) { objName_ = name; }
  const QString& GetName() const { return objName_; }

 private:
  QString objName_;
};
using ObjectRef = std::shared_ptr<Object>;

class Material : public Object {
 public:
  explicit Material(float power = 0) : power_(power) {}
  float GetPower() const { return power_; }
  void SetPower(float p) { power_ = p; }
  // Specular and emissive colours (0 to 1); the scene builds keep the defaults.
  Vec3 specular{1, 1, 1};
  Vec3 emissive{0, 0, 0};

 private:
  float power_;
};
using MaterialRef = std::shared_ptr<Material>;

class Texture {
 public:
  // A texture of a picture; `name` is the file name it came from (kept for
  // the X file).
  Texture(QImage image, QString name);
  const QImage& image() const { return image_; }
  const QString& GetName() const { return name_; }
  // The colour that becomes see-through (a packed colour value) and whether
  // that is switched on.
  void SetDecalTransparencyColor(uint32_t c) { key_ = c & 0xFFFFFF; ++revision_; }
  uint32_t GetDecalTransparencyColor() const { return key_; }
  void SetDecalTransparency(bool on) { keyOn_ = on; ++revision_; }
  bool GetDecalTransparency() const { return keyOn_; }
  // The picture with the transparent colour turned into alpha 0, as drawn.
  QImage keyedImage() const;
  uint64_t revision() const { return revision_; }

 private:
  QImage image_;
  QString name_;
  uint32_t key_ = 0;
  bool keyOn_ = false;
  uint64_t revision_ = 1;
};
using TextureRef = std::shared_ptr<Texture>;

// Light types as the original interface numbers them.
namespace light {
constexpr int Ambient = 0, Point = 1, Spot = 2, Directional = 3, ParallelPoint = 4;
}

class Light : public Object {
 public:
  Light(int type, uint32_t colour) : type_(type), colour_(colour) {}
  int GetType() const { return type_; }
  uint32_t GetColor() const { return colour_; }
  void SetColor(uint32_t c) { colour_ = c; }
  void SetColorRGB(float r, float g, float b) { colour_ = packRgba(r, g, b, 1); }

 private:
  int type_;
  uint32_t colour_;
};
using LightRef = std::shared_ptr<Light>;

// Loads the textures of a scene: a relative name is looked up along the
// search path. A file that cannot be read is failure 53 (missing) or 321
// (not a picture).
class TextureLoader {
 public:
  void AddSearchPath(const QString& folder);
  void SetSearchPath(const QString& folders);  // separated by ';'
  QString GetSearchPath() const;
  // The host path the name resolves to, or empty when no file is found.
  QString resolve(const QString& name) const;
  TextureRef LoadTexture(const QString& name) const;

 private:
  QStringList path_;
};

}  // namespace hx::rm
