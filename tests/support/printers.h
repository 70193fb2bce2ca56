// How gtest shows our text values in a failing comparison: a QString as its
// text in quotes (line ends and other control characters escaped), not as a
// dump of its bytes. Every test source gets this header first (CMake passes
// it with -include), so each one prints a QString the same way.
#pragma once

#include <QString>
#include <iosfwd>

QT_BEGIN_NAMESPACE
// Beside QString, where gtest finds it by argument-dependent lookup.
void PrintTo(const QString& s, std::ostream* os);
QT_END_NAMESPACE
