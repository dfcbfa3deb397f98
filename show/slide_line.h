#pragma once

#include <QByteArrayView>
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
// The ten fields of a script record, as the script's Windows-1252 bytes.
using Record = std::array<QByteArrayView, kFieldsPerRecord>;

// Fields 1 to 9 are filled with spaces or cut to their widths; the caption is appended
// as it stands. The fields are decoded on the way into the line.
QString BuildLine(int recordNumber, const Record& fields);

// The same in two steps, for a caller that provides the room: the line's length, and
// writing it to `out`.
qsizetype LineLength(const Record& fields);
void WriteLine(int recordNumber, const Record& fields, QChar* out);

// A record as the slide table keeps it: packed as its bytes, the record number's last three
// digits and fields 1 to 9 as far as their widths reach, each after its length, then the
// caption as read. The slide line is made of it when it is asked for: a script of millions
// of short records, or of one giant caption, so costs what its bytes cost, not its lines.
qsizetype PackedLength(const Record& fields);
void WritePacked(int recordNumber, const Record& fields, char* out);
// The slide line of a packed record, cut after its first `most` characters.
QString UnpackLine(QByteArrayView packed, qsizetype most);
// The picture name and the size and bold columns end before the caption begins.
inline constexpr qsizetype kColumnsBeforeCaption = 79;

struct Slide {
  QString picture;  // file name in the data folder
  float fontSize = 0;
  bool bold = false;
  QString caption;
};

// The caption is taken out of the line in place: a line given as a temporary is not copied.
Slide ParseLine(QString line);

// Leading and trailing spaces removed (tabs and other blanks stay), as the display trims the
// picture name, the size and the bold flag.
QStringView TrimSpaces(QStringView text);

// The number a text begins with: an optional sign, then digits with at most one "." among
// them; reading stops at the first character that cannot continue the number. Text that
// does not begin with a number gives 0.
double LeadingNumber(QStringView text);

}  // namespace slide
