#pragma once

#include <QString>
#include <QStringView>

#include <array>

// The slide line: one fixed-column text line per slide, built from a script record.
//
//   columns  1-3   record number, last three digits
//            4-5   two spaces
//            6-20  field 1, picture file name      35-38  field 4, caption font size
//           21-27  field 2                          39-46  field 5, bold flag
//           28-34  field 3                          47-58  field 6,  59-70 field 7
//           71-73  field 8,  74-79 field 9          80-    field 10, caption, unchanged
namespace slide {

inline constexpr int kFieldsPerRecord = 10;
using Record = std::array<QStringView, kFieldsPerRecord>;

// Fields 1 to 9 are filled with spaces or cut to their widths; the caption is appended
// as it stands.
QString BuildLine(int recordNumber, const Record& fields);

struct Slide {
  QString picture;  // file name in the data folder
  float fontSize = 0;
  bool bold = false;
  QString caption;
};

Slide ParseLine(const QString& line);

// The number a text begins with: an optional sign, then digits with at most one "." among
// them; reading stops at the first character that cannot continue the number. Text that
// does not begin with a number gives 0.
double LeadingNumber(QStringView text);

}  // namespace slide
