/*
 * Builds the fixed-column slide line from a script record and reads a slide back out of it. The
 * slide table stores each record packed: PackedLength sizes the room, WritePacked fills it, and
 * the two must agree byte for byte. UnpackLine turns those bytes back into fields for BuildLine,
 * which sizes the line with LineLength and fills it with WriteLine; ParseLine then takes the
 * picture name, font size, bold flag and caption from the line's columns.
 */
#include "show/slide_line.h"

#include <QLocale>
#include <algorithm>

#include "platform/windows1252.h"

namespace slide {
namespace {

// The widths of fields 1 to 9 add up to 74, so after the five leading columns the caption starts
// at column 80.
constexpr std::array<int, 9> kWidths = {15, 7, 7, 4, 8, 12, 12, 3, 6};
constexpr int kCaptionColumn = 80;

QStringView Columns(const QString& line, int first, int width) {
  return QStringView(line).mid(first - 1, width);
}

}  // namespace

QStringView TrimSpaces(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin] == u' ') ++begin;
  while (end > begin && text[end - 1] == u' ') --end;
  return text.sliced(begin, end - begin);
}

QString BuildLine(int recordNumber, const Record& fields) {
  QString line(LineLength(fields), Qt::Uninitialized);
  WriteLine(recordNumber, fields, line.data());
  return line;
}

qsizetype LineLength(const Record& fields) { return kCaptionColumn - 1 + fields[9].size(); }

void WriteLine(int recordNumber, const Record& fields, QChar* out) {
  // Only the last three digits are written: record 1234 gives "234", and record 7 gives "007".
  const int number = recordNumber % 1000;
  *out++ = QChar(u'0' + number / 100);
  *out++ = QChar(u'0' + number / 10 % 10);
  *out++ = QChar(u'0' + number % 10);
  *out++ = u' ';
  *out++ = u' ';
  const auto& table = platform::windows1252::Table();
  for (std::size_t i = 0; i < kWidths.size(); ++i) {
    // A field longer than its width is cut and a shorter one is padded. Windows-1252 decodes to
    // one character per byte, so padding by the byte count keeps every field at its width.
    const QByteArrayView value = fields[i].first(std::min<qsizetype>(fields[i].size(), kWidths[i]));
    out = platform::windows1252::DecodeFewInto(value, out, table);
    out = std::fill_n(out, kWidths[i] - value.size(), QChar(u' '));
  }
  platform::windows1252::DecodeInto(fields[9], out);
}

qsizetype PackedLength(const Record& fields) {
  // Two bytes hold the record number, then each of fields 1 to 9 takes a length byte plus at most
  // its width. Nine empty fields and a five-byte caption take 2 + 9 + 5 = 16.
  qsizetype length = 2;
  for (std::size_t i = 0; i < kWidths.size(); ++i) {
    length += 1 + std::min<qsizetype>(fields[i].size(), kWidths[i]);
  }
  return length + fields[9].size();
}

void WritePacked(int recordNumber, const Record& fields, char* out) {
  const int number = recordNumber % 1000;
  *out++ = char(number & 0xFF);
  *out++ = char(number >> 8);
  for (std::size_t i = 0; i < kWidths.size(); ++i) {
    const qsizetype length = std::min<qsizetype>(fields[i].size(), kWidths[i]);
    *out++ = char(length);
    out = std::copy_n(fields[i].data(), length, out);
  }
  std::copy_n(fields[9].data(), fields[9].size(), out);
}

QString UnpackLine(QByteArrayView packed, qsizetype most) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(packed.data());
  const int number = bytes[0] | bytes[1] << 8;
  Record fields;
  qsizetype at = 2;
  for (std::size_t i = 0; i < kWidths.size(); ++i) {
    const qsizetype length = bytes[at];
    fields[i] = packed.sliced(at + 1, length);
    at += 1 + length;
  }
  // Only as much of the caption as can appear within `most` characters is decoded. A `most` of 79,
  // as DecodeSlide and HoldAround ask for, leaves no caption room; 100 leaves 21 bytes.
  const qsizetype captionRoom = std::max<qsizetype>(0, most - (kCaptionColumn - 1));
  fields[9] = packed.sliced(at).first(std::min(packed.size() - at, captionRoom));
  QString line = BuildLine(number, fields);
  if (line.size() > most) line.truncate(most);
  return line;
}

Slide ParseLine(QString line) {
  Slide slide;
  slide.picture = TrimSpaces(Columns(line, 6, 15)).toString();
  slide.fontSize = static_cast<float>(LeadingNumber(TrimSpaces(Columns(line, 35, 4))));
  slide.bold = TrimSpaces(Columns(line, 39, 8)).compare(u"wahr", Qt::CaseInsensitive) == 0;
  line.remove(0, kCaptionColumn - 1);
  slide.caption = std::move(line);
  return slide;
}

double LeadingNumber(QStringView text) {
  qsizetype end = 0;
  const qsizetype n = text.size();
  if (end < n && (text[end] == u'+' || text[end] == u'-')) ++end;
  bool point = false;
  bool digits = false;
  for (; end < n; ++end) {
    const QChar c = text[end];
    if (c.isDigit() && c.unicode() < 128) {
      digits = true;
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  // The C locale reads "." as the decimal point whatever the user's locale; it wants a
  // digit on both sides of the point.
  QString number = text.first(end).toString();
  const qsizetype signLength = (number.startsWith(u'+') || number.startsWith(u'-')) ? 1 : 0;
  // "+.5" becomes "+0.5" and "12." becomes "12.0". A lone sign or "." has no digits and has
  // already returned 0.
  if (number.mid(signLength).startsWith(u'.')) number.insert(signLength, u'0');
  if (number.endsWith(u'.')) number.append(u'0');
  return QLocale::c().toDouble(number);
}

}  // namespace slide
