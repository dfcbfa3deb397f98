#include "platform/field_reader.h"

#include <QFile>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/files.h"

namespace platform {

std::optional<FieldReader> FieldReader::Open(const QString& path, QString* error) {
  // A named pipe or a device would block the reader: refused before it is opened.
  if (const QString why = WhyNotReadable(path); !why.isEmpty()) {
    *error = QStringLiteral("Die Datei \"%1\" %2.").arg(path, why);
    return std::nullopt;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: %2")
                 .arg(path, file.errorString());
    return std::nullopt;
  }
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    *error = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                 .arg(path, file.errorString());
    return std::nullopt;
  }
  return FieldReader(std::move(bytes));
}

namespace {

bool EndsField(char c) {
  // Every separator sorts at or below the comma; most text lies above it.
  return static_cast<unsigned char>(c) <= ',' && (c == ',' || c == '\r' || c == '\n');
}

// The position of the first comma or line end from `pos` on (or `size`). Most fields are a
// few characters long, so eight bytes are tested at a time: a byte equal to b makes
// (w ^ b…b) zero there, and the classic zero-byte test flags the lowest such byte exactly.
qsizetype FindFieldEnd(const char* data, qsizetype pos, qsizetype size) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const auto bytesEqual = [](std::uint64_t word, unsigned char b) {
      const std::uint64_t x = word ^ (kOnes * b);
      return (x - kOnes) & ~x & kHighs;
    };
    for (; pos + 8 <= size; pos += 8) {
      std::uint64_t word;
      std::memcpy(&word, data + pos, sizeof word);
      const std::uint64_t found =
          bytesEqual(word, ',') | bytesEqual(word, '\r') | bytesEqual(word, '\n');
      if (found) return pos + std::countr_zero(found) / 8;
    }
  }
  while (pos < size && !EndsField(data[pos])) ++pos;
  return pos;
}

}  // namespace

FieldReader::FieldReader(QByteArray bytes)
    : bytes_(std::move(bytes)), data_(bytes_.constData()), size_(bytes_.size()) {}

void FieldReader::SkipLineEnd() {
  if (data_[pos_] == '\r' && pos_ + 1 < size_ && data_[pos_ + 1] == '\n') ++pos_;
  ++pos_;
  ++line_;
}

void FieldReader::SkipSpaces() {
  while (pos_ < size_ && (data_[pos_] == ' ' || data_[pos_] == '\t')) ++pos_;
}

void FieldReader::SkipBlankLines() {
  SkipSpaces();
  while (AtLineEnd()) {
    SkipLineEnd();
    SkipSpaces();
  }
}

bool FieldReader::AtEnd() {
  if (fieldPromised_) return false;
  SkipBlankLines();
  return pos_ >= size_;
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
    // Quoted fields are the long captions: found with memchr rather than byte by byte.
    const qsizetype start = ++pos;
    const auto* quote = static_cast<const char*>(std::memchr(data + pos, '"', size - pos));
    const qsizetype stop = quote ? quote - data : size;
    const auto* cr = static_cast<const char*>(std::memchr(data + pos, '\r', stop - pos));
    const qsizetype lineEnd = cr ? cr - data : stop;
    const auto* lf = static_cast<const char*>(std::memchr(data + pos, '\n', lineEnd - pos));
    pos = lf ? lf - data : lineEnd;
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
