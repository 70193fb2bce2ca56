#include "platform/rm/xfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "base/cp932.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/vb.h"
#include "platform/rm/meshbuilder.h"
#include "platform/rm/xtexname.h"

namespace hx::rm {

namespace {

// The standard templates of the parts written, in text form; the binary file
// carries the same templates as tokens.
const char* const kTemplates =
    "template Header {\n <3D82AB43-62DA-11cf-AB39-0020AF71E433>\n WORD major;\n WORD minor;\n DWORD flags;\n}\n\n"
    "template Vector {\n <3D82AB5E-62DA-11cf-AB39-0020AF71E433>\n FLOAT x;\n FLOAT y;\n FLOAT z;\n}\n\n"
    "template Coords2d {\n <F6F23F44-7686-11cf-8F52-0040333594A3>\n FLOAT u;\n FLOAT v;\n}\n\n"
    "template ColorRGBA {\n <35FF44E0-6C7C-11cf-8F52-0040333594A3>\n FLOAT red;\n FLOAT green;\n FLOAT blue;\n"
    " FLOAT alpha;\n}\n\n"
    "template ColorRGB {\n <D3E16E81-7835-11cf-8F52-0040333594A3>\n FLOAT red;\n FLOAT green;\n FLOAT blue;\n}\n\n"
    "template TextureFilename {\n <A42790E1-7810-11cf-8F52-0040333594A3>\n STRING filename;\n}\n\n"
    "template Material {\n <3D82AB4D-62DA-11cf-AB39-0020AF71E433>\n ColorRGBA faceColor;\n FLOAT power;\n"
    " ColorRGB specularColor;\n ColorRGB emissiveColor;\n [...]\n}\n\n"
    "template MeshFace {\n <3D82AB5F-62DA-11cf-AB39-0020AF71E433>\n DWORD nFaceVertexIndices;\n"
    " array DWORD faceVertexIndices[nFaceVertexIndices];\n}\n\n"
    "template MeshTextureCoords {\n <F6F23F40-7686-11cf-8F52-0040333594A3>\n DWORD nTextureCoords;\n"
    " array Coords2d textureCoords[nTextureCoords];\n}\n\n"
    "template MeshMaterialList {\n <F6F23F42-7686-11cf-8F52-0040333594A3>\n DWORD nMaterials;\n DWORD nFaceIndexes;\n"
    " array DWORD faceIndexes[nFaceIndexes];\n [Material]\n}\n\n"
    "template MeshNormals {\n <F6F23F43-7686-11cf-8F52-0040333594A3>\n DWORD nNormals;\n"
    " array Vector normals[nNormals];\n DWORD nFaceNormals;\n array MeshFace faceNormals[nFaceNormals];\n}\n\n"
    "template Mesh {\n <3D82AB44-62DA-11cf-AB39-0020AF71E433>\n DWORD nVertices;\n array Vector vertices[nVertices];\n"
    " DWORD nFaces;\n array MeshFace faces[nFaces];\n [...]\n}\n\n";

struct MaterialEntry {
  float rgba[4];
  float power;
  Vec3 specular, emissive;
  QByteArray texture;  // file name beside the X file (ASCII); empty for none
};

// Distinct materials of the faces and each face's material index.
struct MaterialList {
  std::vector<MaterialEntry> entries;
  std::vector<uint32_t> faceIndex;
};

MaterialList collectMaterials(const MeshBuilder& mb, bool textureNames) {
  MaterialList out;
  std::map<std::tuple<uint32_t, const Material*, const Texture*>, uint32_t> seen;
  out.faceIndex.reserve(mb.faces().size());
  for (const FaceData& f : mb.faces()) {
    const Texture* tex = textureNames ? f.texture.get() : nullptr;
    auto key = std::make_tuple(f.colour, f.material.get(), tex);
    auto it = seen.find(key);
    if (it == seen.end()) {
      MaterialEntry e;
      e.rgba[0] = redOf(f.colour), e.rgba[1] = greenOf(f.colour), e.rgba[2] = blueOf(f.colour);
      e.rgba[3] = alphaOf(f.colour);
      e.power = f.material ? f.material->GetPower() : 0;
      e.specular = f.material ? f.material->specular : Vec3{};
      e.emissive = f.material ? f.material->emissive : Vec3{};
      if (tex) e.texture = xTextureName(tex->GetName()).toLatin1();
      it = seen.emplace(key, uint32_t(out.entries.size())).first;
      out.entries.push_back(std::move(e));
    }
    out.faceIndex.push_back(it->second);
  }
  return out;
}

// ---- text ----

// Text built straight into the file's bytes: the files of whole scenes are
// tens of megabytes.
class TextOut {
 public:
  explicit TextOut(size_t estimate) { buf.resize(qsizetype(estimate)); }
  QByteArray take() {
    buf.resize(n);
    return std::move(buf);
  }
  void raw(const char* s) { put(s, std::strlen(s)); }
  void raw(const QByteArray& s) { put(s.constData(), size_t(s.size())); }
  void push_back(char c) { *room(1) = c, ++n; }
  // Fixed with six decimals, rounded half to even like the library's own
  // formatting, written without it.
  void num(float v) {
    const double d = double(v) * 1e6;  // exact: 24 + 20 bits
    if (!(std::abs(d) < 9e15)) {
      char tmp[64];
      auto r = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::fixed, 6);
      put(tmp, size_t(r.ptr - tmp));
      return;
    }
    const int64_t q = int64_t(std::nearbyint(d));
    char tmp[32];
    char* end = tmp + sizeof tmp;
    char* p = end;
    const bool neg = q < 0 || (q == 0 && std::signbit(v));
    uint64_t u = uint64_t(q < 0 ? -q : q);
    for (int i = 0; i < 6; ++i) *--p = char('0' + u % 10), u /= 10;
    *--p = '.';
    do *--p = char('0' + u % 10), u /= 10;
    while (u);
    if (neg) *--p = '-';
    put(p, size_t(end - p));
  }
  void num(uint32_t v) {
    char tmp[16];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    put(tmp, size_t(r.ptr - tmp));
  }
  // A list of vectors of `n` floats: "a;b;c;," ... ending in ";;".
  void vectors(const float* data, size_t count, int n) {
    for (size_t i = 0; i < count; ++i) {
      raw("  ");
      for (int k = 0; k < n; ++k) {
        num(data[i * size_t(n) + size_t(k)]);
        push_back(';');
      }
      raw(i + 1 < count ? ",\n" : ";\n");
    }
    if (count == 0) raw("  ;\n");
  }

 private:
  char* room(size_t k) {
    if (size_t(n) + k > size_t(buf.size())) buf.resize(std::max<qsizetype>(buf.size() * 2, n + qsizetype(k) + 4096));
    return buf.data() + n;
  }
  void put(const char* s, size_t k) {
    std::memcpy(room(k), s, k);
    n += qsizetype(k);
  }
  QByteArray buf;
  qsizetype n = 0;
};

void textFaces(TextOut& t, const MeshBuilder& mb, bool normals) {
  const auto& faces = mb.faces();
  t.raw("  ");
  t.num(uint32_t(faces.size()));
  t.raw(";\n");
  for (size_t i = 0; i < faces.size(); ++i) {
    t.raw("  ");
    t.num(uint32_t(faces[i].corners.size()));
    t.raw(";");
    for (size_t k = 0; k < faces[i].corners.size(); ++k) {
      if (k) t.raw(",");
      t.num(uint32_t(normals ? faces[i].corners[k].n : faces[i].corners[k].v));
    }
    t.raw(i + 1 < faces.size() ? ";,\n" : ";;\n");
  }
  if (faces.empty()) t.raw("  ;\n");
}

// The floats of a vector list; an empty list has none (no member access through null).
template <class V>
const float* firstFloat(const std::vector<V>& v) {
  return v.empty() ? nullptr : &v.front().x;
}

QByteArray textFile(const MeshBuilder& mb, int flags) {
  TextOut t(mb.positions().size() * 60 + mb.normals().size() * 36 + mb.faces().size() * 48 + 8192);
  t.raw("xof 0302txt 0032\n");
  if (flags & xof::Templates) t.raw(kTemplates);
  t.raw("Header {\n 1;\n 0;\n 1;\n}\n\n");
  t.raw("Mesh {\n  ");
  t.num(uint32_t(mb.positions().size()));
  t.raw(";\n");
  t.vectors(firstFloat(mb.positions()), mb.positions().size(), 3);
  textFaces(t, mb, false);
  if (flags & xof::Materials) {
    MaterialList ml = collectMaterials(mb, flags & xof::TextureNames);
    t.raw("\n  MeshMaterialList {\n   ");
    t.num(uint32_t(ml.entries.size()));
    t.raw(";\n   ");
    t.num(uint32_t(ml.faceIndex.size()));
    t.raw(";\n");
    for (size_t i = 0; i < ml.faceIndex.size(); ++i) {
      t.raw("   ");
      t.num(ml.faceIndex[i]);
      t.raw(i + 1 < ml.faceIndex.size() ? ",\n" : ";\n");
    }
    if (ml.faceIndex.empty()) t.raw("   ;\n");
    for (const MaterialEntry& e : ml.entries) {
      t.raw("\n   Material {\n    ");
      for (float c : e.rgba) t.num(c), t.raw(";");
      t.raw(";\n    ");
      t.num(e.power);
      t.raw(";\n    ");
      t.num(e.specular.x), t.raw(";"), t.num(e.specular.y), t.raw(";"), t.num(e.specular.z), t.raw(";;\n    ");
      t.num(e.emissive.x), t.raw(";"), t.num(e.emissive.y), t.raw(";"), t.num(e.emissive.z), t.raw(";;\n");
      if (!e.texture.isEmpty()) {
        QByteArray escaped = e.texture;
        escaped.replace("\\", "\\\\").replace("\"", "\\\"");
        t.raw("\n    TextureFilename {\n     \"");
        t.raw(escaped);
        t.raw("\";\n    }\n");
      }
      t.raw("   }\n");
    }
    t.raw("  }\n");
  }
  if (flags & xof::Normals) {
    t.raw("\n  MeshNormals {\n  ");
    t.num(uint32_t(mb.normals().size()));
    t.raw(";\n");
    t.vectors(firstFloat(mb.normals()), mb.normals().size(), 3);
    textFaces(t, mb, true);
    t.raw("  }\n");
  }
  if (flags & xof::TextureCoordinates) {
    t.raw("\n  MeshTextureCoords {\n  ");
    const size_t n = mb.positions().size();
    t.num(uint32_t(n));
    t.raw(";\n");
    std::vector<float> uv(n * 2);
    for (size_t i = 0; i < n; ++i) uv[2 * i] = mb.texU()[i], uv[2 * i + 1] = mb.texV()[i];
    t.vectors(uv.data(), n, 2);
    t.raw("  }\n");
  }
  t.raw("}\n");
  return t.take();
}

// ---- binary ----

namespace tok {
constexpr uint16_t Name = 1, String = 2, Integer = 3, Guid = 5, IntegerList = 6, FloatList = 7, OBrace = 10,
                   CBrace = 11, OBracket = 14, CBracket = 15, Dot = 18, Semicolon = 20, Template = 31, Word = 40,
                   Dword = 41, Float = 42, Double = 43, Char = 44, Uchar = 45, Sword = 46, Sdword = 47,
                   Lpstr = 49, Array = 52;
}

class BinOut {
 public:
  QByteArray buf;
  void word(uint16_t v) { buf.append(reinterpret_cast<const char*>(&v), 2); }  // little-endian host
  void dword(uint32_t v) { buf.append(reinterpret_cast<const char*>(&v), 4); }
  void name(const QByteArray& n) {
    word(tok::Name);
    dword(uint32_t(n.size()));
    buf.append(n);
  }
  void string(const QByteArray& s) {
    word(tok::String);
    dword(uint32_t(s.size()));
    buf.append(s);
    word(tok::Semicolon);
  }
  void ints(const std::vector<uint32_t>& v) {
    word(tok::IntegerList);
    dword(uint32_t(v.size()));
    buf.append(reinterpret_cast<const char*>(v.data()), int(v.size() * 4));
  }
  void floats(const float* v, size_t n) {
    word(tok::FloatList);
    dword(uint32_t(n));
    buf.append(reinterpret_cast<const char*>(v), int(n * 4));
  }
  void open(const char* type) {
    name(type);
    word(tok::OBrace);
  }
  void close() { word(tok::CBrace); }
};

uint32_t hexValue(const QByteArray& s) { return uint32_t(s.toULongLong(nullptr, 16)); }

// The text templates as binary tokens.
void binaryTemplates(BinOut& b) {
  static const std::map<QByteArray, uint16_t> keywords = {
      {"template", tok::Template}, {"WORD", tok::Word},   {"DWORD", tok::Dword},   {"FLOAT", tok::Float},
      {"DOUBLE", tok::Double},     {"CHAR", tok::Char},   {"UCHAR", tok::Uchar},   {"SWORD", tok::Sword},
      {"SDWORD", tok::Sdword},     {"STRING", tok::Lpstr}, {"array", tok::Array}};
  const QByteArray text(kTemplates);
  int i = 0;
  const int n = int(text.size());
  while (i < n) {
    const char c = text[i];
    if (c == ' ' || c == '\n') {
      ++i;
    } else if (c == '<') {
      const int end = int(text.indexOf('>', i));
      const QList<QByteArray> parts = text.mid(i + 1, end - i - 1).split('-');
      b.word(tok::Guid);
      b.dword(hexValue(parts[0]));
      b.word(uint16_t(hexValue(parts[1])));
      b.word(uint16_t(hexValue(parts[2])));
      const QByteArray rest = parts[3] + parts[4];
      for (int k = 0; k < 8; ++k) b.buf.append(char(hexValue(rest.mid(k * 2, 2))));
      i = end + 1;
    } else if (c == '{' || c == '}' || c == '[' || c == ']' || c == ';' || c == '.') {
      b.word(c == '{' ? tok::OBrace : c == '}' ? tok::CBrace : c == '[' ? tok::OBracket
                      : c == ']' ? tok::CBracket : c == ';' ? tok::Semicolon : tok::Dot);
      ++i;
    } else if (c >= '0' && c <= '9') {
      int j = i;
      while (j < n && text[j] >= '0' && text[j] <= '9') ++j;
      b.word(tok::Integer);
      b.dword(uint32_t(text.mid(i, j - i).toUInt()));
      i = j;
    } else {
      int j = i;
      while (j < n && (std::isalnum(uchar(text[j])) || text[j] == '_')) ++j;
      const QByteArray word = text.mid(i, j - i);
      auto it = keywords.find(word);
      if (it != keywords.end())
        b.word(it->second);
      else
        b.name(word);
      i = j;
    }
  }
}

std::vector<uint32_t> faceInts(const MeshBuilder& mb, bool normals) {
  std::vector<uint32_t> v;
  v.reserve(1 + mb.faces().size() * 5);
  v.push_back(uint32_t(mb.faces().size()));
  for (const FaceData& f : mb.faces()) {
    v.push_back(uint32_t(f.corners.size()));
    for (const Corner& c : f.corners) v.push_back(uint32_t(normals ? c.n : c.v));
  }
  return v;
}

QByteArray binaryFile(const MeshBuilder& mb, int flags) {
  BinOut b;
  b.buf.append("xof 0302bin 0032");
  if (flags & xof::Templates) binaryTemplates(b);
  b.open("Header");
  b.ints({1, 0, 1});
  b.close();
  b.open("Mesh");
  b.ints({uint32_t(mb.positions().size())});
  b.floats(firstFloat(mb.positions()), mb.positions().size() * 3);
  b.ints(faceInts(mb, false));
  if (flags & xof::Materials) {
    MaterialList ml = collectMaterials(mb, flags & xof::TextureNames);
    std::vector<uint32_t> head{uint32_t(ml.entries.size()), uint32_t(ml.faceIndex.size())};
    head.insert(head.end(), ml.faceIndex.begin(), ml.faceIndex.end());
    b.open("MeshMaterialList");
    b.ints(head);
    for (const MaterialEntry& e : ml.entries) {
      b.open("Material");
      const float v[11] = {e.rgba[0],     e.rgba[1],     e.rgba[2],     e.rgba[3],     e.power,     e.specular.x,
                           e.specular.y, e.specular.z, e.emissive.x, e.emissive.y, e.emissive.z};
      b.floats(v, 11);
      if (!e.texture.isEmpty()) {
        b.open("TextureFilename");
        b.string(e.texture);
        b.close();
      }
      b.close();
    }
    b.close();
  }
  if (flags & xof::Normals) {
    b.open("MeshNormals");
    b.ints({uint32_t(mb.normals().size())});
    b.floats(firstFloat(mb.normals()), mb.normals().size() * 3);
    b.ints(faceInts(mb, true));
    b.close();
  }
  if (flags & xof::TextureCoordinates) {
    const size_t n = mb.positions().size();
    std::vector<float> uv(n * 2);
    for (size_t i = 0; i < n; ++i) uv[2 * i] = mb.texU()[i], uv[2 * i + 1] = mb.texV()[i];
    b.open("MeshTextureCoords");
    b.ints({uint32_t(n)});
    b.floats(uv.data(), uv.size());
    b.close();
  }
  b.close();
  return b.buf;
}

}  // namespace

QByteArray xFileBytes(const MeshBuilder& mb, int format, int flags) {
  if (format == xof::Text) return textFile(mb, flags);
  if (format == xof::Binary) return binaryFile(mb, flags);
  raise(5, "unsupported X file format");
}

void saveXFile(const MeshBuilder& mb, const QString& file, int format, int flags) {
  const QByteArray bytes = xFileBytes(mb, format, flags);
  writeFileAtomic(file, bytes);
}

}  // namespace hx::rm
