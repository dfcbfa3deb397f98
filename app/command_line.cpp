/*
 * Turns the program's arguments into one Request and formats the checker's results as text lines.
 * Parse reads the arguments once and lets at most one option choose the action. It collects
 * --endlos, --ruhezeit, --vorschau and --folie in locals, then checks how they combine only after
 * the loop and copies them into the request. Every rejection returns a request with action
 * UsageError, an empty folder and a German message. FormatFinding builds a "file:line: place:
 * severity: text" line, and FormatSummary builds the closing count line.
 */
#include "app/command_line.h"

#include "platform/terminal.h"

namespace command_line {

Request Parse(const QStringList& arguments) {
  Request request;
  // Replaces the whole request, so an action or folder taken from earlier arguments never reaches
  // a usage-error result.
  const auto usageError = [&](const QString& error) {
    request = Request{Action::UsageError, QString(), error};
    return request;
  };
  bool actionGiven = false;
  bool endlos = false;
  bool idleGiven = false;
  int idleSeconds = kDefaultIdleSeconds;
  bool vorschau = false;
  bool slideGiven = false;
  int slide = 1;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    // A next argument counts as a value only if it does not start with '-': "--pruefen --help"
    // checks the program folder with no value, then fails because it names two actions.
    const bool hasValue = i + 1 < arguments.size() && !arguments[i + 1].startsWith(u'-');
    Action action;
    if (argument == u"--help" || argument == u"-h") {
      action = Action::Help;
    } else if (argument == u"--version") {
      action = Action::Version;
    } else if (argument == u"--pruefen" || argument == u"--check") {
      action = Action::Check;
      // The folder is optional here; without one, request.folder stays empty and the program
      // folder is meant.
      if (hasValue) request.folder = arguments[++i];
    } else if (argument == u"--ordner") {
      if (!hasValue) return usageError(QStringLiteral("--ordner braucht einen Ordner."));
      action = Action::Play;
      request.folder = arguments[++i];
    } else if (argument == u"--vorschau") {
      if (!hasValue) return usageError(QStringLiteral("--vorschau braucht einen Ordner."));
      action = Action::Play;
      vorschau = true;
      request.folder = arguments[++i];
    } else if (argument == u"--folie") {
      // Unlike --ordner, any next argument is taken, so "--folie -3" fails in the number check
      // rather than as a missing value.
      if (i + 1 >= arguments.size()) {
        return usageError(QStringLiteral("--folie braucht die Nummer einer Folie."));
      }
      const QString value = arguments[++i];
      bool number = false;
      // toInt clears number for text such as "2a"; that, 0 and negatives are all refused.
      slide = value.toInt(&number);
      if (!number || slide < 1) {
        return usageError(
            QStringLiteral("--folie braucht die Nummer einer Folie ab 1, nicht \"%1\".")
                .arg(value));
      }
      slideGiven = true;
      // continue skips the action bookkeeping below: --folie, --endlos and --ruhezeit modify an
      // action instead of choosing one, so they may stand beside one.
      continue;
    } else if (argument == u"--endlos") {
      endlos = true;
      continue;
    } else if (argument == u"--ruhezeit") {
      if (i + 1 >= arguments.size()) {
        return usageError(QStringLiteral("--ruhezeit braucht eine Zahl von Sekunden."));
      }
      // The value may look like an option ("-5"): it is taken and judged all the same.
      const QString value = arguments[++i];
      bool number = false;
      idleSeconds = value.toInt(&number);
      // Accepts 1 to kMaxIdleSeconds inclusive: 90 passes, while 0 and 86401 fail.
      if (!number || idleSeconds < 1 || idleSeconds > kMaxIdleSeconds) {
        return usageError(QStringLiteral("--ruhezeit braucht eine ganze Zahl von Sekunden "
                                         "von 1 bis %1, nicht \"%2\".")
                              .arg(kMaxIdleSeconds)
                              .arg(value));
      }
      idleGiven = true;
      continue;
    } else if (argument.startsWith(u'-')) {
      return usageError(QStringLiteral("Unbekannte Option \"%1\".").arg(argument));
    } else {
      return usageError(QStringLiteral("Unerwartetes Argument \"%1\".").arg(argument));
    }
    // Reached only by options that choose an action; a second one is refused, even the same option
    // given twice.
    if (actionGiven) return usageError(QStringLiteral("Bitte nur eine Option auf einmal."));
    actionGiven = true;
    request.action = action;
  }
  // The combination rules run after every argument is read, so order does not matter: "--ruhezeit
  // 30 --endlos" is accepted like "--endlos --ruhezeit 30".
  if (idleGiven && !endlos) {
    return usageError(QStringLiteral("--ruhezeit gilt nur zusammen mit --endlos."));
  }
  // With no action option, request.action keeps its default Play, so a bare "--endlos" plays the
  // program folder.
  if (endlos && request.action != Action::Play) {
    return usageError(QStringLiteral("--endlos gilt nur für die Vorführung."));
  }
  if (slideGiven && !vorschau) {
    return usageError(QStringLiteral("--folie gilt nur zusammen mit --vorschau."));
  }
  // Needed because --vorschau sets Play and therefore passes the --endlos check above.
  if (vorschau && endlos) {
    return usageError(QStringLiteral("--endlos und --vorschau gehen nicht zusammen."));
  }
  // The modifiers reach the request only on success; a usage error leaves them at the Request
  // defaults.
  request.endlos = endlos;
  request.ruhezeit = idleSeconds;
  request.vorschau = vorschau;
  request.folie = slide;
  return request;
}

QString Usage() {
  return QStringLiteral(
      "Aufruf: morvix-demo [OPTION]\n"
      "Spielt die Morvix-Demo ab: das Demo-Skript morvix.dmo, die Dokumente morvix.pdf und\n"
      "vokt.pdf und die Bilder in daten/ liegen im Programmordner, dem Ordner des Programms.\n"
      "\n"
      "  --ordner ORDNER     die Demo aus ORDNER spielen statt aus dem Programmordner\n"
      "  --pruefen [ORDNER]  den Demo-Ordner prüfen (ohne ORDNER den Programmordner), ohne\n"
      "                      Fenster und ohne Bildschirm; auch --check\n"
      "  --endlos            unbeaufsichtigt für einen Messestand: die Vorführung startet\n"
      "                      sofort bildschirmfüllend und beginnt nach der letzten Folie\n"
      "                      von vorn; \"Ende\" beendet das Programm\n"
      "  --ruhezeit SEKUNDEN nur mit --endlos: nach so vielen Sekunden ohne Eingabe im Menü\n"
      "                      oder im Info-Fenster beginnt die Vorführung wieder (Vorgabe 60)\n"
      "  --vorschau ORDNER   Vorschau für Autoren: zeigt die Demo aus ORDNER und liest sie\n"
      "                      bei jedem Speichern neu, an derselben Folie; das Fenster\n"
      "                      \"Prüfbericht\" daneben listet, was die Prüfung findet\n"
      "  --folie N           nur mit --vorschau: bei Folie N beginnen (Vorgabe 1)\n"
      "  --version           Programmname und Version zeigen\n"
      "  --help              diesen Text zeigen\n"
      "\n"
      "Rückgabewert: 0 in Ordnung, 1 Fehler (beim Prüfen: Fehler gefunden), 2 falscher Aufruf.\n");
}

QString Version() { return QStringLiteral("Morvix-Demo 3.00\n"); }

QString FormatFinding(const checker::Finding& finding) {
  QString place = finding.file;
  if (finding.line > 0) place += u':' + QString::number(finding.line);
  place += QStringLiteral(": ");
  if (finding.record > 0) place += QStringLiteral("Datensatz %1").arg(finding.record);
  if (finding.field > 0) {
    place += (finding.record > 0 ? QStringLiteral(", ") : QString()) +
             QStringLiteral("Feld %1").arg(finding.field);
  }
  if (finding.record > 0 || finding.field > 0) place += QStringLiteral(": ");
  const QString severity = finding.severity == checker::Severity::Error
                               ? QStringLiteral("Fehler: ")
                               : QStringLiteral("Warnung: ");
  // One finding a line: control characters in names and fields are written out.
  return platform::Escaped(place + severity + finding.text);
}

// Only slides and warnings change between singular and plural, because "Fehler" is the same in
// both. For 1 slide, 12 minutes, 0 errors and 2 warnings the result is "1 Folie, Laufzeit ca. 12
// Minuten; 0 Fehler, 2 Warnungen.".
QString FormatSummary(const checker::Report& report) {
  const int errors = report.Count(checker::Severity::Error);
  const int warnings = report.Count(checker::Severity::Warning);
  return QStringLiteral("%1 %2, Laufzeit ca. %3 Minuten; %4 Fehler, %5 %6.")
      .arg(report.slides)
      .arg(report.slides == 1 ? QStringLiteral("Folie") : QStringLiteral("Folien"))
      .arg(report.minutes)
      .arg(errors)
      .arg(warnings)
      .arg(warnings == 1 ? QStringLiteral("Warnung") : QStringLiteral("Warnungen"));
}

}  // namespace command_line
