#include <QFileInfo>
#include <exception>

#include "app/morvix_demo.h"
#include "platform/files.h"
#include "platform/shell.h"

// The information documents: morvix.pdf (1) and vokt.pdf (2) from the program folder,
// opened with the desktop's default viewer. Whatever fails here is passed over silently:
// the menu stays as it is and the program goes on.
void morvix_demo::Command3_Click(std::int16_t Index) {
  QString document;
  if (Index == 1) document = QStringLiteral("morvix.pdf");
  if (Index == 2) document = QStringLiteral("vokt.pdf");
  if (document.isEmpty()) return;

  try {
    if (!platform::FolderHasOrdinaryFile(pfad)) return;
    // A folder copied from Windows may spell the name in other letter case.
    const QString path = platform::ResolveInFolder(pfad, document);
    // A named pipe or a device would hang the viewer that opens it: it is not handed on.
    if (!platform::SpecialFileKind(path).isEmpty()) return;
    const QString name = QFileInfo(path).fileName();
    platform::OpenDocument(this, name, pfad);
  } catch (const std::exception&) {
    // Passed over: opening a document never stops the program.
  }
}
