#pragma once

#include <QByteArrayView>
#include <QString>
#include <array>

// Text in the Windows-1252 code page. Every byte stands for one UTF-16 unit of its own,
// so decoding is a table look-up per byte; the table is Qt's own decoding of all 256 bytes.
namespace platform::windows1252 {

// The UTF-16 unit each byte stands for.
const std::array<char16_t, 256>& Table();

// Writes the decoded `bytes` to `out` (room for bytes.size() units); returns the end.
QChar* DecodeInto(QByteArrayView bytes, QChar* out);

// The same for a few bytes, such as a short field, with the table at hand: one look-up a
// byte, without the set-up that pays off only for long text.
inline QChar* DecodeFewInto(QByteArrayView bytes, QChar* out,
                            const std::array<char16_t, 256>& table) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  for (qsizetype i = 0; i < bytes.size(); ++i) out[i] = QChar(table[in[i]]);
  return out + bytes.size();
}

QString Decode(QByteArrayView bytes);

}  // namespace platform::windows1252
