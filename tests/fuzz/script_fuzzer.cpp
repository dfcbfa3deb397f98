// Any bytes as a demo script, read the way the show reads one: the field reader, the shared
// record loop, a slide line per record written as dmo_laden writes it into the slide table,
// and each line read back as the display reads it. Whatever the bytes, the lines have to
// keep their columns and the reading has to agree with the script's rules; when something
// does not hold, the fuzzer is stopped with a message saying what and where.
//
// The rules are checked against a reading of our own that goes line by line and byte by
// byte, without the reader's word-at-a-time search and without its record loop.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/field_reader.h"
#include "platform/windows1252.h"
#include "show/script_reader.h"
#include "show/slide_line.h"

namespace {

// Where the slide line's columns begin (0-based) and how wide fields 1 to 9 are.
constexpr std::array<int, 9> kWidths = {15, 7, 7, 4, 8, 12, 12, 3, 6};
constexpr int kCaptionStart = 79;

[[noreturn]] void Fail(const char* condition, int sourceLine, const std::string& where) {
  std::fprintf(stderr, "script_fuzzer: does not hold (script_fuzzer.cpp:%d): %s\n  %s\n",
               sourceLine, condition, where.c_str());
  std::fflush(stderr);
  std::abort();
}

#define MUST(condition, where)                             \
  do {                                                     \
    if (!(condition)) Fail(#condition, __LINE__, (where)); \
  } while (false)

std::string Quoted(QByteArrayView bytes) {
  std::string text = "\"";
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f && c != '"' && c != '\\') {
      text += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
      text += escaped;
    }
  }
  return text + "\"";
}

std::string QuotedText(const QString& text) { return Quoted(QByteArrayView(text.toUtf8())); }

std::string At(int record, int field = -1) {
  std::string where = "record " + std::to_string(record);
  if (field >= 0) where += ", field " + std::to_string(field + 1);
  return where;
}

// Windows-1252 byte by byte, each byte decoded on its own by Qt: the reader's decoding
// takes its table from one decode of all 256 bytes and widens ASCII eight bytes at a time.
const std::array<char16_t, 256>& ByteTable() {
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> units{};
    for (int b = 0; b < 256; ++b) {
      QStringDecoder decoder("windows-1252", QStringDecoder::Flag::Stateless);
      const QString one = decoder.decode(QByteArray(1, static_cast<char>(b)));
      units[b] = one.size() == 1 ? one[0].unicode() : char16_t(0xFFFD);
    }
    return units;
  }();
  return table;
}

QString DecodeByteByByte(QByteArrayView bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char c : bytes) text.append(QChar(ByteTable()[static_cast<unsigned char>(c)]));
  return text;
}

// ---- The script's rules, read line by line ---------------------------------------------

struct Field {
  QByteArray bytes;
  int line;
};

struct Reading {
  std::vector<Field> fields;
  int lastLine = 1;  // the number of the file's last line
  // The file ends in a comma, blanks aside: the end-of-file test between records finds the
  // end there, while within a record the comma still gives an empty last field.
  bool commaAtEnd = false;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

Reading ReadByTheRules(QByteArrayView input) {
  // The lines first: CR LF, a lone CR and a lone LF each end one. A file ending in a line
  // end has an empty last line after it.
  std::vector<QByteArrayView> lines;
  qsizetype begin = 0;
  for (qsizetype i = 0; i < input.size();) {
    if (input[i] == '\r' || input[i] == '\n') {
      lines.push_back(input.sliced(begin, i - begin));
      i += (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n') ? 2 : 1;
      begin = i;
    } else {
      ++i;
    }
  }
  lines.push_back(input.sliced(begin));

  Reading reading;
  reading.lastLine = static_cast<int>(lines.size());
  bool promised = false;  // a comma ended the last field
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const QByteArrayView line = lines[l];
    const int number = static_cast<int>(l) + 1;
    qsizetype p = 0;
    for (;;) {
      while (p < line.size() && IsBlank(line[p])) ++p;
      if (p == line.size()) {
        // Nothing more on this line: the field a comma promised is empty, unless the file
        // ends here; a blank line (or the blank rest after a line's last field) gives nothing.
        if (promised && l + 1 == lines.size()) {
          reading.commaAtEnd = true;
        } else if (promised) {
          reading.fields.push_back({QByteArray(), number});
        }
        promised = false;
        break;
      }
      QByteArray text;
      if (line[p] == '"') {
        ++p;
        const qsizetype start = p;
        while (p < line.size() && line[p] != '"') ++p;
        text = line.sliced(start, p - start).toByteArray();
        while (p < line.size() && line[p] != ',') ++p;  // after the closing quote: skipped
      } else {
        const qsizetype start = p;
        while (p < line.size() && line[p] != ',') ++p;
        text = line.sliced(start, p - start).toByteArray();
      }
      reading.fields.push_back({text, number});
      if (p == line.size()) {
        promised = false;
        break;
      }
      ++p;  // the comma
      promised = true;
    }
  }
  return reading;
}

// ---- The slide line --------------------------------------------------------------------

QString Spaces(qsizetype n) { return QString(n, QChar(u' ')); }

QString TrimmedSpaces(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin] == u' ') ++begin;
  while (end > begin && text[end - 1] == u' ') --end;
  return text.sliced(begin, end - begin);
}

// The size column's number: [sign] digits with at most one point, at least one digit;
// anything else gives 0. The process runs in the C locale, so strtod reads "." as the point.
float ExpectedFontSize(const QString& column) {
  const QString text = TrimmedSpaces(column);
  std::string number;
  qsizetype i = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) number += char(text[i++].unicode());
  bool point = false;
  bool digit = false;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c >= u'0' && c <= u'9') {
      digit = true;
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      break;
    }
    number += static_cast<char>(c);
  }
  if (!digit) return 0;
  return static_cast<float>(std::strtod(number.c_str(), nullptr));
}

void CheckSlide(int record, const slide::Record& fields) {
  const std::string where = At(record);

  // Written as dmo_laden writes it: into exactly the room LineLength asks for, so that a
  // write past it is caught by the address sanitizer.
  const qsizetype length = slide::LineLength(fields);
  MUST(length == kCaptionStart + fields[9].size(), where);
  MUST(length >= kCaptionStart, where);
  const std::unique_ptr<QChar[]> room(new QChar[length]);
  slide::WriteLine(record, fields, room.get());
  const QString line(room.get(), length);
  MUST(slide::BuildLine(record, fields) == line, where);

  // Kept packed as the slide table keeps it, in exactly the room asked for, and made into
  // the same line again, whole or cut.
  const qsizetype packedLength = slide::PackedLength(fields);
  const std::unique_ptr<char[]> packed(new char[packedLength]);
  slide::WritePacked(record, fields, packed.get());
  const QByteArrayView kept(packed.get(), packedLength);
  MUST(slide::UnpackLine(kept, length) == line, where + ": unpacked");
  MUST(slide::UnpackLine(kept, kCaptionStart) == line.first(kCaptionStart), where + ": cut");

  const int n = record % 1000;
  const QString digits = QString::number(n).rightJustified(3, u'0');
  MUST(line.first(3) == digits, where + ": number " + QuotedText(line.first(3)));
  MUST(line.sliced(3, 2) == Spaces(2), where);

  // Fields 1 to 9 each in its columns: its first bytes decoded, filled up with spaces.
  qsizetype column = 5;
  for (int i = 0; i < 9; ++i) {
    const qsizetype kept = std::min<qsizetype>(fields[i].size(), kWidths[i]);
    const QString expected = DecodeByteByByte(fields[i].first(kept)) + Spaces(kWidths[i] - kept);
    MUST(line.sliced(column, kWidths[i]) == expected,
         At(record, i) + ": " + QuotedText(line.sliced(column, kWidths[i])) + " for " +
             Quoted(fields[i]));
    column += kWidths[i];
  }
  MUST(column == kCaptionStart, where);

  const QString caption = platform::windows1252::Decode(fields[9]);
  MUST(caption == DecodeByteByByte(fields[9]), At(record, 9) + ": " + Quoted(fields[9]));
  MUST(line.sliced(kCaptionStart) == caption, At(record, 9));

  // Read back as the display reads it.
  const slide::Slide slide = slide::ParseLine(line);
  MUST(slide.picture.size() <= 15, where + ": picture " + QuotedText(slide.picture));
  MUST(slide.picture == TrimmedSpaces(DecodeByteByByte(
                            fields[0].first(std::min<qsizetype>(fields[0].size(), 15)))),
       where + ": picture " + QuotedText(slide.picture) + " for " + Quoted(fields[0]));
  MUST(slide.caption == caption, where + ": caption " + QuotedText(slide.caption));
  MUST(std::isfinite(slide.fontSize), where);
  MUST(slide.fontSize >= -999 && slide.fontSize <= 9999, where);  // at most four characters
  const float fontSize = ExpectedFontSize(line.sliced(34, 4));
  MUST(slide.fontSize == fontSize, where + ": size " + std::to_string(slide.fontSize) + " for " +
                                       Quoted(fields[3]) + ", expected " +
                                       std::to_string(fontSize));
  const bool bold = TrimmedSpaces(line.sliced(38, 8)).compare(u"wahr", Qt::CaseInsensitive) == 0;
  MUST(slide.bold == bold, where + ": bold for " + Quoted(fields[4]));
}

// ---- The reading -----------------------------------------------------------------------

// The show's path: the record loop, a slide line per record.
void CheckRecords(const QByteArray& bytes, const Reading& rules) {
  // A comma that ends the file gives the empty last field of a record begun, and nothing
  // between records.
  std::vector<Field> expected = rules.fields;
  if (rules.commaAtEnd && expected.size() % slide::kFieldsPerRecord != 0) {
    expected.push_back({QByteArray(), rules.lastLine});
  }
  platform::FieldReader reader(bytes);
  int records = 0;
  int lastLine = 1;
  const script::Ending ending = script::ReadRecords(
      reader, [&](int record, const slide::Record& fields, const script::FieldLines& lines) {
        MUST(record == records + 1, At(record) + " after " + std::to_string(records));
        records = record;
        for (int i = 0; i < slide::kFieldsPerRecord; ++i) {
          const std::size_t k = std::size_t(record - 1) * slide::kFieldsPerRecord + i;
          MUST(k < expected.size(), At(record, i) + ": a field the rules do not give");
          MUST(fields[i] == expected[k].bytes, At(record, i) + ": " + Quoted(fields[i]) +
                                                   ", by the rules " + Quoted(expected[k].bytes));
          MUST(lines[i] == expected[k].line, At(record, i) + ": line " + std::to_string(lines[i]) +
                                                 ", by the rules " +
                                                 std::to_string(expected[k].line));
          MUST(lines[i] >= lastLine, At(record, i) + ": line " + std::to_string(lines[i]) +
                                         " after line " + std::to_string(lastLine));
          lastLine = lines[i];
        }
        MUST(reader.FieldLine() == lines[9], At(record));
        MUST(reader.Line() >= lines[9], At(record));
        CheckSlide(record, fields);
      });

  // The ending agrees with what was read: whole records, then the fields of the one cut off.
  const std::size_t total = expected.size();
  const std::string where = std::to_string(total) + " fields by the rules, " +
                            std::to_string(ending.records) + " records, " +
                            std::to_string(ending.fieldsRead) + " fields cut off at line " +
                            std::to_string(ending.line);
  MUST(ending.records == records, where);
  MUST(std::size_t(ending.records) == total / slide::kFieldsPerRecord, where);
  const bool wholeRecords = total % slide::kFieldsPerRecord == 0;
  MUST(ending.cutOff == !wholeRecords, where);
  MUST(ending.fieldsRead == (ending.cutOff ? int(total % slide::kFieldsPerRecord) : 0), where);
  MUST(!ending.cutOff || (ending.fieldsRead >= 1 && ending.fieldsRead < 10), where);
  MUST(ending.line == reader.Line(), where);
  MUST(ending.line == rules.lastLine, where + ", the file has " + std::to_string(rules.lastLine));
  MUST(ending.line >= lastLine, where);
  if (ending.cutOff) {
    // The record cut off is named by the line of its first field and of its last.
    const int firstCutOff = expected[std::size_t(ending.records) * 10].line;
    MUST(ending.firstLine == firstCutOff, where + ", begins on " + std::to_string(firstCutOff));
    MUST(ending.lastLine == expected.back().line, where);
    MUST(ending.line >= firstCutOff, where);
  }
  QByteArrayView field;
  MUST(!reader.Read(&field), where + ": a field after the end");
  MUST(reader.AtEnd(), where);
  MUST(reader.Line() == rules.lastLine, where);
}

// Field by field, with the end tested before every field rather than between records: the
// same fields on the same lines, and the reader's lines never go back.
void CheckFields(const QByteArray& bytes, const Reading& rules) {
  platform::FieldReader reader(bytes);
  std::size_t k = 0;
  int line = reader.Line();
  int fieldLine = reader.FieldLine();
  MUST(line == 1 && fieldLine == 1, "start");
  QByteArrayView field;
  for (;;) {
    const bool atEnd = reader.AtEnd();
    MUST(reader.Line() >= line, "field " + std::to_string(k + 1) + ": AtEnd went back");
    line = reader.Line();
    if (atEnd) break;
    const std::string where = "field " + std::to_string(k + 1);
    MUST(reader.Read(&field), where + ": none after AtEnd said more");
    MUST(k < rules.fields.size(), where + ": a field the rules do not give");
    MUST(field == rules.fields[k].bytes,
         where + ": " + Quoted(field) + ", by the rules " + Quoted(rules.fields[k].bytes));
    MUST(reader.FieldLine() == rules.fields[k].line, where);
    MUST(reader.FieldLine() >= fieldLine, where + ": FieldLine went back");
    MUST(reader.Line() >= line, where + ": Line went back");
    MUST(reader.FieldLine() <= reader.Line(), where);
    fieldLine = reader.FieldLine();
    line = reader.Line();
    ++k;
  }
  MUST(k == rules.fields.size(),
       std::to_string(k) + " fields, by the rules " + std::to_string(rules.fields.size()));
  MUST(reader.Line() == rules.lastLine, "last line");
  MUST(!reader.Read(&field), "a field after the end");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Without Qt's Windows-1252 codec both decodings would give U+FFFD alike and agree.
  MUST(ByteTable()[0x80] == u'\u20ac' && ByteTable()[0xe4] == u'\u00e4',
       "Qt decodes no Windows-1252 here");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy, so that the reader owns its bytes as when it reads a file.
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const Reading rules = ReadByTheRules(bytes);
  CheckRecords(bytes, rules);
  CheckFields(bytes, rules);
  return 0;
}
