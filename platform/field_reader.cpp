#include "platform/field_reader.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/files.h"
#include "platform/terminal.h"

namespace platform {

std::optional<FieldReader> FieldReader::Open(const QString& path, QString* error) {
  // Opened once without blocking and read from what was opened: a named pipe or a device
  // is refused from the open descriptor, whatever the name pointed at before.
  QString why;
  const OpenFile file = OpenFile::Open(path, &why);
  if (!file.isOpen()) {
    *error = QStringLiteral("Die Datei \"%1\" %2.").arg(Escaped(path), why);
    return std::nullopt;
  }
  // The whole file is held at once, so its size is bounded before anything is read; and the
  // reading stops past the bound should the file grow meanwhile.
  const auto tooLarge = [&](qint64 size) {
    constexpr qint64 kMegabyte = 1024 * 1024;
    *error = QStringLiteral(
                 "Die Datei \"%1\" ist %2 MB groß; gelesen werden Dateien bis "
                 "%3 MB.")
                 .arg(Escaped(path))
                 .arg((size + kMegabyte - 1) / kMegabyte)
                 .arg(kLargestFile / kMegabyte);
  };
  if (file.size() > kLargestFile) {
    tooLarge(file.size());
    return std::nullopt;
  }
  QByteArray bytes;
  bytes.resize(file.size() + 1);
  qint64 filled = 0;
  while (filled < bytes.size()) {
    const qint64 n = file.ReadAt(filled, bytes.data() + filled, bytes.size() - filled);
    if (n < 0) {
      *error = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2.")
                   .arg(Escaped(path), ReasonForError(errno));
      return std::nullopt;
    }
    if (n == 0) break;
    filled += n;
    // A file that grows while it is read is read up to one byte past the bound.
    if (filled == bytes.size() && filled <= kLargestFile) {
      bytes.resize(std::min(filled * 2, kLargestFile + 1));
    }
  }
  bytes.truncate(filled);
  if (bytes.size() > kLargestFile) {
    tooLarge(bytes.size());
    return std::nullopt;
  }
  // Text saved as UTF-16 reads as a field of every other byte: refused by its byte order
  // mark, which editors write in front of it.
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    *error = QStringLiteral(
                 "Die Datei \"%1\" ist in UTF-16 (Unicode) gespeichert. Sie muss "
                 "als Windows-1252 (ANSI) gespeichert werden.")
                 .arg(Escaped(path));
    return std::nullopt;
  }
  return FieldReader(std::move(bytes));
}

namespace {

// The position of the first of the bytes A, B and C from `pos` on (or `size`). Most fields
// are a few characters long, so a block of bytes is tested at once: sixteen with SSE2,
// else eight, where a byte equal to b makes (w ^ b…b) zero and the classic zero-byte test
// flags the lowest such byte exactly.
template <char A, char B, char C>
qsizetype FindFirstOf(const char* data, qsizetype pos, qsizetype size) {
#if defined(__SSE2__)
  const __m128i a = _mm_set1_epi8(A);
  const __m128i b = _mm_set1_epi8(B);
  const __m128i c = _mm_set1_epi8(C);
  for (; pos + 16 <= size; pos += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
    const __m128i found = _mm_or_si128(
        _mm_cmpeq_epi8(block, a), _mm_or_si128(_mm_cmpeq_epi8(block, b), _mm_cmpeq_epi8(block, c)));
    if (const int mask = _mm_movemask_epi8(found)) return pos + std::countr_zero(unsigned(mask));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const auto bytesEqual = [](std::uint64_t word, unsigned char byte) {
      const std::uint64_t x = word ^ (kOnes * byte);
      return (x - kOnes) & ~x & kHighs;
    };
    for (; pos + 8 <= size; pos += 8) {
      std::uint64_t word;
      std::memcpy(&word, data + pos, sizeof word);
      const std::uint64_t found = bytesEqual(word, A) | bytesEqual(word, B) | bytesEqual(word, C);
      if (found) return pos + std::countr_zero(found) / 8;
    }
  }
  while (pos < size && data[pos] != A && data[pos] != B && data[pos] != C) ++pos;
  return pos;
}

// The end of an unquoted field: the next comma or line end.
qsizetype FindFieldEnd(const char* data, qsizetype pos, qsizetype size) {
  return FindFirstOf<',', '\r', '\n'>(data, pos, size);
}

}  // namespace

FieldReader::FieldReader(QByteArray bytes)
    : bytes_(std::move(bytes)), data_(bytes_.constData()), size_(bytes_.size()) {}

void FieldReader::SkipLineEnd() {
  if (data_[pos_] == '\r' && pos_ + 1 < size_ && data_[pos_ + 1] == '\n') ++pos_;
  ++pos_;
  ++line_;
}

bool FieldReader::AtEnd() {
  // Spaces in front of a field are skipped, so a line of nothing but spaces and tabs holds
  // no field: it is an empty line, passed over here as in Read. A comma promises a field,
  // unless the file ends right after it (spaces aside): then the end is reached.
  qsizetype pos = pos_;
  for (;;) {
    while (pos < size_ && (data_[pos] == ' ' || data_[pos] == '\t')) ++pos;
    if (pos >= size_) {
      pos_ = pos;
      fieldPromised_ = false;
      return true;
    }
    if (fieldPromised_ || (data_[pos] != '\r' && data_[pos] != '\n')) return false;
    pos_ = pos;
    SkipLineEnd();
    pos = pos_;
  }
}

bool FieldReader::Read(QByteArrayView* field) {
  // One pass with the position in a register: long scripts call this for every field.
  const char* const data = data_;
  const qsizetype size = size_;
  qsizetype pos = pos_;
  for (;;) {
    while (pos < size && (data[pos] == ' ' || data[pos] == '\t')) ++pos;
    if (fieldPromised_ || pos >= size || (data[pos] != '\r' && data[pos] != '\n')) break;
    pos += (data[pos] == '\r' && pos + 1 < size && data[pos + 1] == '\n') ? 2 : 1;
    ++line_;
  }
  if (!fieldPromised_ && pos >= size) {
    pos_ = pos;
    return false;
  }
  fieldLine_ = line_;

  if (pos < size && data[pos] == '"') {
    // A quoted field runs to its closing quote or to the end of its line.
    const qsizetype start = ++pos;
    pos = FindFirstOf<'"', '\r', '\n'>(data, pos, size);
    *field = QByteArrayView(data + start, pos - start);
    if (pos < size && data[pos] == '"') ++pos;
    pos = FindFieldEnd(data, pos, size);
  } else {
    const qsizetype start = pos;
    pos = FindFieldEnd(data, pos, size);
    *field = QByteArrayView(data + start, pos - start);
  }

  fieldPromised_ = false;
  if (pos < size) {
    if (data[pos] == ',') {
      ++pos;
      fieldPromised_ = true;
    } else {
      pos += (data[pos] == '\r' && pos + 1 < size && data[pos + 1] == '\n') ? 2 : 1;
      ++line_;
    }
  }
  pos_ = pos;
  return true;
}

}  // namespace platform
