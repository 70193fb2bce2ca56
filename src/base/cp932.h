// Code page 932 at the file boundary: text inside the program is Unicode,
// files hold CP932 bytes.
#pragma once

#include <QByteArray>
#include <QString>

namespace hx {

// Bytes of the text in CP932. A character CP932 cannot hold becomes "?" and
// clears *ok when given.
QByteArray toCp932(const QString& text, bool* ok = nullptr);
// toCp932's bytes appended to `out`, made in place: for writers of many texts.
void appendCp932(QByteArray& out, const QString& text);
// Text of CP932 bytes. A byte sequence that is not CP932 becomes U+FFFD and
// clears *ok when given.
QString fromCp932(const QByteArray& bytes, bool* ok = nullptr);
// Length of the text in CP932 bytes (half-width characters 1, others 2).
int cp932Length(const QString& text);

}  // namespace hx
