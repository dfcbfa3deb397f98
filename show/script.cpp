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
  const QString folder = platform::ProgramFolder();
  const QString path = platform::ResolveInFolder(folder, datei);
  const QString failure = QStringLiteral("Das Demo-Skript kann nicht geladen werden.\n");
  // A link that leads out of the program folder is refused, as a picture's is.
  if (!platform::IsInsideFolder(folder, path)) {
    const QString target = platform::LinkTargetOutside(folder, path);
    throw RuntimeFailure(
        failure +
        (target.isEmpty()
             ? QStringLiteral("Die Datei \"%1\" liegt nicht im Programmordner \"%2\".")
                   .arg(platform::Escaped(path), platform::Escaped(folder))
             : QStringLiteral("Die Datei \"%1\" ist ein Verweis auf \"%2\", und das liegt "
                              "außerhalb des Programmordners \"%3\".")
                   .arg(platform::Escaped(path), platform::Escaped(target),
                        platform::Escaped(folder))));
  }
  QString error;
  std::optional<platform::FieldReader> reader = platform::FieldReader::Open(path, &error);
  if (!reader) throw RuntimeFailure(failure + error);

  const script::Ending ending = script::ReadRecords(
      *reader, [this](int record, const slide::Record& fields, const script::FieldLines&) {
        slide::WritePacked(record, fields,
                           List2->AppendPacked(slide::PackedLength(fields), slide::UnpackLine));
      });
  if (ending.cutOff) {
    throw RuntimeFailure(
        QStringLiteral("Das Demo-Skript \"%1\" endet mitten im Datensatz %2 (%3): nach Feld %4 "
                       "fehlen %5 der 10 Felder.")
            .arg(platform::Escaped(path))
            .arg(ending.records + 1)
            .arg(script::LinesOf(ending))
            .arg(ending.fieldsRead)
            .arg(slide::kFieldsPerRecord - ending.fieldsRead));
  }
}
