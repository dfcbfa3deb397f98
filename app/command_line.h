#pragma once

#include <QString>
#include <QStringList>

#include "show/checker.h"

// The program's command line. Without an option the program plays the demo of its own
// folder, as it always has.
namespace command_line {

enum class Action { Play, Check, Help, Version, UsageError };

// How long an unattended show waits in the menu without input, by default and at most.
inline constexpr int kDefaultIdleSeconds = 60;
inline constexpr int kMaxIdleSeconds = 86400;

struct Request {
  Action action = Action::Play;
  QString folder;  // --ordner's folder, or --pruefen's; empty: the program folder
  QString error;   // what is wrong with a usage error, in German
  // --endlos: the unattended show for a stand; --ruhezeit: the seconds without input after
  // which it comes back from the menu.
  bool endlos = false;
  int ruhezeit = kDefaultIdleSeconds;
  // --vorschau ORDNER: the publisher's preview of ORDNER (then in `folder`); --folie: the
  // slide it opens at.
  bool vorschau = false;
  int folie = 1;
};

// Reads the arguments after the program's name.
Request Parse(const QStringList& arguments);

QString Usage();
QString Version();

// A finding as editors and terminals understand it:
// "morvix.dmo:12: Datensatz 3, Feld 4: Fehler: ..." or "daten/bild.jpg: Warnung: ...".
QString FormatFinding(const checker::Finding& finding);
// The last line of a check: slides, running time, errors and warnings.
QString FormatSummary(const checker::Report& report);

}  // namespace command_line
