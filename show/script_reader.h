#pragma once

#include <array>

#include "platform/field_reader.h"
#include "show/slide_line.h"

// Reading a demo script's records: the one reader that the show and the checker share.
namespace script {

// How reading the records ended.
struct Ending {
  bool cutOff = false;  // the file ended inside a record
  int records = 0;      // complete records read
  int fieldsRead = 0;   // fields of the record that was cut off; 0: only spaces were left
  int line = 0;         // the line the reader stood on at the end
};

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
        ending.cutOff = true;
        ending.fieldsRead = i;
        // Without a field the record began with a line of spaces: that line is the place.
        ending.line = i == 0 ? start : reader.Line();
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
