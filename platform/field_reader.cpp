#include "platform/field_reader.h"

#include <QFile>
#include <cstring>

namespace platform {

std::optional<FieldReader> FieldReader::Open(const QString& path, QString* error) {
  QFile file(path);
  if (!file.exists()) {
    *error = QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(path);
    return std::nullopt;
  }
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

  // Every separator sorts at or below the comma; most text lies above it.
  auto endsField = [](char c) {
    return static_cast<unsigned char>(c) <= ',' && (c == ',' || c == '\r' || c == '\n');
  };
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
    while (pos < size && !endsField(data[pos])) ++pos;
  } else {
    const qsizetype start = pos;
    while (pos < size && !endsField(data[pos])) ++pos;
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
