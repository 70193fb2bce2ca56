// Reading part files: line ends, pairs, sections, layers and colours, and
// damaged files.
#include <gtest/gtest.h>

#include <cstring>

#include "base/cp932.h"
#include "dxf/dxftext.h"
#include "dxf_fixture.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

using test::dxfLines;
using test::entities;
using test::faceEntity;
using test::readPart;
using test::square;

TEST(DxfLines, EveryLineEndAndALastLineWithout) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } const cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"long line\r\n\r\r\n\n", {"long line", "", "", ""}},
      {"", {}},
  };
  for (const Case& c : cases) {
    dxf::LineSplitter s(c.text);
    std::vector<std::string> got;
    std::string_view l;
    while (s.next(l)) got.emplace_back(l);
    EXPECT_EQ(got, c.lines) << c.text;
    EXPECT_EQ(s.position(), std::strlen(c.text));
    // Read a chunk at a time: a CR LF pair split between chunks is one line
    // end, a line longer than the chunk widens it.
    for (size_t chunk : {1, 2, 3}) {
      fuzz::ChunkedBytes source(c.text, 1);
      dxf::LineSplitter chunked(source, chunk);
      got.clear();
      while (chunked.next(l)) got.emplace_back(l);
      EXPECT_EQ(got, c.lines) << c.text << " in chunks of " << chunk;
      EXPECT_EQ(chunked.position(), std::strlen(c.text));
    }
  }
}

// Lines of every length up to a few words, with each line end at every
// place in a word and bytes past 0x7F (code page 932 text) around it, are
// the lines a byte-by-byte reading finds.
TEST(DxfLines, LineEndsAtEveryPlaceOfAWord) {
  const std::string ends[] = {"\r\n", "\n", "\r"};
  std::string text;
  std::vector<std::string> want;
  for (int len = 0; len <= 19; ++len)
    for (const std::string& eol : ends) {
      std::string line;
      for (int k = 0; k < len; ++k) line += k % 3 == 1 ? char(0x8D) : k % 3 == 2 ? char(0x8A) : char('0' + k % 10);
      want.push_back(line);
      text += line + eol;
    }
  text += "last";
  want.push_back("last");
  for (size_t chunk : {size_t{7}, size_t{64} << 10}) {
    fuzz::ChunkedBytes source(text, 5);
    dxf::LineSplitter s(source, chunk);
    std::vector<std::string> got;
    std::string_view l;
    while (s.next(l)) got.emplace_back(l);
    EXPECT_EQ(got, want) << "in chunks of " << chunk;
    EXPECT_EQ(s.position(), text.size());
  }
}

// Japanese names (code page 932: lead bytes past 0x7F, trail bytes on both
// sides of it, half-width kana) at every place of a word and across words,
// in a part file longer than a read: whole, and read 4096 bytes at a time as
// a file is, the search a word at a time meets them and passes over them.
TEST(DxfLines, JapaneseNamesInWholeTextsAndFileSizedReads) {
  const QString names[] = {QStringLiteral("屋根"), QStringLiteral("和室の天井板"), QStringLiteral("ﾊﾞﾙｺﾆｰ手摺"),
                           QStringLiteral("表示ソファー能"), QStringLiteral("ｱ")};
  const std::string ends[] = {"\r\n", "\n", "\r"};
  std::string text;
  std::vector<std::string> want;
  auto add = [&](const std::string& line, const std::string& eol) {
    want.push_back(line);
    text += line + eol;
  };
  for (int round = 0; text.size() < 3 * 4096; ++round)
    for (int pad = 0; pad < 8; ++pad)
      for (const QString& name : names) {
        const std::string& eol = ends[size_t(round + pad) % 3];
        add("0", eol);
        add("3DFACE", eol);
        add("8", eol);
        add(std::string(size_t(pad), 'L') + toCp932(name).toStdString(), eol);
      }
  text += toCp932(names[1]).toStdString();
  want.push_back(toCp932(names[1]).toStdString());
  auto lines = [](dxf::LineSplitter& s) {
    std::vector<std::string> got;
    std::string_view l;
    while (s.next(l)) got.emplace_back(l);
    return got;
  };
  dxf::LineSplitter whole(text);
  EXPECT_EQ(lines(whole), want) << "whole";
  EXPECT_EQ(whole.position(), text.size());
  for (size_t chunk : {size_t{4096}, dxf::LineSplitter::ChunkBytes}) {
    fuzz::ChunkedBytes source(text, 4096);
    dxf::LineSplitter s(source, chunk);
    EXPECT_EQ(lines(s), want) << "reads of 4096 into chunks of " << chunk;
    EXPECT_EQ(s.position(), text.size());
  }
}

TEST(DxfLines, NumbersOfLines) {
  struct Case {
    const char* line;
    double v;
    bool whole;
  } const cases[] = {
      {"10", 10, true}, {"  10", 10, true}, {"10  ", 10, true}, {"\t-1.5E+02", -150, true},
      {"2.5D1", 25, true}, {"1 2", 12, true}, {"3DFACE", 3, false}, {"abc", 0, false},
      {"", 0, false}, {"1e999", HUGE_VAL, false}, {"12,5", 12, false}, {".5", 0.5, true},
  };
  for (const Case& c : cases) {
    bool whole = !c.whole;
    EXPECT_EQ(dxf::number(c.line, &whole), c.v) << c.line;
    EXPECT_EQ(whole, c.whole) << c.line;
  }
}

TEST(PartReader, OneFaceWithEveryLineEnd) {
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    QByteArray text = entities(faceEntity("0", 0, square(5)));
    text.replace("\r\n", eol);
    const auto r = readPart(text);
    ASSERT_EQ(r.faces.size(), 1u) << eol;
    EXPECT_EQ(r.faces[0].x, (std::array<double, 4>{0, 1, 1, 0}));
    EXPECT_EQ(r.faces[0].z, (std::array<double, 4>{5, 5, 5, 5}));
    EXPECT_FALSE(r.faces[0].coloured);
  }
}

TEST(PartReader, LastLineWithoutLineEndAndBlankPaddedCodes) {
  QByteArray text = faceEntity("0", 0, square(), "  ");
  text.chop(2);  // no line end after the last value
  const auto r = readPart(text);
  ASSERT_EQ(r.faces.size(), 1u);
  EXPECT_EQ(r.faces[0].x[1], 1);
}

// What a CAD program writes: header, a standard layer table (flags before
// the colour), an empty block, faces on two layers, lines and a polyline.
TEST(PartReader, FileWithSectionsLayersAndOtherEntities) {
  const QByteArray text =
      dxfLines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "9", "$EXTMIN", "10", "0.0",
                "20", "0.0", "30", "0.0", "0", "ENDSEC",
                "0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "70", "2",
                "0", "LAYER", "2", "WOOD", "70", "0", "62", "30", "6", "CONTINUOUS",
                "0", "LAYER", "2", "GLASS", "70", "0", "62", "5", "6", "CONTINUOUS",
                "0", "ENDTAB", "0", "ENDSEC",
                "0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "B1", "70", "0",
                "10", "0", "20", "0", "30", "0", "0", "LINE", "8", "0", "10", "9", "20", "9", "30", "9",
                "11", "99", "21", "99", "31", "99", "0", "ENDBLK", "8", "0", "0", "ENDSEC",
                "0", "SECTION", "2", "ENTITIES"}) +
      faceEntity("WOOD", 0, square()) +
      dxfLines({"0", "LINE", "8", "0", "10", "-50", "20", "-50", "30", "-50", "11", "50", "21", "50", "31", "50"}) +
      dxfLines({"0", "POLYLINE", "8", "0", "66", "1", "70", "8", "0", "VERTEX", "8", "0", "10", "7", "20", "7",
                "30", "7", "0", "SEQEND"}) +
      faceEntity("GLASS", 0, square(1)) + faceEntity("NONE", 0, square(2)) +
      dxfLines({"0", "ENDSEC", "0", "EOF"});
  const auto r = readPart(text);
  EXPECT_EQ(r.layers, 2);
  ASSERT_EQ(r.faces.size(), 3u);
  EXPECT_TRUE(r.faces[0].coloured);
  EXPECT_EQ(r.faces[0].colourNo, 30);
  EXPECT_EQ(r.faces[1].colourNo, 5);
  EXPECT_FALSE(r.faces[2].coloured);  // a layer not listed
  EXPECT_EQ(r.faces[2].z[0], 2);
  // Codes 10 of every entity from the first face on: three faces, a line, a vertex.
  EXPECT_EQ(r.code10, 5);
}

TEST(PartReader, OwnColourWinsOverTheLayer) {
  const QByteArray layers = dxfLines({"0", "LAYER", "2", "G", "62", "3", "0", "LAYER", "2", "OFF", "62", "-3",
                                      "0", "LAYER", "2", "BIG", "62", "999"});
  struct Case {
    const char* layer;
    int own;
    bool coloured;
    double no;
  } const cases[] = {
      {"G", 0, true, 3}, {"G", 256, true, 256}, {"G", 7, true, 7},
      {"OFF", 0, true, -3}, {"BIG", 0, false, 0}, {"g", 0, false, 0},
  };
  for (const Case& c : cases) {
    const auto r = readPart(entities(layers + faceEntity(c.layer, c.own, square())));
    ASSERT_EQ(r.faces.size(), 1u) << c.layer;
    EXPECT_EQ(r.faces[0].coloured, c.coloured) << c.layer << " " << c.own;
    EXPECT_EQ(r.faces[0].colourNo, c.no) << c.layer << " " << c.own;
  }
}

TEST(PartReader, KeywordsAreExactAndXXEndsTheFile) {
  const QByteArray face = faceEntity("0", 0, square());
  QByteArray lower = face;
  lower.replace("3DFACE", "3dface");
  QByteArray padded = face;
  padded.replace("3DFACE", "3DFACE ");
  EXPECT_EQ(readPart(entities(lower)).faces.size(), 0u);
  EXPECT_EQ(readPart(entities(padded)).faces.size(), 0u);
  EXPECT_EQ(readPart(entities(face + "0\r\nXX\r\n" + face)).faces.size(), 1u);
}

TEST(PartReader, IncompleteAndDamagedFaces) {
  const QByteArray good = faceEntity("0", 0, square());
  QByteArray no33 = good;
  no33.truncate(no33.lastIndexOf("33\r\n"));
  QByteArray garbage = good;
  garbage.replace("31\r\n0\r\n", "31\r\nzero\r\n");
  QByteArray infinite = good;
  infinite.replace("11\r\n1\r\n", "11\r\n1e999\r\n");
  QByteArray badColour = faceEntity("0", 7, square());
  badColour.replace("62\r\n7\r\n", "62\r\nred\r\n");
  const auto r = readPart(entities(no33 + "0\r\nLINE\r\n" + good + garbage + infinite + badColour + good));
  EXPECT_EQ(r.faces.size(), 2u);
  EXPECT_EQ(r.skipped, 3);
}

TEST(PartReader, NoFacesAndEmptyFiles) {
  EXPECT_EQ(readPart("").faces.size(), 0u);
  EXPECT_EQ(readPart(entities(dxfLines({"0", "LINE", "10", "1", "20", "1", "30", "1"}))).faces.size(), 0u);
  EXPECT_EQ(readPart("0\r\n3DFACE\r\n10").faces.size(), 0u);  // a code without its value
}

TEST(PartReader, The257thLayerIsPassedOver) {
  QByteArray text;
  for (int i = 0; i < 300; ++i) text += "0\r\nLAYER\r\n2\r\nL" + QByteArray::number(i) + "\r\n62\r\n3\r\n";
  text += faceEntity("L299", 0, square()) + faceEntity("L255", 0, square());
  const auto r = readPart(entities(text));
  EXPECT_EQ(r.layers, 256);
  ASSERT_EQ(r.faces.size(), 2u);
  EXPECT_FALSE(r.faces[0].coloured);
  EXPECT_TRUE(r.faces[1].coloured);
}

// A part file is parsed as it is read, a chunk at a time: faces, layers and
// lines longer than a chunk come out as from the text read whole.
TEST(PartReader, AFileIsReadAsItIsParsed) {
  QByteArray text = dxfLines({"0", "LAYER", "2", "WOOD", "62", "30"});
  text += "999\r\n" + QByteArray(3 * int(dxf::LineSplitter::ChunkBytes), 'c') + "\r\n";  // a comment
  for (int i = 0; i < 3000; ++i) text += faceEntity(i % 3 ? "WOOD" : "0", i % 7, square(i * 0.5, 1 + i));
  text = entities(text);
  ASSERT_GT(text.size(), qsizetype(8 * dxf::LineSplitter::ChunkBytes));
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(eol);
    QByteArray file = text;
    file.replace("\r\n", eol);
    test::TempDir dir;
    dir.write("big.dxf", file);
    FileSource source(dir.stored() + "big.dxf", dxf::PartMaxBytes);
    dxf::PartReader reader(source);
    const fuzz::PartDigest streamed = fuzz::digest(reader);
    EXPECT_EQ(streamed.count, 3000);
    EXPECT_EQ(streamed.layers, 1);
    EXPECT_TRUE(streamed == fuzz::readWhole(std::string_view(file.constData(), size_t(file.size()))));
    EXPECT_EQ(reader.position(), size_t(file.size()));
    EXPECT_EQ(reader.size(), size_t(file.size()));
  }
}

// The room asked for before a reading: never fewer than the faces read,
// whatever the reads cut, and nothing for text that names no face.
TEST(PartReader, TheFaceBoundHoldsEveryFace) {
  QByteArray text = dxfLines({"0", "LAYER", "2", "3DFACE", "62", "30"});  // a layer named like one
  for (int i = 0; i < 50; ++i) text += faceEntity("0", 0, square(i));
  text = entities(text);
  const std::string_view all(text.constData(), size_t(text.size()));
  for (const size_t step : {size_t{1}, size_t{5}, size_t{6}, size_t{7}, size_t{4096}, size_t{1} << 20}) {
    fuzz::ChunkedBytes source(all, step);
    EXPECT_EQ(dxf::faceBound(source), size_t{51}) << "reads of " << step;
  }
  fuzz::ChunkedBytes none(std::string_view("0\r\n3DFAC\r\n0\r\nEOF\r\n"), 3);
  EXPECT_EQ(dxf::faceBound(none), size_t{0});
  // Faces written as tightly as they can be are all held; names without
  // corners in as many bytes get no more room than those faces.
  QByteArray tight, junk;
  for (int i = 0; i < 300; ++i) {
    tight += "0\n3DFACE\n";
    for (const char* code : {"10", "20", "30", "11", "21", "31", "12", "22", "32", "13", "23", "33"})
      tight += QByteArray(code) + "\n" + QByteArray::number(i % 10) + "\n";
  }
  while (junk.size() < tight.size()) junk += "0\n3DFACE\n";
  junk.truncate(tight.size());
  EXPECT_EQ(test::readPart(tight).faces.size(), 300u);
  for (const QByteArray* t : {&tight, &junk}) {
    fuzz::ChunkedBytes source(std::string_view(t->constData(), size_t(t->size())), 4096);
    EXPECT_EQ(dxf::faceBound(source), size_t{300}) << (t == &tight ? "faces" : "names");
  }
}

TEST(PartReader, TheSinkCanStopTheReading) {
  QByteArray text;
  for (int i = 0; i < 200; ++i) text += faceEntity("0", 0, square(i));
  test::FaceList sink;
  sink.stopAfterPolls = 2;
  dxf::PartReader r(std::string_view(text.constData(), size_t(text.size())));
  EXPECT_FALSE(r.read(sink));
  EXPECT_GT(sink.faces.size(), 0u);
  EXPECT_LT(sink.faces.size(), 200u);
}

}  // namespace
}  // namespace hx
