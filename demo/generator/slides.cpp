/*
 * Builds the show as an ordered list of slides, one per picture, in the order the player shows
 * them. Each entry holds the picture file name, the caption's font size and bold flag, the caption
 * text, the layout compose() uses to write the record, and a function that renders the picture.
 * Numbers in the captions come from the experiment's samples, fit, derived values and simulation,
 * and from the product and publisher constants. The render functions capture the experiment by
 * reference, so it has to outlive the returned list until every picture is drawn.
 */
#include "slides.h"

#include "../../assets/publisher.h"
#include "plots.h"
#include "product.h"
#include "screens.h"

namespace slides {

QVector<Slide> show(const experiment::Experiment& e) {
  // Does the same as pub() in the screens code: it reads a zero-terminated UTF-16 publisher
  // constant into a QString.
  const auto pub = [](const char16_t* v) { return QString::fromUtf16(v); };
  const auto& prices = product::prices();
  const auto& req = product::requirements();
  const experiment::Derived& d = e.derived;

  QVector<Slide> s;
  s.append({QStringLiteral("titel.jpg"), 16, true,
            QStringLiteral(
                "Morvix %1 \u2013 Messdaten auswerten, Kurven anpassen und Systeme simulieren")
                .arg(product::kVersion),
            Layout::Spread, [&e] { return screens::title(e); }});
  s.append({QStringLiteral("oberflaeche.jpg"), 12, false,
            QStringLiteral(
                "Öffnen Sie ein Projekt: links der Projektbaum, rechts die Tabellen und Diagramme "
                "Ihrer Messreihen. Über die Symbolleisten erreichen Sie alles mit einem Klick."),
            Layout::OneLine, [&e] { return screens::overview(e); }});
  s.append({QStringLiteral("menues.jpg"), 12, false,
            QStringLiteral(
                "Klar gegliederte Menüs führen zu allen Funktionen \u2013 hier die Regression im "
                "Menü \u201EAuswertung\u201C."),
            Layout::OneLine, [&e] { return screens::menus(e); }});
  s.append({QStringLiteral("import.jpg"), 10.5, false,
            QStringLiteral(
                "Der Import-Assistent liest ASCII-, CSV- und Excel-Dateien, erkennt Trennzeichen, "
                "Dezimalkomma und Spaltenköpfe und zeigt sofort eine Vorschau."),
            Layout::Spread, [&e] { return screens::importWizard(e); }});
  // The caption states the actual number of samples in the experiment.
  s.append({QStringLiteral("tabelle.jpg"), 12, false,
            QStringLiteral(
                "Die Datentabelle mit allen %1 Messwerten des Federpendels. Ändern, sortieren, "
                "filtern oder Spalten per Formel berechnen \u2013 wie gewohnt.")
                .arg(e.samples.size()),
            Layout::OneLine, [&e] { return screens::dataTable(e); }});
  s.append({QStringLiteral("diagramm.jpg"), 14, true,
            QStringLiteral(
                "Ein Klick, und die Messreihe wird zum Diagramm mit Achsen, Gitter und Legende."),
            Layout::OneLine, [&e] { return screens::diagram(e); }, true});
  // The iteration count in the caption comes from the experiment's fit result.
  s.append(
      {QStringLiteral("anpassung.bmp"), 10.5, false,
       QStringLiteral(
           "Die Kurvenanpassung: Modell wählen, Startwerte schätzen lassen, Parameter festhalten "
           "oder freigeben. Der Levenberg-Marquardt-Algorithmus findet die Lösung in %1 "
           "Iterationen.")
           .arg(e.fit.iterations),
       Layout::OneLine, [&e] { return screens::fitDialog(e); }});
  s.append({QStringLiteral("beispiel.jpg"), 12, false,
            QStringLiteral(
                "Beispiel Federpendel: Eine Masse schwingt an einer Feder, ein Laser misst den Weg "
                "%1 Sekunden lang mit %2 Hz. Die angepasste Kurve trifft die Messung genau.")
                .arg(product::num(experiment::Experiment::kDuration, 0),
                     product::num(experiment::Experiment::kSampleRate, 0)),
            Layout::Spread, [&e] { return screens::example(e); }});
  s.append(
      {QStringLiteral("ergebnis.jpg"), 10, false,
       QStringLiteral(
           "Das Ergebnis: Amplitude, Abklingkonstante und Kreisfrequenz mit Standardfehlern, dazu "
           "abgeleitete Größen wie die Eigenfrequenz von %1 Hz, der Dämpfungsgrad %2 und die "
           "schwingende Masse von %3 g.")
           .arg(product::num(d.f0, 3), product::num(d.dampingRatio, 4),
                product::num(d.mass * 1000.0, 1)),
       Layout::OneLine, [&e] { return screens::results(e); }});
  s.append(
      {QStringLiteral("residuen.jpg"), 10.5, false,
       QStringLiteral(
           "Die Residuen streuen zufällig um null und sind normalverteilt: %1 % liegen innerhalb "
           "von zwei Standardabweichungen. Das Modell passt.")
           .arg(product::num(plots::withinTwoSigma(e), 1)),
       Layout::OneLine, [&e] { return screens::residuals(e); }});
  s.append({QStringLiteral("simulation.jpg"), 12, false,
            QStringLiteral(
                "Das Simulationsmodul rechnet mit den ermittelten Parametern weiter: freie und "
                "erzwungene Schwingung, Frequenzgang und Resonanz bei %1 Hz.")
                .arg(product::num(e.sim.resonancePeakF, 2)),
            Layout::OneLine, [&e] { return screens::simulation(e); }});
  s.append({QStringLiteral("bericht.jpg"), 12, false,
            QStringLiteral("Per Knopfdruck entsteht ein druckfertiger Prüfbericht \u2013 mit "
                           "Tabellen, Diagrammen und Ihrem Firmenlogo."),
            Layout::Spread, [&e] { return screens::report(e); }});
  // Reshapes the requirement minimums for the caption. For the processor, the first word is
  // replaced by "Pentium ab"; for the disk, only the first two words are kept. In the graphics
  // entry, ", " becomes " mit ". That entry is copied first because replace() changes its string
  // in place and req is const.
  s.append(
      {QStringLiteral("system.jpg"), 10, false,
       QStringLiteral("Voraussetzungen: %1, %2, %3 Arbeitsspeicher, %4 freier Festplattenspeicher, "
                      "Grafik ab %5 und ein %6-Laufwerk.")
           .arg(req[0].minimum,
                QStringLiteral("Pentium ab ") + req[1].minimum.section(QLatin1Char(' '), 1),
                req[2].minimum, req[3].minimum.section(QLatin1Char(' '), 0, 1),
                QString(req[4].minimum).replace(QStringLiteral(", "), QStringLiteral(" mit ")),
                req[5].minimum),
       Layout::OneLine, [] { return screens::requirements(); }});
  // The caption uses the first and third price rows, each in DM and in euro.
  s.append({QStringLiteral("preise.jpg"), 14, false,
            QStringLiteral(
                "Einzelplatzlizenz %1 (%2), Hochschulversion %3 (%4) \u2013 alle Preise inklusive "
                "Mehrwertsteuer.")
                .arg(product::dmText(prices[0].dm), product::euroText(prices[0].dm),
                     product::dmText(prices[2].dm), product::euroText(prices[2].dm)),
            Layout::OneLine, [] { return screens::prices(); }});
  // The ordering caption lists the publisher's company, address, phone, e-mail and web address in
  // one line.
  s.append({QStringLiteral("bestellen.jpg"), 12, true,
            QStringLiteral("So bestellen Sie: %1, %2, %3, %4, %5, %6")
                .arg(pub(publisher::kCompany), pub(publisher::kStreet), pub(publisher::kTown),
                     pub(publisher::kPhone), pub(publisher::kEmail), pub(publisher::kWeb)),
            Layout::Spread, [] { return screens::ordering(); }});
  s.append({QStringLiteral("ende.jpg"), 16, true,
            QStringLiteral("Vielen Dank für Ihr Interesse! Die Demo-Version gibt es unter %1")
                .arg(pub(publisher::kWeb2)),
            Layout::OneLine, [] { return screens::closing(); }});
  return s;
}

}  // namespace slides
