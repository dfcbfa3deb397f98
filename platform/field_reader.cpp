#include "platform/field_reader.h"

#include <QFile>
#include <QStringDecoder>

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
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    *error = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                 .arg(path, file.errorString());
    return std::nullopt;
  }
  QStringDecoder decoder("windows-1252");
  return FieldReader(decoder.decode(bytes));
}

FieldReader::FieldReader(QString text) : text_(std::move(text)) {}

bool FieldReader::AtLineEnd() const {
  if (pos_ >= text_.size()) return false;
  const char16_t c = text_[pos_].unicode();
  return c == u'\r' || c == u'\n';
}

void FieldReader::SkipLineEnd() {
  if (text_[pos_] == u'\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == u'\n') ++pos_;
  ++pos_;
  ++line_;
}

void FieldReader::SkipSpaces() {
  while (pos_ < text_.size() && (text_[pos_] == u' ' || text_[pos_] == u'\t')) ++pos_;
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
  return pos_ >= text_.size();
}

std::optional<QStringView> FieldReader::Read() {
  if (fieldPromised_) {
    SkipSpaces();
  } else {
    SkipBlankLines();
    if (pos_ >= text_.size()) return std::nullopt;
  }
  const qsizetype size = text_.size();
  const QChar* data = text_.constData();
  auto isSeparator = [&](qsizetype i) {
    const char16_t c = data[i].unicode();
    return c == u',' || c == u'\r' || c == u'\n';
  };

  QStringView value;
  if (pos_ < size && data[pos_] == u'"') {
    const qsizetype start = ++pos_;
    while (pos_ < size && data[pos_] != u'"' && !AtLineEnd()) ++pos_;
    value = QStringView(data + start, pos_ - start);
    if (pos_ < size && data[pos_] == u'"') ++pos_;
    while (pos_ < size && !isSeparator(pos_)) ++pos_;
  } else {
    const qsizetype start = pos_;
    while (pos_ < size && !isSeparator(pos_)) ++pos_;
    value = QStringView(data + start, pos_ - start);
  }

  fieldPromised_ = false;
  if (pos_ < size) {
    if (data[pos_] == u',') {
      ++pos_;
      fieldPromised_ = true;
    } else {
      SkipLineEnd();
    }
  }
  return value;
}

}  // namespace platform
