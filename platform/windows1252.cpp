/*
 * Decodes Windows-1252 bytes to UTF-16, one unit per byte. Table asks Qt's decoder once for all
 * 256 byte values. DecodeInto widens runs of ASCII directly, sixteen or eight bytes at a time, and
 * looks bytes up in the table only for blocks with a high bit set.
 */
#include "platform/windows1252.h"

#include <QStringDecoder>
#include <array>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::windows1252 {

const std::array<char16_t, 256>& Table() {
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> units{};
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
    QStringDecoder decoder("windows-1252");
    const QString decoded = decoder.decode(all);
    for (int b = 0; b < 256; ++b) {
      // Should the decoder not give exactly one unit per byte, every entry becomes U+FFFD.
      units[b] = decoded.size() == 256 ? decoded[b].unicode() : char16_t(0xFFFD);
    }
    return units;
  }();
  return table;
}

// `out` needs room for bytes.size() units; the returned end pointer lets a caller write further
// text after it.
QChar* DecodeInto(QByteArrayView bytes, QChar* out) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const qsizetype size = bytes.size();
  auto* units = reinterpret_cast<char16_t*>(out);
  const std::array<char16_t, 256>& table = Table();
  // Most script text is ASCII, which stands for itself: a block of bytes is widened as it
  // is unless one of them has its high bit set.
  qsizetype i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= size; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    // The movemask gathers the high bit of all 16 bytes; a nonzero result means at least one byte
    // is 0x80 or above.
    if (_mm_movemask_epi8(block)) {
      for (int k = 0; k < 16; ++k) units[i + k] = table[in[i + k]];
    } else {
      // Interleaving with zero bytes makes each byte the low half of a 16-bit unit on this
      // little-endian target: 0x41 becomes 0x0041.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(units + i), _mm_unpacklo_epi8(block, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(units + i + 8), _mm_unpackhi_epi8(block, zero));
    }
  }
#endif
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, in + i, sizeof word);
    if (word & 0x8080808080808080ULL) {
      for (int k = 0; k < 8; ++k) units[i + k] = table[in[i + k]];
    } else {
      for (int k = 0; k < 8; ++k) units[i + k] = in[i + k];
    }
  }
  for (; i < size; ++i) units[i] = table[in[i]];
  return out + size;
}

QString Decode(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  DecodeInto(bytes, text.data());
  return text;
}

}  // namespace platform::windows1252
