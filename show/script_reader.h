#pragma once

#include <QString>
#include <array>

#include "platform/field_reader.h"
#include "show/slide_line.h"

// Reading a demo script's records: the one reader that the show and the checker share.
namespace script {

// How reading the records ended.
struct Ending {
  bool cutOff = false;  // the file ended inside a record
  int records = 0;      // complete records read
  int fieldsRead = 0;   // fields of the record that was cut off
  int line = 0;         // the line the reader stood on at the end
  // Of the record that was cut off: the line it begins on, and the line of its last field.
  int firstLine = 0;
  int lastLine = 0;
};

// "Zeile 2", or "Zeilen 2–3" for a record that runs over more than one line.
inline QString LinesOf(const Ending& ending) {
  if (ending.lastLine <= ending.firstLine) return QStringLiteral("Zeile %1").arg(ending.firstLine);
  return QStringLiteral("Zeilen %1–%2").arg(ending.firstLine).arg(ending.lastLine);
}

// The line on which each field of a record begins.
using FieldLines = std::array<int, slide::kFieldsPerRecord>;

// Reads records of ten fields one after another up to the end of the file, testing for
// the end only between records. `take(number, fields, lines)` gets each complete record,
// numbered from 1.
template <class Take>
Ending ReadRecords(platform::FieldReader& reader, Take&& take) {
  Ending ending;
  slide::Record fields;
  FieldLines lines;
  while (!reader.AtEnd()) {
    const int start = reader.Line();
    for (int i = 0; i < slide::kFieldsPerRecord; ++i) {
      if (!reader.Read(&fields[i])) {
        // Past the end-of-file test a record has at least its first field.
        ending.cutOff = true;
        ending.fieldsRead = i;
        ending.line = reader.Line();
        ending.firstLine = i == 0 ? start : lines[0];
        ending.lastLine = i == 0 ? start : lines[i - 1];
        return ending;
      }
      lines[i] = reader.FieldLine();
    }
    ++ending.records;
    take(ending.records, fields, lines);
  }
  ending.line = reader.Line();
  return ending;
}

}  // namespace script
