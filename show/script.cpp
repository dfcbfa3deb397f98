#include "app/morvix_demo.h"
#include "platform/failure.h"
#include "platform/field_reader.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "show/script_reader.h"
#include "show/slide_line.h"

using platform::RuntimeFailure;

// Appends one slide line per record of the demo script `datei` (a file in the program
// folder) to the slide table. The table is not emptied first.
void morvix_demo::dmo_laden(const QString& datei) {
  const QString path = platform::ResolveInFolder(platform::ProgramFolder(), datei);
  QString error;
  std::optional<platform::FieldReader> reader = platform::FieldReader::Open(path, &error);
  if (!reader) {
    throw RuntimeFailure(QStringLiteral("Das Demo-Skript kann nicht geladen werden.\n") + error);
  }

  const script::Ending ending = script::ReadRecords(
      *reader, [this](int record, const slide::Record& fields, const script::FieldLines&) {
        slide::WriteLine(record, fields, List2->AppendItem(slide::LineLength(fields)));
      });
  if (ending.cutOff) {
    throw RuntimeFailure(
        QStringLiteral("Das Demo-Skript \"%1\" endet mitten im Datensatz %2 (Zeile %3): "
                       "nach Feld %4 fehlen %5 der 10 Felder.")
            .arg(platform::Escaped(path))
            .arg(ending.records + 1)
            .arg(ending.line)
            .arg(ending.fieldsRead)
            .arg(slide::kFieldsPerRecord - ending.fieldsRead));
  }
}
