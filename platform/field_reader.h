#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace platform {

// Sequential reader of comma-separated fields from a Windows-1252 text file.
//
// A field ends at a comma or at a line end (CR LF, a lone CR or a lone LF); a line end
// separates fields exactly as a comma does. Spaces and tabs in front of a field are
// skipped. A field that starts with a double quote runs to the next double quote (or to
// the end of its line when the quote is never closed) and may hold commas; whatever
// follows the closing quote up to the separator is skipped. Two separators in a row give
// an empty field, and a comma always promises a field after it. Blank lines are passed
// over. Every field is text.
class FieldReader {
 public:
  // Reads and decodes the whole file; nothing stays open. Without a file, or when it
  // cannot be read, returns nothing and puts the reason in German into *error.
  static std::optional<FieldReader> Open(const QString& path, QString* error);

  // Decodes text that is already in memory.
  explicit FieldReader(QString text);

  // True when no field is left: only blank lines and spaces remain. Made between records.
  bool AtEnd();

  // The next field, or nothing at the end of the file. The view stays valid as long as
  // the reader lives.
  std::optional<QStringView> Read();

  // The 1-based line that the reader stands on.
  int Line() const { return line_; }

 private:
  bool AtLineEnd() const;
  void SkipLineEnd();
  void SkipSpaces();
  void SkipBlankLines();

  QString text_;
  qsizetype pos_ = 0;
  int line_ = 1;
  bool fieldPromised_ = false;  // the last field ended at a comma
};

}  // namespace platform
