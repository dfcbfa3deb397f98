#pragma once

#include <QByteArrayView>
#include <QString>

// Text in the Windows-1252 code page. Every byte stands for one UTF-16 unit of its own,
// so decoding is a table look-up per byte; the table is Qt's own decoding of all 256 bytes.
namespace platform::windows1252 {

// Writes the decoded `bytes` to `out` (room for bytes.size() units); returns the end.
QChar* DecodeInto(QByteArrayView bytes, QChar* out);

QString Decode(QByteArrayView bytes);

}  // namespace platform::windows1252
