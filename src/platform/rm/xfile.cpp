/*
 * Writes one or more mesh builders as a single X file mesh, in text or binary form. The pieces are
 * merged as they are written. eachFace walks every face of every piece with an IndexBase that
 * holds the vertex and normal counts of the earlier pieces, so corner indices point into the
 * concatenated lists. Both writers emit the optional templates, a header, then the mesh's
 * positions and faces. As the flags ask, these are followed by a material list from
 * collectMaterials, the normals and the texture coordinates. The bytes go either to a memory
 * buffer or to a streamed file that is committed only after everything is written.
 */
#include "platform/rm/xfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <cstring>
#include <map>
#include <span>
#include <tuple>
#include <vector>

#include "base/bytebuffer.h"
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
  // faceIndex holds one entry index per face, over all pieces in order.
  std::vector<MaterialEntry> entries;
  std::vector<uint32_t> faceIndex;
};

// The builders written as one mesh: their lists one after another.
using Pieces = MeshPieces;

const std::vector<Vec3>& positionsOf(const MeshBuilder& m) { return m.positions(); }
const std::vector<Vec3>& normalsOf(const MeshBuilder& m) { return m.normals(); }

// What merging the builders before a piece into one would add to its corner
// indices: the vertices and the normals before it.
struct IndexBase {
  uint32_t v = 0, n = 0;
  // Adds the counts of the earlier pieces to the corner's index. After a piece of 8 vertices, a
  // corner with vertex 2 becomes 10.
  uint32_t of(const Corner& c, bool normal) const { return normal ? n + uint32_t(c.n) : v + uint32_t(c.v); }
};

// Every face of the pieces in order, with its piece's index base.
template <class F>
void eachFace(Pieces ps, F&& f) {
  // The counts are added after each piece's faces, so the first piece sees a base of 0.
  IndexBase base;
  for (const ConstMeshBuilderRef& mb : ps) {
    for (const FaceData& face : mb->faces()) f(face, base);
    base.v += uint32_t(mb->positions().size());
    base.n += uint32_t(mb->normals().size());
  }
}

MaterialList collectMaterials(Pieces ps, bool textureNames) {
  MaterialList out;
  // Faces share an entry only when the colour, the material object and the texture object all
  // match. Two different material objects with equal values give two entries. Without texture
  // names, the texture is left out of the key.
  std::map<std::tuple<uint32_t, const Material*, const Texture*>, uint32_t> seen;
  out.faceIndex.reserve(faceTotal(ps));
  // Faces coloured A, B, A give the entries [A, B] and the face indices [0, 1, 0].
  eachFace(ps, [&](const FaceData& f, IndexBase) {
    const Texture* tex = textureNames ? f.texture.get() : nullptr;
    auto key = std::make_tuple(f.colour, f.material.get(), tex);
    auto it = seen.find(key);
    if (it == seen.end()) {
      MaterialEntry e;
      e.rgba[0] = redOf(f.colour), e.rgba[1] = greenOf(f.colour), e.rgba[2] = blueOf(f.colour);
      e.rgba[3] = alphaOf(f.colour);
      // A face without a material writes power 0 and default vectors for specular and emissive.
      e.power = f.material ? f.material->GetPower() : 0;
      e.specular = f.material ? f.material->specular : Vec3{};
      e.emissive = f.material ? f.material->emissive : Vec3{};
      if (tex) e.texture = xTextureName(tex->GetName()).toLatin1();
      it = seen.emplace(key, uint32_t(out.entries.size())).first;
      out.entries.push_back(std::move(e));
    }
    out.faceIndex.push_back(it->second);
  });
  return out;
}

// ---- text ----

// Text formatted straight into the output's buffer, a file or memory: the
// files of whole scenes are tens of megabytes.
template <class Out>
class TextOut {
 public:
  explicit TextOut(Out& out) : out_(out) {}
  void raw(const char* s) { out_.append(s, std::strlen(s)); }
  void raw(const QByteArray& s) { out_.append(s); }
  void push_back(char c) { out_.append(&c, 1); }
  // Fixed with six decimals, rounded half to even like the library's own
  // formatting, written without it.
  void num(float v) {
    const double d = double(v) * 1e6;  // exact: 24 + 20 bits
    // When the scaled value reaches 9e15, or the value is NaN or infinite (where the comparison
    // fails), std::to_chars is used instead. Below that bound the conversion to int64 cannot
    // overflow.
    if (!(std::abs(d) < 9e15)) {
      char tmp[64];
      auto r = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::fixed, 6);
      out_.append(tmp, size_t(r.ptr - tmp));
      return;
    }
    // nearbyint rounds in the current mode, which by default is to nearest with ties to even. For
    // example, 1.5 scales to 1500000: the six fraction digits are 500000 and the integer digit is
    // 1, giving 1.500000.
    const int64_t q = int64_t(std::nearbyint(d));
    char tmp[32];
    char* end = tmp + sizeof tmp;
    char* p = end;
    // A negative value that rounds to zero keeps its sign. -0.0000004 scales to -0.4, rounds to
    // zero and is written -0.000000.
    const bool neg = q < 0 || (q == 0 && std::signbit(v));
    uint64_t u = uint64_t(q < 0 ? -q : q);
    // The digits are filled backwards from the end of tmp: six fraction digits, the point, then at
    // least one integer digit.
    for (int i = 0; i < 6; ++i) *--p = char('0' + u % 10), u /= 10;
    *--p = '.';
    do *--p = char('0' + u % 10), u /= 10;
    while (u);
    if (neg) *--p = '-';
    out_.append(p, size_t(end - p));
  }
  void num(uint32_t v) {
    char tmp[16];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    out_.append(tmp, size_t(r.ptr - tmp));
  }
  // The vectors of one list of every piece, as one list: "  a;b;c;,\n"
  // each, the last ending ";;\n"; an empty list is "  ;\n".
  void vectors(Pieces ps, const std::vector<Vec3>& (*list)(const MeshBuilder&)) {
    // The total across all pieces decides the ending, so only the last vector of the last piece
    // closes the list.
    size_t total = 0;
    for (const ConstMeshBuilderRef& m : ps) total += list(*m).size();
    size_t i = 0;
    for (const ConstMeshBuilderRef& m : ps)
      for (const Vec3& v : list(*m)) {
        raw("  ");
        num(v.x), push_back(';'), num(v.y), push_back(';'), num(v.z), push_back(';');
        raw(++i < total ? ",\n" : ";\n");
      }
    if (total == 0) raw("  ;\n");
  }
  // The texture coordinates of every piece, as one list.
  void coords(Pieces ps) {
    // Writes one u;v pair per vertex of each piece, so the count matches the vertex total in the
    // section head.
    const size_t total = vertexTotal(ps);
    size_t i = 0;
    for (const ConstMeshBuilderRef& m : ps)
      for (size_t j = 0; j < m->positions().size(); ++j) {
        raw("  ");
        num(m->texU()[j]), push_back(';'), num(m->texV()[j]), push_back(';');
        raw(++i < total ? ",\n" : ";\n");
      }
    if (total == 0) raw("  ;\n");
  }

 private:
  Out& out_;
};

template <class Out>
void textFaces(TextOut<Out>& t, Pieces ps, bool normals) {
  // Writes the face count, then each face as its corner count and indices, ending with ";," or,
  // for the last face, ";;". The normals flag selects normal indices instead of vertex indices.
  const size_t total = faceTotal(ps);
  t.raw("  ");
  t.num(uint32_t(total));
  t.raw(";\n");
  size_t i = 0;
  eachFace(ps, [&](const FaceData& f, IndexBase base) {
    t.raw("  ");
    t.num(uint32_t(f.corners.size()));
    t.raw(";");
    for (size_t k = 0; k < f.corners.size(); ++k) {
      if (k) t.raw(",");
      t.num(base.of(f.corners[k], normals));
    }
    t.raw(++i < total ? ";,\n" : ";;\n");
  });
  if (total == 0) t.raw("  ;\n");
}

// The floats of a vector list; an empty list has none (no member access through null).
template <class V>
const float* firstFloat(const std::vector<V>& v) {
  return v.empty() ? nullptr : &v.front().x;
}

template <class Out>
void textFile(Out& out, Pieces mb, int flags) {
  TextOut<Out> t(out);
  t.raw("xof 0302txt 0032\n");
  // All following sections sit inside the Mesh braces: positions and faces first, then the
  // optional material list, normals and coordinates.
  if (flags & xof::Templates) t.raw(kTemplates);
  t.raw("Header {\n 1;\n 0;\n 1;\n}\n\n");
  t.raw("Mesh {\n  ");
  t.num(uint32_t(vertexTotal(mb)));
  t.raw(";\n");
  t.vectors(mb, positionsOf);
  textFaces(t, mb, false);
  if (flags & xof::Materials) {
    MaterialList ml = collectMaterials(mb, flags & xof::TextureNames);
    t.raw("\n  MeshMaterialList {\n   ");
    t.num(uint32_t(ml.entries.size()));
    t.raw(";\n   ");
    t.num(uint32_t(ml.faceIndex.size()));
    t.raw(";\n");
    // One material index per face, separated by commas, with the last ending in ";". An empty list
    // gets a lone ";" line.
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
        // Backslashes are doubled before quotes are escaped, so the backslash added before each
        // quote is not doubled in turn.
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
    t.num(uint32_t(normalTotal(mb)));
    t.raw(";\n");
    t.vectors(mb, normalsOf);
    // The second face list points its corners at the normals just written.
    textFaces(t, mb, true);
    t.raw("  }\n");
  }
  if (flags & xof::TextureCoordinates) {
    t.raw("\n  MeshTextureCoords {\n  ");
    const size_t n = vertexTotal(mb);
    t.num(uint32_t(n));
    t.raw(";\n");
    t.coords(mb);
    t.raw("  }\n");
  }
  t.raw("}\n");
}

// ---- binary ----

namespace tok {
// The token codes of the binary form, each written as a 16-bit word.
constexpr uint16_t Name = 1, String = 2, Integer = 3, Guid = 5, IntegerList = 6, FloatList = 7, OBrace = 10,
                   CBrace = 11, OBracket = 14, CBracket = 15, Dot = 18, Semicolon = 20, Template = 31, Word = 40,
                   Dword = 41, Float = 42, Double = 43, Char = 44, Uchar = 45, Sword = 46, Sdword = 47,
                   Lpstr = 49, Array = 52;
}

template <class Out>
class BinOut {
 public:
  explicit BinOut(Out& out) : out_(out) {}
  // Empty runs are skipped, so a null pointer from firstFloat is never passed on.
  void bytes(const void* p, size_t n) {
    if (n) out_.append(static_cast<const char*>(p), n);
  }
  void byte(char c) { out_.append(&c, 1); }
  void word(uint16_t v) { bytes(&v, 2); }  // little-endian host
  void dword(uint32_t v) { bytes(&v, 4); }
  // A name is its token, its byte length and its bytes, with no terminator. A string adds a
  // semicolon token after its bytes.
  void name(const QByteArray& n) {
    word(tok::Name);
    dword(uint32_t(n.size()));
    out_.append(n);
  }
  void string(const QByteArray& s) {
    word(tok::String);
    dword(uint32_t(s.size()));
    out_.append(s);
    word(tok::Semicolon);
  }
  // The head of a list of `n` integers or floats; the values follow.
  void intList(size_t n) {
    word(tok::IntegerList);
    dword(uint32_t(n));
  }
  // Writes a whole integer list: the head with the count, then each value.
  void ints(std::initializer_list<uint32_t> v) {
    intList(v.size());
    for (uint32_t x : v) dword(x);
  }
  void floatList(size_t n) {
    word(tok::FloatList);
    dword(uint32_t(n));
  }
  void floats(const float* v, size_t n) {
    floatList(n);
    bytes(v, n * 4);
  }
  void open(const char* type) {
    name(type);
    word(tok::OBrace);
  }
  void close() { word(tok::CBrace); }

 private:
  Out& out_;
};

// Reads the text as hexadecimal; text that does not parse gives 0.
uint32_t hexValue(const QByteArray& s) { return uint32_t(s.toULongLong(nullptr, 16)); }

// The text templates as binary tokens.
template <class Out>
void binaryTemplates(BinOut<Out>& b) {
  // Only these words become keyword tokens. Every other word, such as a template or member name,
  // is written as a name token.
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
      // The GUID between angle brackets is split at its dashes. It is written as one dword and two
      // words, then eight bytes read two hex digits each from the last two groups joined.
      const int end = int(text.indexOf('>', i));
      const QList<QByteArray> parts = text.mid(i + 1, end - i - 1).split('-');
      b.word(tok::Guid);
      b.dword(hexValue(parts[0]));
      b.word(uint16_t(hexValue(parts[1])));
      b.word(uint16_t(hexValue(parts[2])));
      const QByteArray rest = parts[3] + parts[4];
      for (int k = 0; k < 8; ++k) b.byte(char(hexValue(rest.mid(k * 2, 2))));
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

// The face list as one integer list: the count, then each face's corner
// count and indices.
template <class Out>
void faceInts(BinOut<Out>& b, Pieces ps, bool normals) {
  // The list holds the face count, plus a corner count and the indices for each face. Two
  // triangles give 1 + 4 + 4 = 9 integers.
  size_t n = 1;
  eachFace(ps, [&](const FaceData& f, IndexBase) { n += 1 + f.corners.size(); });
  b.intList(n);
  b.dword(uint32_t(faceTotal(ps)));
  eachFace(ps, [&](const FaceData& f, IndexBase base) {
    b.dword(uint32_t(f.corners.size()));
    for (const Corner& c : f.corners) b.dword(base.of(c, normals));
  });
}

// One list of vectors of every piece as one float list.
template <class Out>
void vectorFloats(BinOut<Out>& b, Pieces ps, const std::vector<Vec3>& (*list)(const MeshBuilder&)) {
  size_t n = 0;
  for (const ConstMeshBuilderRef& m : ps) n += list(*m).size();
  // The vector count is written as its own one-integer list, then all vectors follow as a single
  // float list of three floats each.
  b.ints({uint32_t(n)});
  b.floatList(n * 3);
  // Each piece's vectors are copied from memory, 12 bytes per vector starting at the first x.
  for (const ConstMeshBuilderRef& m : ps) b.bytes(firstFloat(list(*m)), list(*m).size() * 12);
}

template <class Out>
void binaryFile(Out& out, Pieces mb, int flags) {
  BinOut<Out> b(out);
  b.bytes("xof 0302bin 0032", 16);
  if (flags & xof::Templates) binaryTemplates(b);
  b.open("Header");
  b.ints({1, 0, 1});
  b.close();
  b.open("Mesh");
  vectorFloats(b, mb, positionsOf);
  faceInts(b, mb, false);
  if (flags & xof::Materials) {
    MaterialList ml = collectMaterials(mb, flags & xof::TextureNames);
    b.open("MeshMaterialList");
    // The material count, the face count and the face indices form one integer list, hence its
    // length of 2 plus the face count.
    b.intList(2 + ml.faceIndex.size());
    b.dword(uint32_t(ml.entries.size()));
    b.dword(uint32_t(ml.faceIndex.size()));
    b.bytes(ml.faceIndex.data(), ml.faceIndex.size() * 4);
    for (const MaterialEntry& e : ml.entries) {
      b.open("Material");
      // Writes the colour, power, specular and emissive as one list of 11 floats, in the order of
      // the Material template.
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
    vectorFloats(b, mb, normalsOf);
    faceInts(b, mb, true);
    b.close();
  }
  if (flags & xof::TextureCoordinates) {
    const size_t n = vertexTotal(mb);
    b.open("MeshTextureCoords");
    // The coordinate count comes first, then two floats per vertex, u before v.
    b.ints({uint32_t(n)});
    b.floatList(n * 2);
    for (const ConstMeshBuilderRef& m : mb)
      for (size_t i = 0; i < m->positions().size(); ++i) {
        const float uv[2] = {m->texU()[i], m->texV()[i]};
        b.bytes(uv, 8);
      }
    b.close();
  }
  b.close();
}

template <class Out>
void xFile(Out& out, Pieces mb, int format, int flags) {
  // Only the text and binary forms are written; any other format raises failure 5.
  if (format == xof::Text) return textFile(out, mb, flags);
  if (format == xof::Binary) return binaryFile(out, mb, flags);
  raise(5, "unsupported X file format");
}

// The caller's builder as the one piece of a write: a reference that owns
// nothing, for the length of the call.
ConstMeshBuilderRef borrowed(const MeshBuilder& mb) { return ConstMeshBuilderRef(ConstMeshBuilderRef(), &mb); }

}  // namespace

QByteArray xFileBytes(MeshPieces pieces, int format, int flags) {
  // The buffer is created with a size estimated from the vertex, normal and face counts plus a
  // fixed 8192.
  ByteBuffer out(vertexTotal(pieces) * 60 + normalTotal(pieces) * 36 + faceTotal(pieces) * 48 + 8192);
  xFile(out, pieces, format, flags);
  return out.take();
}

QByteArray xFileBytes(const MeshBuilder& mb, int format, int flags) {
  // Wraps the single builder as a one-piece list that does not own it; the builder lives for the
  // whole call.
  const ConstMeshBuilderRef one[] = {borrowed(mb)};
  return xFileBytes(one, format, flags);
}

void saveXFile(MeshPieces pieces, const QString& file, int format, int flags, const std::function<void()>& eachChunk) {
  // An unknown format is refused before the target is touched.
  if (format != xof::Text && format != xof::Binary) raise(5, "unsupported X file format");
  // The path is resolved by FollowedPath::chosen, and eachChunk is handed to the stream as its
  // chunk-written callback.
  StreamedFile out(FollowedPath::chosen(file));
  out.onChunkWritten(eachChunk);
  xFile(out, pieces, format, flags);
  // The commit is reached only after every section was written; a raise while writing skips it.
  out.commit();
}

void saveXFile(const MeshBuilder& mb, const QString& file, int format, int flags) {
  const ConstMeshBuilderRef one[] = {borrowed(mb)};
  saveXFile(one, file, format, flags);
}

}  // namespace hx::rm
