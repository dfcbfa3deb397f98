#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace platform {

// Sequential reader of comma-separated fields from a Windows-1252 text file.
//
// A field ends at a comma or at a line end (CR LF, a lone CR or a lone LF); a line end
// separates fields exactly as a comma does. Spaces and tabs in front of a field are
// skipped. A field that starts with a double quote runs to the next double quote (or to
// the end of its line when the quote is never closed) and may hold commas; whatever
// follows the closing quote up to the separator is skipped. Two separators in a row give
// an empty field, and a comma promises a field after it, unless the file ends there. Blank
// lines, also those of only spaces and tabs, are passed over where a field is looked for,
// and the end of the file is reached when nothing but such lines is left. Every field is
// text.
//
// Fields come as the file's own bytes; windows1252::Decode turns them into text. A long
// script is so read without decoding it as a whole first.
class FieldReader {
 public:
  // The largest file that Open reads.
  static constexpr qint64 kLargestFile = 64 * 1024 * 1024;

  // Reads the whole file; nothing stays open. Without a file, when it cannot be read, when
  // it is larger than kLargestFile or is UTF-16 text, returns nothing and puts the reason in
  // German into *error.
  static std::optional<FieldReader> Open(const QString& path, QString* error);

  explicit FieldReader(QByteArray bytes);

  // True when nothing but blank lines is left, or a comma with nothing after it. Made
  // between records.
  bool AtEnd();

  // Puts the next field into *field; false at the end of the file. The view stays valid
  // as long as the reader lives.
  bool Read(QByteArrayView* field);

  // The 1-based line that the reader stands on.
  int Line() const { return line_; }
  // The 1-based line on which the field last read begins.
  int FieldLine() const { return fieldLine_; }

 private:
  void SkipLineEnd();

  QByteArray bytes_;
  const char* data_;
  qsizetype size_;
  qsizetype pos_ = 0;
  int line_ = 1;
  int fieldLine_ = 1;
  bool fieldPromised_ = false;  // the last field ended at a comma
};

}  // namespace platform
