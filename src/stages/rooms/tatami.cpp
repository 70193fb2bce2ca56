/*
 * Builds the mat layouts once from a table of text line specs and looks them up by room size in
 * half modules. Each spec is split on ';' into lines that give a kind, a position and a span as
 * fractions of the room. The built list is a function-local static, so the parsing runs on the
 * first lookup only.
 */
#include "stages/rooms/tatami.h"

#include <QString>
#include <QStringList>

#include "base/vb.h"

namespace hx {
namespace {

// Lines as "H q a b" (horizontal at q from a to b) or "V p a b".
struct Source {
  int nx, ny;
  const char* lines;
};
const Source sources[] = {
    {2, 2, "H 1/2 0 1"},
    {2, 3, "H 1/3 0 1; V 1/2 1/3 1"},
    {3, 2, "V 1/3 0 1; H 1/2 1/3 1"},
    {3, 3, "H 1/3 0 1; H 2/3 1/3 1; V 2/3 0 1/3; V 1/3 1/3 1"},
    {3, 4, "V 1/3 0 1; V 2/3 1/4 3/4; H 1/2 0 1/3; H 1/4 1/3 1; H 3/4 1/3 1"},
    {4, 3, "H 1/3 0 1; H 2/3 1/4 3/4; V 1/2 0 1/3; V 1/4 1/3 1; V 3/4 1/3 1"},
    {4, 4, "H 1/4 0 1; H 3/4 0 1; H 1/2 1/4 3/4; V 1/2 0 1/4; V 1/2 3/4 1; V 1/4 1/4 3/4; V 3/4 1/4 3/4"},
    {4, 5, "H 1/5 0 1; H 3/5 0 1; H 4/5 0 1; V 1/2 0 1/5; V 1/2 3/5 1; H 2/5 1/4 3/4; V 1/4 1/5 3/5; V 3/4 1/5 3/5"},
    {4, 6,
     "H 1/6 0 1; H 1/3 0 1; H 2/3 0 1; H 5/6 0 1; V 1/2 0 1/3; V 1/2 2/3 1; H 1/2 1/4 3/4; V 1/4 1/3 2/3; "
     "V 3/4 1/3 2/3"},
    {5, 4, "V 1/5 0 1; V 3/5 0 1; V 4/5 0 1; H 1/2 0 1/5; H 1/2 3/5 1; V 2/5 1/4 3/4; H 1/4 1/5 3/5; H 3/4 1/5 3/5"},
    {6, 4,
     "V 1/6 0 1; V 1/3 0 1; V 2/3 0 1; V 5/6 0 1; V 1/2 1/4 3/4; H 1/2 0 1/3; H 1/2 2/3 1; H 1/4 1/3 2/3; "
     "H 3/4 1/3 2/3"},
};

Frac frac(const QString& s) {
  const QStringList p = s.split(u'/');
  // A part without a slash is a whole number, so "0" becomes 0/1 and "1/3" stays 1/3.
  return p.size() == 2 ? Frac{p[0].toInt(), p[1].toInt()} : Frac{p[0].toInt(), 1};
}

std::vector<TatamiLayout> build() {
  std::vector<TatamiLayout> out;
  for (const Source& s : sources) {
    TatamiLayout l{s.nx, s.ny, {}};
    for (const QString& item : QString::fromLatin1(s.lines).split(u';')) {
      // simplified drops the blank after each ';' so that the four words split cleanly.
      const QStringList w = item.simplified().split(u' ');
      l.lines.push_back({w[0] == u"H", frac(w[1]), frac(w[2]), frac(w[3])});
    }
    out.push_back(std::move(l));
  }
  return out;
}

}  // namespace

int tatamiCount(int run) {
  // Counts whole 480-unit half modules, plus one when more than 2 units remain: 960 and 962 give
  // 2, and 963 gives 3.
  int n = static_cast<int>(idiv(static_cast<int64_t>(run), int64_t{480}));
  if (imod(static_cast<int64_t>(run), int64_t{480}) > 2) ++n;
  return n;
}

const TatamiLayout* tatamiLayout(int nx, int ny) {
  static const std::vector<TatamiLayout> layouts = build();
  for (const TatamiLayout& l : layouts)
    if (l.nx == nx && l.ny == ny) return &l;
  // Sizes absent from the table, such as 2 by 4, give nullptr.
  return nullptr;
}

}  // namespace hx
