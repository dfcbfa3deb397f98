// The first page of the generated test report, drawn at any size: small in the print
// preview slide, full size in the product leaflet.

#include <QPainter>

#include "artwork.h"
#include "chart.h"
#include "plots.h"
#include "product.h"
#include "retro.h"
#include "screens.h"

namespace screens {

// Lays the page out in millimetres of an A4 sheet scaled to the given width, with fixed positions
// down to the footer at 282 mm. save() and restore() bracket all pen, font and hint changes, so
// the caller's painter state comes back unchanged.
void reportPage(QPainter& p, const QRectF& page, const experiment::Experiment& e) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  // A page 315 units wide gives s = 1.5. Then mm(20, 12, 120, 7) becomes a 180 by 10.5 rectangle
  // at page.left() + 30 and page.top() + 18.
  const double s = page.width() / 210.0;  // device units per millimetre
  auto mm = [&](double x, double y, double w, double h) {
    return QRectF(page.left() + x * s, page.top() + y * s, w * s, h * s);
  };
  // Font sizes are given in millimetres and multiplied by s, so text scales with the page like
  // everything else.
  auto font = [&](double sizeMm, bool bold = false) { return retro::smoothFont(sizeMm * s, bold); };
  const QColor ink(0, 0, 0);
  const QColor accent(0, 40, 120);

  // Letterhead of the laboratory that uses the program.
  p.setPen(accent);
  p.setFont(font(4.2, true));
  p.drawText(mm(20, 12, 120, 7), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Prüflabor Schwingungstechnik"));
  p.setFont(font(2.8));
  p.setPen(ink);
  p.drawText(mm(20, 19, 120, 5), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Labor 3 - Dynamische Werkstoff- und Bauteilprüfung"));
  artwork::productMark(p, mm(178, 11, 12, 12));
  p.setFont(font(2.2));
  p.drawText(mm(140, 24, 50, 4), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("erstellt mit Morvix 2.1"));
  p.setPen(QPen(accent, 0.5 * s));
  // A 0.5 mm accent rule across the text column, from 20 mm to 190 mm, at 29 mm from the top.
  p.drawLine(QPointF(page.left() + 20 * s, page.top() + 29 * s),
             QPointF(page.left() + 190 * s, page.top() + 29 * s));

  p.setPen(ink);
  p.setFont(font(6.0, true));
  p.drawText(mm(20, 33, 170, 9), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Prüfbericht Nr. 1999-047"));
  p.setFont(font(3.6));
  p.drawText(mm(20, 42, 170, 6), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Eigenfrequenz und Dämpfung eines Feder-Masse-Schwingers"));

  const QList<QPair<QString, QString>> info{
      {QStringLiteral("Prüfling:"), QStringLiteral("Schraubenfeder FD-40 mit Zusatzmasse")},
      {QStringLiteral("Messgröße:"), QStringLiteral("Weg x(t), Laser-Wegsensor LWS-20")},
      {QStringLiteral("Abtastung:"), QStringLiteral("%1 Hz, %2 Messwerte")
                                         .arg(product::num(experiment::Experiment::kSampleRate, 0))
                                         .arg(e.samples.size())},
      {QStringLiteral("Messdatum:"), QStringLiteral("12.03.1999")},
      {QStringLiteral("Projektdatei:"), product::kDocument},
  };
  p.setFont(font(2.9));
  // Each info row has a bold label in a 30 mm column and its value from 50 mm. Rows are 4.6 mm
  // apart starting at 51 mm, so five rows end at 74 mm, just above the chart at 76 mm.
  for (int i = 0; i < info.size(); ++i) {
    p.setFont(font(2.9, true));
    p.drawText(mm(20, 51 + i * 4.6, 30, 4.6), Qt::AlignLeft | Qt::AlignVCenter, info[i].first);
    p.setFont(font(2.9));
    p.drawText(mm(50, 51 + i * 4.6, 140, 4.6), Qt::AlignLeft | Qt::AlignVCenter, info[i].second);
  }

  // Takes the plot by value and sets its fonts and scale from s. Chart text and drawing therefore
  // grow and shrink with the page.
  auto scaled = [&](chart::Plot plot) {
    plot.font = font(2.4);
    plot.titleFont = font(2.7, true);
    plot.scale = s * 0.32;
    return plot;
  };
  // chart::draw takes an integer QRect, so the millimetre rectangle is rounded with toRect().
  chart::draw(p, mm(18, 76, 174, 72).toRect(), scaled(plots::measured(e, true, false)));

  // Result table.
  p.setPen(ink);
  p.setFont(font(3.6, true));
  p.drawText(mm(20, 151, 170, 6), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Ergebnis der Anpassung"));
  const double cols[] = {20, 62, 100, 135, 165, 190};
  const QStringList head{QStringLiteral("Parameter"), QStringLiteral("Wert"),
                         QStringLiteral("Std.-Fehler"), QStringLiteral("Einheit")};
  double y = 158;
  p.fillRect(mm(20, y, 170, 5), QColor(220, 228, 245));
  p.setFont(font(2.8, true));
  // Cell c spans cols[c] to cols[c + 1] minus 1.5 mm of padding on each side. For example, "Wert"
  // is drawn right-aligned from 63.5 mm in a 35 mm box.
  for (int c = 0; c < head.size(); ++c)
    p.drawText(mm(cols[c] + 1.5, y, cols[c + 1] - cols[c] - 3, 5),
               (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, head[c]);
  y += 5;
  p.setFont(font(2.8));
  // parameterInfo() and the fit's value and error arrays are indexed from 0 to kParams - 1, so
  // each must hold at least kParams entries.
  const auto& info5 = experiment::parameterInfo();
  for (int i = 0; i < experiment::kParams; ++i) {
    const QStringList row{info5[i].name + QStringLiteral(" ") + info5[i].symbol,
                          product::num(e.fit.value[i], info5[i].decimals),
                          product::num(e.fit.error[i], info5[i].decimals), info5[i].unit};
    for (int c = 0; c < row.size(); ++c)
      p.drawText(mm(cols[c] + 1.5, y, cols[c + 1] - cols[c] - 3, 4.6),
                 (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, row[c]);
    // A light grey 0.2 mm line under each 4.6 mm row; the pen is switched back to ink before the
    // next row's text.
    p.setPen(QPen(QColor(190, 190, 190), 0.2 * s));
    p.drawLine(QPointF(page.left() + 20 * s, page.top() + (y + 4.6) * s),
               QPointF(page.left() + 190 * s, page.top() + (y + 4.6) * s));
    p.setPen(ink);
    y += 4.6;
  }

  const experiment::Derived& d = e.derived;
  y += 3;
  p.setFont(font(3.6, true));
  p.drawText(mm(20, y, 170, 6), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Abgeleitete Größen"));
  y += 7;
  const QList<QPair<QString, QString>> derived{
      {QStringLiteral("Eigenfrequenz f\u2080"), product::num(d.f0, 4) + QStringLiteral(" Hz")},
      {QStringLiteral("Dämpfungsgrad D"), product::num(d.dampingRatio, 4)},
      {QStringLiteral("Güte Q"), product::num(d.quality, 1)},
      {QStringLiteral("Schwingende Masse m (k = 40,0 N/m)"),
       product::num(d.mass * 1000.0, 1) + QStringLiteral(" g")},
      {QStringLiteral("Bestimmtheitsmaß R\u00B2"), product::num(e.fit.rSquared, 5)},
  };
  p.setFont(font(2.8));
  for (int i = 0; i < derived.size(); ++i) {
    // Even entries go in the left column at 20 mm and odd ones at 108 mm, two per row. The five
    // entries take three rows, which is what the y += 15 below covers (3 * 4.6 = 13.8).
    const double col = (i % 2) ? 108 : 20;
    const double row = y + (i / 2) * 4.6;
    p.drawText(mm(col, row, 58, 4.6), Qt::AlignLeft | Qt::AlignVCenter, derived[i].first);
    // The value is right-aligned in a 28 mm box starting 52 mm into its column, so it overlaps the
    // last 6 mm of the 58 mm label box.
    p.drawText(mm(col + 52, row, 28, 4.6), Qt::AlignRight | Qt::AlignVCenter, derived[i].second);
  }
  y += 15;

  chart::draw(p, mm(18, y, 174, 46).toRect(), scaled(plots::residuals(e)));
  // The residual chart is 46 mm tall, and the step of 48 leaves 2 mm before the assessment text.
  y += 48;

  p.setFont(font(2.9));
  // Word wrap keeps the assessment inside a 16 mm tall box. The share within ±2σ comes from
  // plots::withinTwoSigma and is printed with one decimal.
  p.drawText(
      mm(20, y, 170, 16), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
      QStringLiteral(
          "Bewertung: Das Modell der gedämpften Schwingung beschreibt die Messung innerhalb "
          "der Sensorauflösung. Die Residuen sind unkorreliert (Durbin-Watson %1) und "
          "liegen zu %2 % innerhalb von \u00B12\u03C3.")
          .arg(product::num(e.fit.durbinWatson, 2), product::num(plots::withinTwoSigma(e), 1)));

  p.setPen(QPen(QColor(120, 120, 120), 0.3 * s));
  // The footer rule and text sit at fixed 282 to 288 mm positions, independent of y. The content
  // above must end before them.
  p.drawLine(QPointF(page.left() + 20 * s, page.top() + 282 * s),
             QPointF(page.left() + 190 * s, page.top() + 282 * s));
  p.setFont(font(2.4));
  p.setPen(QColor(80, 80, 80));
  p.drawText(mm(20, 283, 120, 5), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Prüfbericht 1999-047 - Federpendel.mvx"));
  p.drawText(mm(140, 283, 50, 5), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("Seite 1 von 2"));
  p.restore();
}

}  // namespace screens
