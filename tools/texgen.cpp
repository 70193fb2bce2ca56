// Builds the shipped texture library from its recipes:
//   halvex_texgen data/textures/texlib.txt <program folder>/CG部品 <stamp>
// Each source line is "<picture> <recipe> <height>x<width> key=value ...";
// '#' starts a comment. The picture is a path below the library folder with
// "\" between folders. Every picture is drawn from our own procedural recipe
// and saved as an 8-bit palette BMP. The library must hold every picture the
// default texture table names. Any mistake stops the build naming the line
// and its picture.
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "base/fileio.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "cgsettings/texdefault.h"

namespace {

// The longest data source read: far beyond any of the program's.
constexpr int64_t SourceMaxBytes = int64_t{1} << 20;

// The one exception type main catches. Parse, draw and write errors all end up as a Fail, so the
// build stops with a single message on stderr and exit code 1.
struct Fail : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One parsed source line: its line number, picture path, recipe kind, size and key=value options.
// Drawing functions read options only through raw, num, colour and choice, which record each key
// in used, so render can reject any option no drawing function asked for.
struct Recipe {
  int line = 0;
  QString picture;
  QString kind;
  int h = 0, w = 0;
  QHash<QString, QString> opts;
  // Mutable so the const accessors can record which keys were read. It is filled while drawing and
  // checked afterwards in render.
  mutable QSet<QString> used;

  [[noreturn]] void fail(const QString& what) const {
    throw Fail(QStringLiteral("line %1 (%2, %3): %4").arg(line).arg(picture, kind, what).toStdString());
  }
  QString raw(const QString& key, const QString& def) const {
    // The key counts as used even when the line omits it and the default is returned, so optional
    // keys are accepted whether or not they are given.
    used.insert(key);
    return opts.value(key, def);
  }
  // The default passes through the same range check as a given value. Example: num("board", 16, 4,
  // 128) returns 16 when board is absent and fails on board=200.
  int num(const QString& key, int def, int lo, int hi) const {
    const QString v = raw(key, QString::number(def));
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok || n < lo || n > hi) fail(QStringLiteral("%1=%2 is not a whole number from %3 to %4").arg(key, v).arg(lo).arg(hi));
    return n;
  }
  QColor colour(const QString& key, const char* def) const {
    const QString v = raw(key, QString::fromLatin1(def));
    const QColor c = QColor::fromString(v);
    // Only values that begin with '#' and that QColor::fromString parses are accepted. Colour
    // names such as red are refused even though Qt knows them.
    if (!c.isValid() || !v.startsWith(u'#')) fail(QStringLiteral("%1=%2 is not a colour #rrggbb").arg(key, v));
    return c;
  }
  QString choice(const QString& key, const QStringList& allowed) const {
    // The first allowed word is the default, so the list order matters: door's style defaults to
    // flush and its handle to right.
    const QString v = raw(key, allowed.front());
    if (!allowed.contains(v)) fail(QStringLiteral("%1=%2 is not one of %3").arg(key, v, allowed.join(u',')));
    return v;
  }
};

// Value noise from a hash: the same picture every build.
uint32_t hash3(int x, int y, uint32_t seed) {
  // Mixes the coordinates and seed into 32 bits as a pure function of its arguments, so the same
  // picture name and size always give the same pixels.
  uint32_t h = seed ^ 0x9E3779B9u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
  h *= 0x27D4EB2Fu;
  h ^= h >> 15;
  h *= 0x165667B1u;
  h ^= h >> 13;
  return h;
}
// Keeps the low 16 bits and maps them onto 0..1 inclusive: 0 gives 0.0 and 0xFFFF gives 1.0.
double rnd(int x, int y, uint32_t seed) { return (hash3(x, y, seed) & 0xFFFF) / 65535.0; }
// Bilinear interpolation of rnd between the integer lattice points of (x/scale, y/scale), so a
// larger scale gives larger, softer blotches. Example: scale 6 and x 9 give fx 1.5, ix 1 and tx
// 0.5, halfway between the lattice values at 1 and 2.
double smooth(double x, double y, double scale, uint32_t seed) {
  const double fx = x / scale, fy = y / scale;
  // floor rather than truncation, so negative coordinates (brick rows shifted left by half a
  // brick) still get tx and ty in 0..1.
  const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  const double tx = fx - ix, ty = fy - iy;
  const double a = rnd(ix, iy, seed), b = rnd(ix + 1, iy, seed), c = rnd(ix, iy + 1, seed), d = rnd(ix + 1, iy + 1, seed);
  const double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

// A picture of few colours: every shade is the base colour scaled by one of a
// handful of steps, so the palette of the BMP holds them exactly.
class Pic {
 public:
  // The picture starts white, so whatever no recipe paints stays white. The CG-panel recipes rely
  // on this for the parts seen through. Width comes before height here.
  Pic(int w, int h, uint32_t seed) : img_(w, h, QImage::Format_RGB32), seed_(seed) { img_.fill(Qt::white); }
  int w() const { return img_.width(); }
  int h() const { return img_.height(); }
  uint32_t seed() const { return seed_; }
  QImage& img() { return img_; }

  static QRgb shade(const QColor& c, double t, double amp) {
    // t is clamped to -1..1 and rounded to eighths, giving 17 steps. Each step scales every
    // channel by 1 + amp*step. Example: t 0.3 with amp 0.1 gives step round(2.4)/8 = 0.25 and f
    // 1.025, so red 200 becomes 205. Channels are clamped to 0..254, so a shaded pixel never
    // equals the 255 white fill.
    const double step = std::round(std::clamp(t, -1.0, 1.0) * 8) / 8;  // 17 steps
    const double f = 1 + amp * step;
    auto ch = [&](int v) { return std::clamp(static_cast<int>(std::lround(v * f)), 0, 254); };
    return qRgb(ch(c.red()), ch(c.green()), ch(c.blue()));
  }
  void set(int x, int y, QRgb v) {
    // Pixels outside the picture are dropped without error. Callers can therefore draw rectangles
    // and discs that run past the edges, such as shifted bricks and tree crowns.
    if (x >= 0 && y >= 0 && x < w() && y < h()) img_.setPixel(x, y, v);
  }
  // A rectangle of the colour with a fine grain.
  void grain(const QRect& r, const QColor& c, double amp, uint32_t salt = 0) {
    // Clipping first keeps the loops to visible pixels only.
    const QRect q = r.intersected(img_.rect());
    for (int y = q.top(); y <= q.bottom(); ++y)
      for (int x = q.left(); x <= q.right(); ++x) set(x, y, shade(c, rnd(x, y, seed_ + salt) * 2 - 1, amp));
  }
  // A rectangle with cloudy blotches and a fine grain.
  void cloudy(const QRect& r, const QColor& c, double amp, double scale, uint32_t salt = 0) {
    const QRect q = r.intersected(img_.rect());
    for (int y = q.top(); y <= q.bottom(); ++y)
      for (int x = q.left(); x <= q.right(); ++x) {
        // Blotches from smooth span about ±0.8 and per-pixel grain about ±0.4. The extra salt 7
        // keeps the grain independent of the blotch lattice.
        const double t = (smooth(x, y, scale, seed_ + salt) - 0.5) * 1.6 + (rnd(x, y, seed_ + salt + 7) - 0.5) * 0.8;
        set(x, y, shade(c, t, amp));
      }
  }
  // Wood grain running along x (horizontal) or y.
  void wood(const QRect& r, const QColor& c, bool vertical, double period, uint32_t salt = 0) {
    const QRect q = r.intersected(img_.rect());
    for (int y = q.top(); y <= q.bottom(); ++y)
      for (int x = q.left(); x <= q.right(); ++x) {
        // across is the coordinate the stripes vary with; vertical grain varies along x.
        const double across = vertical ? x : y, along = vertical ? y : x;
        // The wobble shifts the stripes by up to 1.5 periods, bending them into irregular rings.
        const double wobble = smooth(along, across, 24, seed_ + salt) * period * 1.5;
        // period is the stripe spacing in pixels.
        const double t = std::sin((across + wobble) * 2 * M_PI / period) * 0.8 + (rnd(x, y, seed_ + salt) - 0.5) * 0.5;
        set(x, y, shade(c, t, 0.12));
      }
  }
  // A nearly flat fill with 5% grain and a fixed salt, used for frames, joints and trim.
  void box(const QRect& r, const QColor& c) {
    const QRect q = r.intersected(img_.rect());
    for (int y = q.top(); y <= q.bottom(); ++y)
      for (int x = q.left(); x <= q.right(); ++x) set(x, y, shade(c, rnd(x, y, seed_ + 91) * 2 - 1, 0.05));
  }
  // An outline of the given thickness.
  void frame(const QRect& r, int t, const QColor& c) {
    // Top, bottom, left and right bands, each t pixels thick. Corners are painted twice with
    // identical values.
    box(QRect(r.left(), r.top(), r.width(), t), c);
    box(QRect(r.left(), r.bottom() - t + 1, r.width(), t), c);
    box(QRect(r.left(), r.top(), t, r.height()), c);
    box(QRect(r.right() - t + 1, r.top(), t, r.height()), c);
  }
  // The radius is inclusive: rad 2 covers 13 pixels. There is no clipping here; set drops pixels
  // outside the picture.
  void disc(int cx, int cy, int rad, const QColor& c) {
    for (int y = cy - rad; y <= cy + rad; ++y)
      for (int x = cx - rad; x <= cx + rad; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= rad * rad) set(x, y, shade(c, rnd(x, y, seed_) * 2 - 1, 0.05));
  }
  // Glass: a light sky tint with a diagonal sheen.
  void glass(const QRect& r, const QColor& c) {
    const QRect q = r.intersected(img_.rect());
    for (int y = q.top(); y <= q.bottom(); ++y)
      for (int x = q.left(); x <= q.right(); ++x) {
        // d is the position within diagonal bands 48 pixels long. The first fifth is a bright
        // sheen at t 0.8; the rest runs from -0.24 to +0.24, plus grain.
        const double d = std::fmod((x - q.left()) + (y - q.top()) * 0.7, 48.0) / 48.0;
        set(x, y, shade(c, (d < 0.2 ? 0.8 : (d - 0.6) * 0.6) + (rnd(x, y, seed_ + 17) - 0.5) * 0.5, 0.1));
      }
  }

 private:
  QImage img_;
  uint32_t seed_;
};

// ---- surfaces -------------------------------------------------------------

void spray(const Recipe& r, Pic& p) {
  // grain is a percentage: grain=10 gives amp 0.1.
  p.cloudy(p.img().rect(), r.colour("color", "#e0d8c8"), r.num("grain", 10, 1, 40) / 100.0, r.num("scale", 6, 2, 64));
}

void siding(const Recipe& r, Pic& p) {
  const QColor c = r.colour("color", "#d0c8b8");
  const int board = r.num("board", 16, 4, 128);
  // Boards run the full width and are board pixels tall, the last clipped at the bottom. Each
  // board is darkened by 100 to 108 percent and salted by its y0 so the grain differs, and a
  // 2-pixel dark seam marks its top.
  for (int y0 = 0; y0 < p.h(); y0 += board) {
    p.grain(QRect(0, y0, p.w(), board), c.darker(100 + static_cast<int>(rnd(0, y0, p.seed()) * 8)), 0.08, y0);
    p.box(QRect(0, y0, p.w(), 2), c.darker(160));
  }
}

void brick(const Recipe& r, Pic& p) {
  const QColor c = r.colour("color", "#a0503c"), mortar = r.colour("mortar", "#c8c0b0");
  const int bw = r.num("bw", 32, 8, 256), bh = r.num("bh", 12, 4, 128);
  // Mortar fills everything first. Each brick is then drawn one pixel inside its bw×bh cell,
  // leaving 2-pixel mortar joints between bricks.
  p.grain(p.img().rect(), mortar, 0.1);
  for (int row = 0, y = 0; y < p.h(); ++row, y += bh) {
    // Odd rows start half a brick left of 0, e.g. at -16 for bw 32, so the staggered row still
    // covers x 0.
    const int off = row % 2 ? bw / 2 : 0;
    for (int x = -off; x < p.w(); x += bw) {
      // darker with a factor below 100 lightens, so brick tints range from slightly lighter to 20%
      // darker.
      const QColor tint = c.darker(90 + static_cast<int>(rnd(x, row, p.seed()) * 30));
      p.cloudy(QRect(x + 1, y + 1, bw - 2, bh - 2), tint, 0.14, 4, static_cast<uint32_t>(x * 31 + row));
    }
  }
}

void tiles(const Recipe& r, Pic& p) {
  const QColor c = r.colour("color", "#e8e8e0"), grout = r.colour("grout", "#909088");
  const QColor alt = r.colour("alt", "#000000");
  // #000000 is the default and means no checkerboard. Any other alt replaces color on cells where
  // i+j is odd.
  const bool checker = alt != QColor(Qt::black);
  const int cell = r.num("cell", 32, 4, 256);
  p.grain(p.img().rect(), grout, 0.1);
  for (int j = 0; j * cell < p.h(); ++j)
    for (int i = 0; i * cell < p.w(); ++i) {
      const QColor base = checker && (i + j) % 2 ? alt : c;
      p.cloudy(QRect(i * cell + 1, j * cell + 1, cell - 2, cell - 2), base, 0.08, 8, static_cast<uint32_t>(i * 7 + j));
    }
}

void gravel(const Recipe& r, Pic& p) {
  const QColor c = r.colour("color", "#a09a90"), alt = r.colour("alt", "#605850");
  const int stone = r.num("stone", 3, 1, 16);
  for (int y = 0; y < p.h(); ++y)
    for (int x = 0; x < p.w(); ++x) {
      // Integer division groups pixels into stone×stone blocks. About 35% of blocks take alt.
      const double n = rnd(x / stone, y / stone, p.seed());
      const QColor base = n < 0.35 ? alt : c;
      p.set(x, y, Pic::shade(base, rnd(x, y, p.seed() + 3) * 2 - 1, 0.18));
    }
}

void concrete(const Recipe& r, Pic& p) {
  const QColor c = r.colour("color", "#b4b0a8");
  p.cloudy(p.img().rect(), c, 0.1, r.num("scale", 16, 2, 64));
  // One dark speck per 200 pixels: 81 on a 128×128 picture. The specks use the darkened colour
  // directly, without shade.
  for (int k = 0; k < p.w() * p.h() / 200; ++k)
    p.set(static_cast<int>(rnd(k, 1, p.seed()) * p.w()), static_cast<int>(rnd(k, 2, p.seed()) * p.h()), c.darker(170).rgb());
  // joint 0 means no joints. Otherwise 2-pixel lines start at joint-1 and repeat every joint
  // pixels.
  const int joint = r.num("joint", 0, 0, 256);
  if (joint)
    for (int y = joint - 1; y < p.h(); y += joint) p.box(QRect(0, y, p.w(), 2), c.darker(150));
}

void rooftile(const Recipe& r, Pic& p) {
  const QColor c = r.colour("color", "#505860");
  const int row = r.num("row", 32, 8, 128), tw = r.num("tw", 32, 8, 256);
  for (int j = 0, y0 = 0; y0 < p.h(); ++j, y0 += row) {
    const int off = j % 2 ? tw / 2 : 0;
    for (int y = y0; y < y0 + row; ++y)
      for (int x = 0; x < p.w(); ++x) {
        const double along = static_cast<double>(y - y0) / row;               // lighter at the top
        const double across = std::sin(((x + off) % tw) * M_PI / tw);          // rounded across the tile
        // Each tile row is brightest at its top and darkest at its bottom, rounded across the tile
        // width by the sine term, with light grain.
        const double t = 0.5 - along + across * 0.4 + (rnd(x, y, p.seed()) - 0.5) * 0.3;
        p.set(x, y, Pic::shade(c, t, 0.3));
      }
    for (int x = -off; x < p.w(); x += tw) p.box(QRect(x + off, y0, 1, row), c.darker(200));
    // A 2-pixel dark band along the bottom of each row marks the overlap. The last row may run
    // past the bottom and is clipped by set.
    p.box(QRect(0, y0 + row - 2, p.w(), 2), c.darker(220));
  }
}

void woodFloor(const Recipe& r, Pic& p) {
  const QColor c = r.colour("color", "#b07840");
  // length 0 means planks without end joints.
  const int plank = r.num("plank", 32, 4, 256), joint = r.num("length", 0, 0, 256);
  const bool vertical = r.choice("dir", {QStringLiteral("h"), QStringLiteral("v")}) == u"v";
  // Planks are laid side by side across this extent; the last one is clipped.
  const int across = vertical ? p.w() : p.h();
  for (int k = 0; k * plank < across; ++k) {
    const QColor tint = c.darker(92 + static_cast<int>(rnd(k, 5, p.seed()) * 20));
    const QRect band = vertical ? QRect(k * plank, 0, plank, p.h()) : QRect(0, k * plank, p.w(), plank);
    // Each plank gets its own tint, a stripe period of 5 to 9 pixels and a salt, so neighbouring
    // planks differ.
    p.wood(band, tint, !vertical, 5 + rnd(k, 9, p.seed()) * 4, static_cast<uint32_t>(k));
    p.box(vertical ? QRect(k * plank, 0, 1, p.h()) : QRect(0, k * plank, p.w(), 1), c.darker(190));
    if (joint) {
      // Each plank's end joints start at its own offset in 0..length-1, so the joints are
      // staggered between planks.
      const int at = static_cast<int>(rnd(k, 11, p.seed()) * joint);
      for (int s = at; s < (vertical ? p.h() : p.w()); s += joint)
        p.box(vertical ? QRect(k * plank, s, plank, 1) : QRect(s, k * plank, 1, plank), c.darker(190));
    }
  }
}

void tatami(const Recipe& r, Pic& p) {
  const QColor c = r.colour("color", "#c8c080"), border = r.colour("border", "#2c3830");
  for (int y = 0; y < p.h(); ++y)
    for (int x = 0; x < p.w(); ++x) {
      // Every third row is darker, and noise shared by runs of 4 pixels gives the woven look.
      const double weave = (y % 3 == 0 ? -0.8 : 0.2) + (rnd(x / 4, y, p.seed()) - 0.5) * 0.6;
      p.set(x, y, Pic::shade(c, weave, 0.12));
    }
  // heri is the width of the border bands drawn over the weave at the left and right edges.
  const int b = r.num("heri", 10, 2, 64);
  p.grain(QRect(0, 0, b, p.h()), border, 0.15);
  p.grain(QRect(p.w() - b, 0, b, p.h()), border, 0.15);
}

void cloth(const Recipe& r, Pic& p) {
  const QColor c = r.colour("color", "#ece6da");
  const int stripe = r.num("stripe", 0, 0, 64), dots = r.num("dots", 0, 0, 64);
  for (int y = 0; y < p.h(); ++y)
    for (int x = 0; x < p.w(); ++x) {
      double t = ((x + y) % 4 == 0 ? -0.5 : 0.1) + (rnd(x, y, p.seed()) - 0.5) * 1.2;
      // The first quarter of each stripe period is darker: with stripe=8, columns 0 and 1 of every
      // 8.
      if (stripe && (x % stripe) < stripe / 4) t -= 0.6;
      p.set(x, y, Pic::shade(c, t, 0.08));
    }
  // Dot rows are dots apart, and alternate rows are shifted half a step. With dots=16, the row at
  // y 8 starts at x 8 and the row at y 24 starts at x 16.
  if (dots)
    for (int y = dots / 2; y < p.h(); y += dots)
      for (int x = (y / dots) % 2 ? dots : dots / 2; x < p.w(); x += dots) p.disc(x, y, 2, c.darker(130));
}

// ---- fittings -------------------------------------------------------------

// The leaves of a fitting side by side inside its frame, equal unless the
// first is given a share.
std::vector<QRect> leaves(const QRect& inner, int n, int firstShare) {
  std::vector<QRect> out;
  int x = inner.left();
  for (int i = 0; i < n; ++i) {
    // Equal widths by integer division.
    int lw = inner.width() / n;
    // With a share and two leaves, the first takes share percent and the second the rest: width
    // 100 with share 60 gives 60 and 40.
    if (firstShare && n == 2) lw = i == 0 ? inner.width() * firstShare / 100 : inner.right() + 1 - x;
    // The last leaf takes the remainder, so the leaves fill the width exactly: 100 in 3 gives 33,
    // 33 and 34.
    if (i == n - 1) lw = inner.right() + 1 - x;
    out.emplace_back(x, inner.top(), lw, inner.height());
    x += lw;
  }
  return out;
}

void handle(Pic& p, const QRect& leaf, bool onRight, const QColor& metal) {
  // The handle sits a seventh of the leaf width in from the chosen edge. The 9×2 lever runs from
  // the knob toward the leaf's middle.
  const int hx = onRight ? leaf.right() - leaf.width() / 7 : leaf.left() + leaf.width() / 7;
  p.box(QRect(hx - 2, leaf.center().y() - 2, 5, 5), metal);
  p.box(QRect(onRight ? hx - 8 : hx, leaf.center().y(), 9, 2), metal);
}

void panels(Pic& p, const QRect& leaf, int cols, int rows, const QColor& c) {
  // Margins are a sixth of the width and a twelfth of the height, at least 3 pixels.
  const int mx = std::max(3, leaf.width() / 6), my = std::max(3, leaf.height() / 12);
  const QRect in = leaf.adjusted(mx, my, -mx, -my);
  const int gap = std::max(2, leaf.width() / 16);
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) {
      // Space after the gaps is split evenly; any leftover from the integer division stays at the
      // right and bottom.
      const int pw = (in.width() - gap * (cols - 1)) / cols, ph = (in.height() - gap * (rows - 1)) / rows;
      const QRect panel(in.left() + i * (pw + gap), in.top() + j * (ph + gap), pw, ph);
      // Dark top and left edges with light bottom and right edges make each panel look raised.
      p.box(QRect(panel.left(), panel.top(), panel.width(), 2), c.darker(150));
      p.box(QRect(panel.left(), panel.top(), 2, panel.height()), c.darker(150));
      p.box(QRect(panel.left(), panel.bottom() - 1, panel.width(), 2), c.lighter(125));
      p.box(QRect(panel.right() - 1, panel.top(), 2, panel.height()), c.lighter(125));
    }
}

void door(const Recipe& r, Pic& p) {
  const QString style = r.choice("style", {QStringLiteral("flush"), QStringLiteral("panel"), QStringLiteral("classic"),
                                           QStringLiteral("glass"), QStringLiteral("louvre"), QStringLiteral("closet")});
  const int n = r.num("leaves", 1, 1, 6), share = r.num("share", 0, 0, 90);
  const QColor frameC = r.colour("frame", "#5a4030"), leafC = r.colour("leaf", "#c89868");
  const QColor glassC = r.colour("glass", "#b8d0dc");
  const bool right = r.choice("handle", {QStringLiteral("right"), QStringLiteral("left")}) == u"right";
  // The outer frame is a 24th of the width, at least 3 pixels; the leaves fill the space inside
  // it.
  const int fw = std::max(3, p.w() / 24);
  p.frame(p.img().rect(), fw, frameC);
  const auto ls = leaves(p.img().rect().adjusted(fw, fw, -fw, -fw), n, share);
  for (size_t i = 0; i < ls.size(); ++i) {
    const QRect& leaf = ls[i];
    p.wood(leaf, leafC, true, 7, static_cast<uint32_t>(i));
    p.frame(leaf, 1, frameC.darker(130));
    if (style == u"panel") panels(p, leaf, 1, 2, leafC);
    if (style == u"classic") panels(p, leaf, 2, 3, leafC);
    if (style == u"glass") {
      // The glass sits in the upper half, inset a quarter of the width at each side and an eighth
      // of the height at the top.
      const QRect g = leaf.adjusted(leaf.width() / 4, leaf.height() / 8, -leaf.width() / 4, -leaf.height() / 2);
      p.glass(g, glassC);
      p.frame(g, 2, frameC);
    }
    if (style == u"louvre" || style == u"closet") {
      const QRect l = style == u"closet" ? leaf.adjusted(4, 6, -4, -6)
                                          : leaf.adjusted(leaf.width() / 5, leaf.height() * 2 / 3, -leaf.width() / 5, -8);
      // 2-pixel slats every 5 pixels.
      for (int y = l.top(); y < l.bottom(); y += 5) p.box(QRect(l.left(), y, l.width(), 2), leafC.darker(145));
    }
    // One leaf follows the handle key. With two leaves the first has its handle on the right and
    // the second on the left, so the handles meet in the middle. With more leaves all follow the
    // key.
    const bool onRight = n == 1 ? right : (n == 2 ? i == 0 : right);
    if (style != u"closet") handle(p, leaf, onRight, QColor(0xb0, 0xa8, 0x98));
  }
}

// Glazed leaves; the stiles of adjacent leaves meet in one dark division.
void sash(const Recipe& r, Pic& p) {
  const int n = r.num("leaves", 2, 1, 6), rows = r.num("rows", 1, 1, 4);
  const QString infill = r.choice("infill", {QStringLiteral("glass"), QStringLiteral("lattice"), QStringLiteral("frosted")});
  const QColor frameC = r.colour("frame", "#3c3a38"), glassC = r.colour("glass", "#a8c4d4");
  // The frame is a 20th of the shorter side, at least 3 pixels. Pane frames are one pixel thinner,
  // at least 2.
  const int fw = std::max(3, std::min(p.w(), p.h()) / 20), sw = std::max(2, fw - 1);
  p.frame(p.img().rect(), fw, frameC);
  const auto ls = leaves(p.img().rect().adjusted(fw, fw, -fw, -fw), n, 0);
  for (const QRect& leaf : ls) {
    for (int k = 0; k < rows; ++k) {
      // Row bounds use integer division of the full leaf height, so the panes tile the leaf
      // exactly with no gaps.
      const int y0 = leaf.top() + leaf.height() * k / rows, y1 = leaf.top() + leaf.height() * (k + 1) / rows;
      const QRect pane(leaf.left(), y0, leaf.width(), y1 - y0);
      if (infill == u"frosted")
        p.grain(pane, glassC.lighter(115), 0.06);
      else
        p.glass(pane, glassC);
      if (infill == u"lattice")
        for (int x = pane.left() + 6; x < pane.right() - 3; x += 8) p.box(QRect(x, pane.top(), 2, pane.height()), QColor(150, 150, 146));
      p.frame(pane, sw, frameC);
    }
  }
}

void shoji(const Recipe& r, Pic& p) {
  const int n = r.num("leaves", 2, 1, 6), cell = r.num("cell", 16, 4, 64);
  const QString lower = r.choice("lower", {QStringLiteral("paper"), QStringLiteral("glass"), QStringLiteral("board")});
  const QColor wood = r.colour("wood", "#d8b888"), paper = r.colour("paper", "#f4f0e4");
  const int fw = std::max(3, p.w() / 32);
  p.frame(p.img().rect(), fw, wood.darker(150));
  for (const QRect& leaf : leaves(p.img().rect().adjusted(fw, fw, -fw, -fw), n, 0)) {
    p.grain(leaf, paper, 0.04);
    const QRect in = leaf.adjusted(3, 3, -3, -3);
    // With paper, glassTop lies just below the leaf, so the grid runs the full height. Glass or
    // board fills the lower third instead.
    const int glassTop = lower == u"paper" ? in.bottom() + 1 : in.top() + in.height() * 2 / 3;
    // Vertical bars are cell pixels apart; horizontal bars are one and a half cells apart.
    for (int x = in.left() + cell; x < in.right() - 2; x += cell) p.wood(QRect(x, in.top(), 2, glassTop - in.top()), wood, false, 5);
    for (int y = in.top() + cell; y < glassTop - 2; y += cell * 3 / 2) p.wood(QRect(in.left(), y, in.width(), 2), wood, true, 5);
    if (lower == u"glass") p.glass(QRect(in.left(), glassTop, in.width(), in.bottom() + 1 - glassTop), QColor(0xb4, 0xcc, 0xd8));
    if (lower == u"board") p.wood(QRect(in.left(), glassTop, in.width(), in.bottom() + 1 - glassTop), wood.darker(115), true, 6);
    p.frame(leaf, 3, wood.darker(130));
  }
}

void fusuma(const Recipe& r, Pic& p) {
  const int n = r.num("leaves", 2, 1, 6), top = r.num("top", 0, 0, 50);
  const QColor paper = r.colour("paper", "#e8dcc0"), edge = r.colour("edge", "#302820");
  const int dots = r.num("dots", 24, 0, 64);
  p.grain(p.img().rect(), edge, 0.1);
  // top is a percentage of the height, drawn as a darker band above the leaves. Example: top=25 on
  // a height of 128 gives 32 pixels.
  const int tb = p.h() * top / 100;
  if (tb) p.cloudy(QRect(0, 0, p.w(), tb), paper.darker(115), 0.1, 6, 5);
  const auto ls = leaves(QRect(0, tb, p.w(), p.h() - tb), n, 0);
  for (size_t i = 0; i < ls.size(); ++i) {
    const QRect in = ls[i].adjusted(2, 2, -2, -2);
    p.cloudy(in, paper, 0.06, 10, static_cast<uint32_t>(i));
    if (dots)
      for (int y = in.top() + dots / 2; y < in.bottom(); y += dots)
        for (int x = in.left() + dots / 2 + ((y / dots) % 2) * dots / 2; x < in.right(); x += dots) p.disc(x, y, 3, paper.darker(125));
    // Even leaves get their pull near the right edge and odd leaves near the left, so with two
    // leaves both pulls sit by the middle.
    const int hx = i % 2 ? in.left() + in.width() / 8 : in.right() - in.width() / 8;
    p.disc(hx, in.center().y(), std::max(3, in.width() / 20), edge.lighter(160));
  }
}

void slats(const Recipe& r, Pic& p) {
  const QColor c = r.colour("color", "#a0a4a8");
  const int slat = r.num("slat", 8, 3, 64), windows = r.num("windows", 0, 0, 8);
  for (int y0 = 0; y0 < p.h(); y0 += slat) {
    for (int y = y0; y < std::min(p.h(), y0 + slat); ++y)
      for (int x = 0; x < p.w(); ++x) {
        // Each slat runs from bright at its top to dark at its bottom, and a dark line separates
        // slats.
        const double t = 0.6 - 1.4 * (y - y0) / slat + (rnd(x, y, p.seed()) - 0.5) * 0.3;
        p.set(x, y, Pic::shade(c, t, 0.2));
      }
    p.box(QRect(0, y0, p.w(), 1), c.darker(180));
  }
  if (windows) {
    // The windows are ww wide, each centred in a 2*ww share of the width, two slats tall, a
    // quarter of the way down. Example: width 256 with windows=2 gives ww 64 and windows at x 32
    // and 160.
    const int y = p.h() / 4, ww = p.w() / (windows * 2);
    for (int k = 0; k < windows; ++k) {
      const QRect g(ww / 2 + k * 2 * ww, y, ww, slat * 2);
      p.glass(g, QColor(0x98, 0xb4, 0xc4));
      p.frame(g, 2, c.darker(170));
    }
  }
  // Dark side bands a 32nd of the width, at least 3 pixels, close both edges.
  const int fw = std::max(3, p.w() / 32);
  p.box(QRect(0, 0, fw, p.h()), c.darker(160));
  p.box(QRect(p.w() - fw, 0, fw, p.h()), c.darker(160));
}

// ---- pictures for CG panels, white seen through -------------------------

void gate(const Recipe& r, Pic& p) {
  const QColor c = r.colour("color", "#383430");
  const int bars = r.num("bars", 10, 2, 64);
  p.img().fill(Qt::white);
  // The top eighth stays white above the frame. The finials stand 4 pixels above it.
  p.frame(QRect(0, p.h() / 8, p.w(), p.h() * 7 / 8), std::max(3, p.w() / 32), c);
  // Bars are 3 pixels wide, centred on each k/bars of the width.
  for (int k = 1; k < bars; ++k) p.box(QRect(p.w() * k / bars - 1, p.h() / 8, 3, p.h() * 7 / 8), c);
  for (int k = 1; k < bars; ++k) p.disc(p.w() * k / bars, p.h() / 8 - 4, 3, c.lighter(140));
}

void fence(const Recipe& r, Pic& p) {
  const QColor c = r.colour("color", "#8c6440");
  const int boards = r.num("boards", 8, 2, 64);
  p.img().fill(Qt::white);
  // Boards are width/boards pixels wide; any remainder stays white at the right.
  const int bw = p.w() / boards;
  for (int k = 0; k < boards; ++k) p.wood(QRect(k * bw + 2, p.h() / 6, bw - 4, p.h() * 5 / 6), c, true, 6, static_cast<uint32_t>(k));
  // Two rails, at a third and at three quarters of the height.
  for (int y : {p.h() / 3, p.h() * 3 / 4}) p.wood(QRect(0, y, p.w(), 6), c.darker(130), false, 6);
}

void tree(const Recipe& r, Pic& p) {
  const QColor leaf = r.colour("leaf", "#3c7034"), trunk = r.colour("trunk", "#5c4028");
  const int crown = r.num("crown", 45, 10, 50);
  p.img().fill(Qt::white);
  // A crown below 30 makes a shrub: no trunk, and the crown sits at the bottom edge.
  const bool shrub = crown < 30;
  if (!shrub) p.wood(QRect(p.w() / 2 - p.w() / 20, p.h() / 2, p.w() / 10, p.h() / 2), trunk, true, 5);
  // The radius is crown percent of the width, so crown=50 reaches both side edges.
  const int cx = p.w() / 2, cy = shrub ? p.h() - p.h() * crown / 100 : p.h() * 2 / 5, rad = p.w() * crown / 100;
  for (int y = cy - rad; y <= cy + rad; ++y)
    for (int x = cx - rad; x <= cx + rad; ++x) {
      // The crown is a slightly flattened circle whose edge is roughened by blotch noise of
      // ±0.175. The y < h test keeps a shrub's crown within the picture.
      const double d = std::hypot(x - cx, (y - cy) * 1.1) / rad + (smooth(x, y, 6, p.seed()) - 0.5) * 0.35;
      if (d < 1 && y < p.h()) p.set(x, y, Pic::shade(leaf, (rnd(x / 2, y / 2, p.seed()) - 0.5) * 2, 0.3));
    }
}

using Draw = void (*)(const Recipe&, Pic&);
const QHash<QString, Draw>& recipes() {
  // Maps each source kind to its draw function. readSource rejects kinds not listed here, and
  // render calls the function found here.
  static const QHash<QString, Draw> table = {
      {QStringLiteral("spray"), spray},       {QStringLiteral("siding"), siding},     {QStringLiteral("brick"), brick},
      {QStringLiteral("tiles"), tiles},       {QStringLiteral("gravel"), gravel},     {QStringLiteral("concrete"), concrete},
      {QStringLiteral("rooftile"), rooftile}, {QStringLiteral("wood"), woodFloor},    {QStringLiteral("tatami"), tatami},
      {QStringLiteral("cloth"), cloth},       {QStringLiteral("door"), door},         {QStringLiteral("sash"), sash},
      {QStringLiteral("shoji"), shoji},       {QStringLiteral("fusuma"), fusuma},     {QStringLiteral("slats"), slats},
      {QStringLiteral("gate"), gate},         {QStringLiteral("fence"), fence},       {QStringLiteral("tree"), tree},
  };
  return table;
}

// Accepts 8, 16, 32, 64, 128, 256 and 512 only. v & (v-1) is zero just when v has a single bit
// set.
bool powerOfTwo(int v) { return v >= 8 && v <= 512 && (v & (v - 1)) == 0; }

std::vector<Recipe> readSource(const QString& path) {
  QByteArray bytes;
  try {
    bytes = hx::readFileBytes(path, SourceMaxBytes);
  } catch (const hx::VbError&) {
    // Any read error becomes a Fail naming the source path.
    throw Fail(QStringLiteral("cannot read %1").arg(path).toStdString());
  }
  std::vector<Recipe> out;
  QSet<QString> seen;
  QTextStream in(bytes);
  in.setEncoding(QStringConverter::Utf8);
  // Line counts include blank and comment lines, so messages match the line numbers in an editor.
  for (int line = 1; !in.atEnd(); ++line) {
    QString text = in.readLine();
    // A comment starts at a '#' that begins a word; colours are "key=#rrggbb".
    for (int hash = text.indexOf(u'#'); hash >= 0; hash = text.indexOf(u'#', hash + 1))
      if (hash == 0 || text.at(hash - 1) == u' ') {
        text.truncate(hash);
        break;
      }
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) continue;
    Recipe r;
    r.line = line;
    // value() yields an empty string for absent words, so the picture and kind can be set before
    // the word count is checked and still appear in the message.
    r.picture = words.value(0);
    r.kind = words.value(1);
    if (words.size() < 3) r.fail(QStringLiteral("needs a picture, a recipe and a size"));
    if (!recipes().contains(r.kind)) r.fail(QStringLiteral("no such recipe"));
    if (!r.picture.endsWith(QStringLiteral(".bmp")) || r.picture.startsWith(u'\\') || r.picture.contains(u'/'))
      r.fail(QStringLiteral("the picture must be a relative \\-path of a .bmp"));
    // A picture named twice is refused rather than drawn twice.
    if (seen.contains(r.picture)) r.fail(QStringLiteral("the picture is made twice"));
    seen.insert(r.picture);
    // Height comes first: "64x128" gives h 64 and w 128.
    const QStringList hw = words[2].split(u'x');
    bool okH = false, okW = false;
    if (hw.size() == 2) {
      r.h = hw[0].toInt(&okH);
      r.w = hw[1].toInt(&okW);
    }
    if (!okH || !okW || !powerOfTwo(r.h) || !powerOfTwo(r.w)) r.fail(QStringLiteral("size %1 is not <height>x<width> of powers of two").arg(words[2]));
    for (int i = 3; i < words.size(); ++i) {
      const int eq = words[i].indexOf(u'=');
      // Refuses words with no '=' and words that begin with '='. A repeated key replaces its
      // earlier value, and a value may be empty.
      if (eq <= 0) r.fail(QStringLiteral("%1 is not key=value").arg(words[i]));
      r.opts.insert(words[i].left(eq), words[i].mid(eq + 1));
    }
    out.push_back(r);
  }
  return out;
}

// The seed of a picture from its name: FNV-1a over the UTF-16 units. Qt's
// string hash differs from run to run, which made every build draw other
// pictures.
uint32_t nameSeed(const QString& name) {
  uint32_t h = 2166136261u;
  for (QChar c : name) {
    h ^= c.unicode();
    h *= 16777619u;
  }
  return h;
}

QByteArray render(const Recipe& r) {
  // Seeding from the name means renaming a picture changes its pattern, while reordering the
  // source does not.
  Pic p(r.w, r.h, nameSeed(r.picture));
  // The kind was checked in readSource, so the lookup always finds a function.
  recipes().value(r.kind)(r, p);
  // Any option no accessor read is an error, which catches misspelled keys: "colour=#808080" on a
  // brick line fails with "the recipe takes no colour".
  for (auto it = r.opts.cbegin(); it != r.opts.cend(); ++it)
    if (!r.used.contains(it.key())) r.fail(QStringLiteral("the recipe takes no %1").arg(it.key()));
  // Few colours by construction: the palette then holds every one exactly.
  QImage indexed = p.img().convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
  // Converting back must give the exact same pixels. Otherwise colours were merged, which is
  // treated as too many colours.
  if (indexed.colorCount() > 256 || indexed.convertToFormat(QImage::Format_RGB32) != p.img())
    r.fail(QStringLiteral("more than 256 colours"));
  // A full palette: the BMP is then written with 8 bits per pixel, however
  // few colours the picture has.
  indexed.setColorCount(256);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  // Encodes into memory so nothing touches the disk until the picture is whole.
  if (!indexed.save(&buf, "BMP")) r.fail(QStringLiteral("the picture could not be encoded"));
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write fails and is reported, as in the program.
  hx::ignoreFileSizeSignal();
  // Exit code 2 means wrong arguments; 1 means a build error.
  if (argc != 4) {
    std::fprintf(stderr, "usage: halvex_texgen <recipes> <library folder> <stamp>\n");
    return 2;
  }
  try {
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    const std::vector<Recipe> list = readSource(source);
    QSet<QString> made;
    for (const Recipe& r : list) made.insert(r.picture);
    for (int i = 0; i < hx::TexSlots; ++i) {
      // Each default slot path, without its first character, must be among the pictures, or the
      // build stops before drawing anything.
      const QString want = hx::texDefaultPath(i).mid(1);
      if (!made.contains(want))
        throw Fail(QStringLiteral("%1: no recipe for %2 (texture slot %3)").arg(source, want).arg(i).toStdString());
    }
    for (const Recipe& r : list) {
      // The source's '\' separators become '/' below the library folder.
      const QString host = outDir + u'/' + QString(r.picture).replace(u'\\', u'/');
      if (!QDir().mkpath(QFileInfo(host).absolutePath())) r.fail(QStringLiteral("cannot make the folder of %1").arg(host));
      // Each picture is drawn fully before its write. Pictures go in source order, and the first
      // failure stops the rest and the stamp.
      const QByteArray bytes = render(r);
      try {
        hx::writeFileAtomic(hx::storedPath(host), bytes);
      } catch (const std::exception& e) {
        r.fail(QStringLiteral("cannot write %1 (%2)").arg(host, QString::fromLocal8Bit(e.what())));
      }
    }
    try {
      // The stamp is written last, only after every picture, and holds the count, e.g. "87
      // pictures".
      hx::writeFileAtomic(hx::FollowedPath::chosen(hx::storedPath(QString::fromLocal8Bit(argv[3]))),
                          QByteArray::number(static_cast<qulonglong>(list.size())) + " pictures\n");
    } catch (const std::exception& e) {
      throw Fail(std::string("cannot write the stamp file (") + e.what() + ")");
    }
  } catch (const Fail& e) {
    std::fprintf(stderr, "halvex_texgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
