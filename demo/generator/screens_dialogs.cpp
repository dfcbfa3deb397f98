// Screen shots of dialogs and document windows: import, table, fit, results, residuals
// and the worked example.

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "appwindow.h"
#include "artwork.h"
#include "chart.h"
#include "plots.h"
#include "product.h"
#include "screens.h"

namespace screens {

using namespace retro;

namespace {

// Builds the WindowStyle shared by the modal dialogs importWizard, fitDialog and results: no
// minimize or maximize box, no application icon, and a help box unless help is false.
WindowStyle dialogStyle(bool help = true) {
  WindowStyle s;
  s.minimize = false;
  s.maximize = false;
  s.help = help;
  s.appIcon = false;
  return s;
}

// Summary of one column of numbers as shown in the statistics table of dataTable.
struct Stats {
  double mean, sd, min, max;
};

// Makes two passes, first the mean, then the sum of squared deviations, and divides by n - 1 for
// the sample standard deviation. Example: {1, 2, 3} gives mean 2, sum of squares 2, sd = sqrt(2 /
// 2) = 1, min 1 and max 3.
Stats stats(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m += x;
  m /= double(v.size());
  double q = 0.0;
  for (double x : v) q += (x - m) * (x - m);
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  return {m, std::sqrt(q / double(v.size() - 1)), *lo, *hi};
}

// Model formula as HTML with entities, superscript and subscript; fitDialog and results both
// render it through artwork::richText, so the two screens show the same text.
QString formulaHtml() {
  return QStringLiteral(
      "x(t) = A &#183; e<sup>&#8722;&#948;&#183;t</sup> &#183; cos(&#969;&#183;t + &#966;) + "
      "x<sub>0</sub>");
}

}  // namespace

// Paints step two of the import wizard: a drawn picture on the left, separator and number-format
// options, a raw file preview and the parsed table below it. Every position derives from the
// client rectangle c that window() returns.
QImage importWizard(const experiment::Experiment& e) {
  QImage img = app::canvas(760, 540);
  QPainter p(&img);
  const QRect c =
      window(p, img.rect(), QStringLiteral("Import-Assistent - Schritt 2 von 3"), dialogStyle());

  // Wizard picture on the left.
  const QRect pic(c.left() + 10, c.top() + 10, 140, 400);
  // Vertical gradient from the top to the bottom edge of the picture panel.
  QLinearGradient shade(pic.topLeft(), pic.bottomLeft());
  shade.setColorAt(0, QColor(0, 0, 128));
  shade.setColorAt(1, QColor(0, 128, 128));
  p.fillRect(pic, shade);
  // The frame is widened by one pixel on each side so it surrounds the filled picture rather than
  // covering its edge.
  thinSunken(p, pic.adjusted(-1, -1, 1, 1));
  // Antialiasing is on only for the drawn artwork and is switched off again below, so the controls
  // painted afterwards keep hard pixel edges.
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF sheet(pic.left() + 26, pic.top() + 70, 62, 80);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawRect(sheet);
  p.setPen(QPen(QColor(100, 100, 100), 1));
  for (int i = 0; i < 8; ++i)
    p.drawLine(QPointF(sheet.left() + 8, sheet.top() + 10 + i * 8),
               QPointF(sheet.right() - 8 - (i % 3) * 8, sheet.top() + 10 + i * 8));
  const QRectF table(pic.left() + 50, pic.top() + 190, 72, 64);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawRect(table);
  // A 12 px dark band forms the table header; the column lines (every 18 px) and row lines (every
  // 10 px) start below it at top + 13.
  p.fillRect(QRectF(table.left() + 1, table.top() + 1, table.width() - 1, 12), QColor(0, 0, 128));
  p.setPen(QColor(120, 120, 120));
  for (int i = 1; i < 4; ++i)
    p.drawLine(QPointF(table.left() + i * 18, table.top() + 13),
               QPointF(table.left() + i * 18, table.bottom()));
  for (int i = 1; i < 5; ++i)
    p.drawLine(QPointF(table.left(), table.top() + 13 + i * 10),
               QPointF(table.right(), table.top() + 13 + i * 10));
  // A thick round-capped stroke plus a filled triangle make the arrow pointing from the sheet to
  // the table.
  QPen arrow(QColor(255, 200, 0), 6);
  arrow.setCapStyle(Qt::RoundCap);
  p.setPen(arrow);
  p.drawLine(QPointF(pic.left() + 62, pic.top() + 158), QPointF(pic.left() + 80, pic.top() + 180));
  p.setBrush(QColor(255, 200, 0));
  p.setPen(Qt::NoPen);
  const QPointF head[3] = {{pic.left() + 88.0, pic.top() + 190.0},
                           {pic.left() + 70.0, pic.top() + 182.0},
                           {pic.left() + 84.0, pic.top() + 170.0}};
  p.drawPolygon(head, 3);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setFont(retro::smoothFont(13, true, true));
  p.setPen(Qt::white);
  p.drawText(QRect(pic.left(), pic.bottom() - 60, pic.width(), 40), Qt::AlignCenter,
             QStringLiteral("ASCII-Import"));

  // The option area starts 14 px right of the picture and ends 10 px before the client's right
  // edge.
  const int x0 = pic.right() + 14;
  const int w = c.right() - 10 - x0;
  text(p, QRect(x0, c.top() + 8, w, 18), QStringLiteral("Trennzeichen und Zahlenformat"),
       Qt::AlignLeft | Qt::AlignVCenter, color::dark, true);
  text(p, QRect(x0, c.top() + 28, w, 30),
       QStringLiteral(
           "Legen Sie fest, wie die Spalten in der Datei getrennt sind und wie Zahlen geschrieben "
           "werden. Die Vorschau unten zeigt, wie Morvix die Datei liest."),
       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);

  const int gy = c.top() + 64;
  // Two group boxes sit side by side with a 10 px gap, so each one gets half of what remains: gw =
  // (w - 10) / 2.
  const int gw = (w - 10) / 2;
  groupBox(p, QRect(x0, gy, gw, 118), QStringLiteral("Trennzeichen"));
  checkBox(p, QPoint(x0 + 12, gy + 22), QStringLiteral("&Tabulator"), true);
  checkBox(p, QPoint(x0 + 12, gy + 42), QStringLiteral("&Semikolon"), false);
  checkBox(p, QPoint(x0 + 12, gy + 62), QStringLiteral("&Komma"), false);
  checkBox(p, QPoint(x0 + 130, gy + 22), QStringLiteral("&Leerzeichen"), true);
  checkBox(p, QPoint(x0 + 130, gy + 42), QStringLiteral("&Andere:"), false);
  // The edit field for a custom separator is drawn disabled, matching the unchecked "Andere" box
  // beside it.
  edit(p, QRect(x0 + 200, gy + 38, 30, 21), QString(), Qt::AlignLeft, true);
  checkBox(p, QPoint(x0 + 12, gy + 90), QStringLiteral("Mehrfache Trennzeichen &zusammenfassen"),
           true);

  const int gx2 = x0 + gw + 10;
  groupBox(p, QRect(gx2, gy, gw, 118), QStringLiteral("Zahlenformat"));
  radio(p, QPoint(gx2 + 12, gy + 22), QStringLiteral("Dezimal&komma (3,14)"), true);
  radio(p, QPoint(gx2 + 12, gy + 42), QStringLiteral("Dezimal&punkt (3.14)"), false);
  text(p, QRect(gx2 + 12, gy + 66, 130, 21), QStringLiteral("Tausender&trennzeichen:"));
  combo(p, QRect(gx2 + 140, gy + 66, gw - 152, 21), QStringLiteral("(keines)"));
  checkBox(p, QPoint(gx2 + 12, gy + 94), QStringLiteral("&Exponenten zulassen (1,5E-3)"), true);

  // The row of line-number settings starts 8 px below the 118 px tall group boxes.
  const int ry = gy + 126;
  text(p, QRect(x0, ry, 90, 21), QStringLiteral("&Daten ab Zeile:"));
  spin(p, QRect(x0 + 88, ry, 52, 21), QStringLiteral("5"));
  text(p, QRect(x0 + 154, ry, 120, 21), QStringLiteral("Spaltenköpfe in &Zeile:"));
  spin(p, QRect(x0 + 276, ry, 52, 21), QStringLiteral("4"));
  text(p, QRect(x0 + 344, ry, 110, 21), QStringLiteral("&Kommentarzeichen:"));
  edit(p, QRect(x0 + 452, ry, 36, 21), QStringLiteral("#"));

  const int py = ry + 30;
  text(p, QRect(x0, py, w, 16), QStringLiteral("&Vorschau der Datei C:\\MESSUNG\\FEDER01.TXT:"));
  const QRect raw(x0, py + 18, w, 86);
  p.fillRect(raw, Qt::white);
  sunkenFieldFrame(p, raw);
  // A monospace font drawn without smoothing and fully hinted keeps the preview columns aligned
  // and in the same bitmap look as the controls.
  QFont mono(QStringLiteral("Liberation Mono"));
  mono.setPixelSize(11);
  mono.setStyleStrategy(QFont::NoAntialias);
  mono.setHintingPreference(QFont::PreferFullHinting);
  p.setFont(mono);
  const QFontMetrics mm(mono);
  QStringList lines{QStringLiteral("# Federpendel, Laser-Wegsensor LWS-20, Kraftsensor KS-5"),
                    QStringLiteral("# Abtastrate 50 Hz, Start 10:31:07"),
                    QStringLiteral("# Labor 3"),
                    QStringLiteral("t/s       x/mm      F/N       T/°C")};
  // The preview needs at least two samples. A field width of -10 left-aligns each value in ten
  // characters, so the numbers line up under the header line above them.
  for (int i = 0; i < 2; ++i) {
    const auto& s = e.samples[i];
    lines.append(QStringLiteral("%1%2%3%4")
                     .arg(product::num(s.t, 2), -10)
                     .arg(product::num(s.x, 2), -10)
                     .arg(product::num(s.force, 3), -10)
                     .arg(product::num(s.temp, 1)));
  }
  p.setPen(Qt::black);
  // Lines are 13 px apart; the first three (comments) are green, the fourth (column heads) blue,
  // and data lines black. The width is cut by 26 px so text stays clear of the scrollbar.
  for (int i = 0; i < lines.size(); ++i) {
    const QRect lr(raw.left() + 5, raw.top() + 3 + i * 13, raw.width() - 26, 13);
    if (i < 3)
      p.setPen(QColor(0, 128, 0));
    else if (i == 3)
      p.setPen(QColor(0, 0, 160));
    else
      p.setPen(Qt::black);
    p.drawText(lr, Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
  }
  // The scrollbar's page of 0.12 shows the visible lines as a small part of a long file.
  vScroll(p, QRect(raw.right() - 17, raw.top() + 2, 16, raw.height() - 4), 0.0, 0.12);

  // Height is 18 px header plus six rows of 17 px plus 6 px frame and padding, which matches the
  // six rows requested from tableRows.
  const QRect gridRect(x0, raw.bottom() + 8, w, 18 + 6 * 17 + 6);
  sunkenFieldFrame(p, gridRect);
  Grid g;
  g.rowHeaders = false;
  g.columns = {{QStringLiteral("Zeit t [s]"), 132},
               {QStringLiteral("Weg x [mm]"), 132},
               {QStringLiteral("Kraft F [N]"), 132},
               {QStringLiteral("Temperatur [°C]"), 131}};
  g.rows = app::tableRows(e, 0, 6, false);
  // The highlighted column is the distance column x.
  g.selectedColumn = 1;
  grid(p, gridRect.adjusted(2, 2, -2, -2), g);

  // The etched line and the buttons are placed from the client's bottom edge, so they stay there
  // for any canvas height.
  etchedHLine(p, c.left() + 8, c.right() - 8, c.bottom() - 44);
  const int by = c.bottom() - 33;
  // Four 80 px buttons with three 6 px gaps and an extra 8 px before "Abbrechen" take 346 px;
  // starting at c.right() - 10 - 346, the last button ends exactly 10 px from the right edge.
  int bx = c.right() - 10 - 4 * 80 - 3 * 6 - 8;
  button(p, QRect(bx, by, 80, 23), QStringLiteral("< &Zurück"));
  button(p, QRect(bx + 86, by, 80, 23), QStringLiteral("&Weiter >"), {true, true});
  button(p, QRect(bx + 172 + 8, by, 80, 23), QStringLiteral("Abbrechen"));
  button(p, QRect(bx + 258 + 8, by, 80, 23), QStringLiteral("&Hilfe"));
  return img;
}

// Paints the table window of the measurement series: toolbar, cell formula line, a 60-row excerpt
// of the data with scrollbars, column statistics and a status bar.
QImage dataTable(const experiment::Experiment& e) {
  QImage img = app::canvas(760, 596);
  QPainter p(&img);
  WindowStyle ws;
  ws.iconKind = Icon::Table;
  const QRect c = window(p, img.rect(), QStringLiteral("Messreihe 1: Federpendel (501 Werte)"), ws);

  // Entries use Tool's field order, so the third value marks "Spalte berechnen" as pressed.
  const QList<Tool> tools{
      {Icon::Save},
      {Icon::Print},
      toolSeparator(),
      {Icon::Cut},
      {Icon::Copy},
      {Icon::Paste},
      toolSeparator(),
      {Icon::Table, false, false, false, false, QStringLiteral("Sortieren")},
      {Icon::Zoom, false, false, false, false, QStringLiteral("Filter...")},
      {Icon::Fit, false, true, false, false, QStringLiteral("Spalte berechnen")},
      {Icon::Chart, false, false, false, false, QStringLiteral("Diagramm")}};
  toolBar(p, QRect(c.left(), c.top(), c.width(), 28), tools);
  etchedHLine(p, c.left(), c.right(), c.top() + 28);

  // Formula line of the current cell, like a spreadsheet's.
  const int fy = c.top() + 32;
  // The cell name E13 agrees with the grid below: currentColumn 4 is column E and row index 12 is
  // shown as 13 because row numbers start at 1.
  edit(p, QRect(c.left() + 4, fy, 70, 21), QStringLiteral("E13"));
  edit(p, QRect(c.left() + 78, fy, c.width() - 82, 21),
       QStringLiteral("v = (x[i+1] - x[i-1]) / (t[i+1] - t[i-1])"));

  // Space is handed out from the bottom up: a 20 px status bar, then the 112 px statistics box,
  // with the grid taking the rest less an 8 px gap.
  const int statsH = 112;
  const QRect status(c.left(), c.bottom() - 19, c.width(), 20);
  const QRect gridFrame(c.left() + 2, fy + 26, c.width() - 4, status.top() - fy - 26 - statsH - 8);
  sunkenFieldFrame(p, gridFrame);
  const QRect area = gridFrame.adjusted(2, 2, -2, -2);
  Grid g;
  g.rowHeaderWidth = 40;
  g.columns = {{QStringLiteral("A: t [s]"), 118},
               {QStringLiteral("B: x [mm]"), 124},
               {QStringLiteral("C: F [N]"), 118},
               {QStringLiteral("D: T [°C]"), 104},
               {QStringLiteral("E: v [mm/s]"), 132}};
  g.rows = app::tableRows(e, 0, 60, true);
  g.selectedRow = 12;
  g.currentRow = 12;
  g.currentColumn = 4;
  // The grid is shrunk by 16 px on the right and bottom to leave room for the two scrollbars, and
  // the square where they meet is filled with face grey.
  grid(p, area.adjusted(0, 0, -16, -16), g);
  vScroll(p, QRect(area.right() - 15, area.top(), 16, area.height() - 16), 0.0, 0.08);
  hScroll(p, QRect(area.left(), area.bottom() - 15, area.width() - 16, 16), 0.0, 0.9);
  p.fillRect(QRect(area.right() - 15, area.bottom() - 15, 16, 16), color::face);

  // Column statistics below the table.
  const QRect sr(c.left() + 2, gridFrame.bottom() + 6, c.width() - 4, statsH);
  groupBox(p, sr, QStringLiteral("Statistik der Spalten"));
  // Statistics are computed over every sample, not just the 60 rows shown in the grid.
  std::vector<double> cols[5];
  const auto& smp = e.samples;
  for (std::size_t i = 0; i < smp.size(); ++i) {
    cols[0].push_back(smp[i].t);
    cols[1].push_back(smp[i].x);
    cols[2].push_back(smp[i].force);
    cols[3].push_back(smp[i].temp);
    // Column E is a central difference (x[i+1] - x[i-1]) / (t[i+1] - t[i-1]); at the ends a or b
    // is clamped to i, so sample 0 uses samples 0 and 1 and the last one uses the last two.
    const std::size_t a = i ? i - 1 : 0, b = qMin(smp.size() - 1, i + 1);
    cols[4].push_back((smp[b].x - smp[a].x) / (smp[b].t - smp[a].t));
  }
  // Decimal places per column in the order t, x, F, T, v.
  const int decimals[5] = {2, 3, 3, 2, 1};
  Grid sg;
  sg.rowHeaders = false;
  // A left-aligned 116 px label column comes first, then one column per data column with the same
  // title and width, except that the column whose title starts with 'A' is 4 px narrower.
  sg.columns = {{QString(), 116, Qt::AlignLeft}};
  for (const Column& col : g.columns)
    sg.columns.append({col.title, col.width - (col.title.startsWith(QLatin1Char('A')) ? 4 : 0)});
  const QStringList names{QStringLiteral("Mittelwert"), QStringLiteral("Standardabw."),
                          QStringLiteral("Minimum"), QStringLiteral("Maximum")};
  // For each of the four statistic rows, stats() runs again on all five columns and only the value
  // for row r is taken from the result.
  for (int r = 0; r < 4; ++r) {
    QStringList row{names[r]};
    for (int k = 0; k < 5; ++k) {
      const Stats st = stats(cols[k]);
      const double v[4] = {st.mean, st.sd, st.min, st.max};
      row.append(product::num(v[r], decimals[k]));
    }
    sg.rows.append(row);
  }
  sg.rowHeight = 18;
  // Room for an 18 px header, four rows of 18 px and 2 px of frame.
  const QRect sgr(sr.left() + 8, sr.top() + 18, sr.width() - 16, 18 + 4 * 18 + 2);
  sunkenFieldFrame(p, sgr);
  grid(p, sgr.adjusted(2, 2, -2, -2), sg);

  statusBar(p, status,
            {{QStringLiteral("Zeile 13, Spalte E (berechnet)"), 240},
             {QStringLiteral("Quelle: FEDER01.TXT"), 180},
             {QStringLiteral("501 Zeilen"), 0}});
  return img;
}

// Paints the curve-fit dialog: model and data selectors, the rendered formula, the parameter table
// on the first tab, a command button column and the progress of the last run.
QImage fitDialog(const experiment::Experiment& e) {
  QImage img = app::canvas(640, 480);
  QPainter p(&img);
  const QRect c = window(
      p, img.rect(), QStringLiteral("Kurvenanpassung - Messreihe 1: Federpendel"), dialogStyle());
  const int l = c.left() + 9;

  text(p, QRect(l, c.top() + 9, 50, 21), QStringLiteral("&Modell:"));
  combo(p, QRect(l + 50, c.top() + 9, 196, 21), QStringLiteral("Gedämpfte Schwingung"));
  text(p, QRect(l + 262, c.top() + 9, 44, 21), QStringLiteral("&Daten:"));
  combo(p, QRect(l + 304, c.top() + 9, 214, 21), QStringLiteral("Messreihe 1: x [mm]"));

  const QRect formula(l, c.top() + 38, 518, 34);
  p.fillRect(formula, Qt::white);
  sunkenFieldFrame(p, formula);
  artwork::richText(p, QRectF(formula.left() + 4, formula.top() + 7, formula.width() - 8, 24),
                    formulaHtml(), retro::font(15), Qt::black, Qt::AlignHCenter);

  const QRect tabArea(l, c.top() + 80, 518, 236);
  // tabs() draws the four tab titles with the first one selected and returns the page area in
  // which the parameter grid is placed.
  const QRect page = tabs(p, tabArea,
                          {QStringLiteral("Parameter"), QStringLiteral("Bereich"),
                           QStringLiteral("Gewichtung"), QStringLiteral("Optionen")},
                          0);
  Grid g;
  g.rowHeaders = false;
  g.rowHeight = 19;
  g.columns = {{QStringLiteral("Parameter"), 132, Qt::AlignLeft},
               {QStringLiteral("Startwert"), 80},
               {QStringLiteral("fest"), 36, Qt::AlignHCenter},
               {QStringLiteral("Ergebnis"), 90},
               {QStringLiteral("Std.-Fehler"), 84},
               {QStringLiteral("Einheit"), 70, Qt::AlignLeft}};
  // There is one row per model parameter; start values are shown with one decimal fewer than the
  // fitted result and its standard error.
  const auto& info = experiment::parameterInfo();
  for (int i = 0; i < experiment::kParams; ++i)
    g.rows.append({info[i].name + QStringLiteral(" (") + info[i].symbol + QStringLiteral(")"),
                   product::num(e.fit.start[i], info[i].decimals - 1), QString(),
                   product::num(e.fit.value[i], info[i].decimals),
                   product::num(e.fit.error[i], info[i].decimals), info[i].unit});
  g.currentRow = 1;
  g.currentColumn = 1;
  // The grid's height is sized for five rows of 19 px under an 18 px header.
  const QRect gr(page.left() + 8, page.top() + 8, page.width() - 16, 18 + 5 * 19 + 4);
  sunkenFieldFrame(p, gr);
  grid(p, gr.adjusted(2, 2, -2, -2), g);
  // The "fest" column is left empty in the grid and check boxes are painted over it: 2 px frame
  // plus the 132 and 80 px column widths reach that 36 px column, and 11 px more places the box
  // inside it; rows follow the 18 px header in 19 px steps.
  const int checkX = gr.left() + 2 + 132 + 80 + 11;
  for (int i = 0; i < experiment::kParams; ++i)
    checkBox(p, QPoint(checkX, gr.top() + 2 + 18 + i * 19 + 3), QString(), false);

  checkBox(p, QPoint(page.left() + 10, gr.bottom() + 12),
           QStringLiteral("Startwerte vor jeder Anpassung &schätzen"), true);
  checkBox(p, QPoint(page.left() + 10, gr.bottom() + 32),
           QStringLiteral("Parameter&grenzen beachten"), false);
  button(p, QRect(page.right() - 228, page.bottom() - 32, 124, 23),
         QStringLiteral("Startwerte sc&hätzen"));
  button(p, QRect(page.right() - 98, page.bottom() - 32, 90, 23), QStringLiteral("&Zurücksetzen"));

  // The command buttons stand in a column at the right, beside the 518 px wide tab area that
  // starts at l.
  const int bx = c.right() - 95;
  button(p, QRect(bx, c.top() + 9, 86, 23), QStringLiteral("&Anpassen"), {true, true});
  button(p, QRect(bx, c.top() + 38, 86, 23), QStringLiteral("Ü&bernehmen"));
  button(p, QRect(bx, c.top() + 67, 86, 23), QStringLiteral("Schließen"));
  button(p, QRect(bx, c.top() + 96, 86, 23), QStringLiteral("&Hilfe"));
  button(p, QRect(bx, c.top() + 142, 86, 23), QStringLiteral("&Residuen..."));
  button(p, QRect(bx, c.top() + 171, 86, 23), QStringLiteral("&Diagramm..."));

  // Progress of the last run.
  const QRect gb(l, tabArea.bottom() + 8, c.right() - 9 - l, c.bottom() - tabArea.bottom() - 16);
  groupBox(p, gb, QStringLiteral("Verlauf (Levenberg-Marquardt)"));
  const QRect list(gb.left() + 10, gb.top() + 20, 262, gb.height() - 30);
  p.fillRect(list, Qt::white);
  sunkenFieldFrame(p, list);
  p.setFont(retro::font());
  p.setPen(Qt::black);
  const QString chi = QStringLiteral("\u03C7\u00B2 = ");
  // At most six lines are shown, fewer if the history is shorter; entry 0 is labelled as the start
  // values and each later entry i as iteration i.
  for (int i = 0; i < int(e.fit.chi2History.size()) && i < 6; ++i) {
    const QRect row(list.left() + 4, list.top() + 3 + i * 15, list.width() - 10, 15);
    p.drawText(row, Qt::AlignLeft | Qt::AlignVCenter,
               i == 0 ? QStringLiteral("Startwerte") : QStringLiteral("Iteration %1").arg(i));
    p.drawText(row.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
               chi + product::num(e.fit.chi2History[i], 4) + QStringLiteral(" mm\u00B2"));
  }
  // The summary facts start 14 px right of the iteration list, with labels in 150 px cells and
  // values right-aligned after them.
  const int sx = list.right() + 14;
  const QList<QPair<QString, QString>> facts{
      {QStringLiteral("Iterationen:"), QString::number(e.fit.iterations)},
      {QStringLiteral("Funktionsaufrufe:"), QString::number(e.fit.evaluations)},
      {QStringLiteral("Reststandardabweichung:"),
       product::num(e.fit.sigma, 4) + QStringLiteral(" mm")},
      {QStringLiteral("Bestimmtheitsmaß R\u00B2:"), product::num(e.fit.rSquared, 5)},
  };
  for (int i = 0; i < facts.size(); ++i) {
    text(p, QRect(sx, gb.top() + 20 + i * 17, 150, 17), facts[i].first);
    text(p, QRect(sx + 150, gb.top() + 20 + i * 17, gb.right() - sx - 160, 17), facts[i].second,
         Qt::AlignRight | Qt::AlignVCenter);
  }
  icon(p, QPoint(sx, gb.bottom() - 28), Icon::Check);
  text(p, QRect(sx + 20, gb.bottom() - 30, 200, 20), QStringLiteral("Konvergenz erreicht."),
       Qt::AlignLeft | Qt::AlignVCenter, color::dark, true);
  return img;
}

// Paints the results dialog: fitted parameters with absolute and relative errors, derived
// quantities, goodness-of-fit figures and the upper triangle of the parameter correlation matrix.
QImage results(const experiment::Experiment& e) {
  QImage img = app::canvas(800, 596);
  QPainter p(&img);
  const QRect c =
      window(p, img.rect(), QStringLiteral("Ergebnis der Anpassung - Gedämpfte Schwingung"),
             dialogStyle());
  // The tab area leaves 122 px on the right for the button column that starts at c.right() - 100.
  const QRect tabArea(c.left() + 9, c.top() + 9, c.width() - 122, c.height() - 18);
  const QRect page = tabs(p, tabArea,
                          {QStringLiteral("Parameter"), QStringLiteral("Korrelation"),
                           QStringLiteral("Statistik"), QStringLiteral("Protokoll")},
                          0);
  const int l = page.left() + 10, w = page.width() - 20;
  text(p, QRect(l, page.top() + 8, 50, 20), QStringLiteral("Modell:"),
       Qt::AlignLeft | Qt::AlignVCenter, color::dark, true);
  artwork::richText(p, QRectF(l + 52, page.top() + 11, w - 52, 20), formulaHtml(), retro::font(12),
                    Qt::black);

  Grid pg;
  pg.rowHeaders = false;
  pg.columns = {{QStringLiteral("Parameter"), 150, Qt::AlignLeft},
                {QStringLiteral("Symbol"), 56, Qt::AlignHCenter},
                {QStringLiteral("Wert"), 96},
                {QStringLiteral("Std.-Fehler"), 96},
                {QStringLiteral("rel. Fehler"), 86},
                {QStringLiteral("Einheit"), 60, Qt::AlignLeft}};
  const auto& info = experiment::parameterInfo();
  for (int i = 0; i < experiment::kParams; ++i)
    pg.rows.append(
        {info[i].name, info[i].symbol, product::num(e.fit.value[i], info[i].decimals),
         product::num(e.fit.error[i], info[i].decimals),
         product::num(100.0 * std::abs(e.fit.error[i] / e.fit.value[i]), 2) + QStringLiteral(" %"),
         info[i].unit});
  pg.selectedRow = 2;
  const QRect pr(l, page.top() + 36, w, 18 + 5 * 17 + 4);
  sunkenFieldFrame(p, pr);
  grid(p, pr.adjusted(2, 2, -2, -2), pg);

  // The spring constant in this headline is fixed text and is not read from the experiment.
  text(p, QRect(l, pr.bottom() + 10, w, 18),
       QStringLiteral("Abgeleitete Größen (Federkonstante k = 40,0 N/m)"),
       Qt::AlignLeft | Qt::AlignVCenter, color::dark, true);
  const experiment::Derived& d = e.derived;
  Grid dg;
  dg.rowHeaders = false;
  dg.columns = {{QStringLiteral("Größe"), 190, Qt::AlignLeft},
                {QStringLiteral("Berechnung"), 150, Qt::AlignLeft},
                {QStringLiteral("Wert"), 96},
                {QStringLiteral("Einheit"), 60, Qt::AlignLeft}};
  // Each row gives the name, the formula as text, the value from e.derived and its unit; the mass
  // is multiplied by 1000 before display so that it matches the unit g.
  dg.rows = {
      {QStringLiteral("Eigenkreisfrequenz \u03C9\u2080"),
       QStringLiteral("\u221A(\u03C9\u00B2 + \u03B4\u00B2)"), product::num(d.omega0, 4),
       QStringLiteral("1/s")},
      {QStringLiteral("Eigenfrequenz f\u2080"), QStringLiteral("\u03C9\u2080 / 2\u03C0"),
       product::num(d.f0, 4), QStringLiteral("Hz")},
      {QStringLiteral("Periodendauer T"), QStringLiteral("2\u03C0 / \u03C9"),
       product::num(d.period, 4), QStringLiteral("s")},
      {QStringLiteral("Dämpfungsgrad D"), QStringLiteral("\u03B4 / \u03C9\u2080"),
       product::num(d.dampingRatio, 5), QStringLiteral("-")},
      {QStringLiteral("Güte Q"), QStringLiteral("1 / 2D"), product::num(d.quality, 2),
       QStringLiteral("-")},
      {QStringLiteral("Log. Dekrement \u039B"), QStringLiteral("\u03B4 \u00B7 T"),
       product::num(d.logDecrement, 4), QStringLiteral("-")},
      {QStringLiteral("Schwingende Masse m"), QStringLiteral("k / \u03C9\u2080\u00B2"),
       product::num(d.mass * 1000.0, 2), QStringLiteral("g")},
      {QStringLiteral("Dämpfungskonstante b"), QStringLiteral("2 m \u03B4"),
       product::num(d.dampingCoeff, 4), QStringLiteral("kg/s")},
  };
  // Height for an 18 px header and eight rows of 17 px, one per derived quantity.
  const QRect dr(l, pr.bottom() + 32, w, 18 + 8 * 17 + 4);
  sunkenFieldFrame(p, dr);
  grid(p, dr.adjusted(2, 2, -2, -2), dg);

  // Both lower boxes share the height left on the page below the derived grid, after a 10 px gap
  // above and 8 px below.
  const int boxH = page.bottom() - dr.bottom() - 18;
  const int leftW = 262;
  const QRect gb(l, dr.bottom() + 10, leftW, boxH);
  groupBox(p, gb, QStringLiteral("Güte der Anpassung"));
  const QList<QPair<QString, QString>> facts{
      {QStringLiteral("Messwerte n:"), QString::number(e.samples.size())},
      {QStringLiteral("Freiheitsgrade:"), QString::number(e.fit.dof)},
      {QStringLiteral("\u03C7\u00B2 (Fehlerquadratsumme):"),
       product::num(e.fit.ssr, 3) + QStringLiteral(" mm\u00B2")},
      {QStringLiteral("Reststandardabw. \u03C3:"),
       product::num(e.fit.sigma, 4) + QStringLiteral(" mm")},
      {QStringLiteral("Bestimmtheitsmaß R\u00B2:"), product::num(e.fit.rSquared, 5)},
      {QStringLiteral("Durbin-Watson-Statistik:"), product::num(e.fit.durbinWatson, 3)},
  };
  for (int i = 0; i < facts.size(); ++i) {
    const int y = gb.top() + 20 + i * 19;
    text(p, QRect(gb.left() + 10, y, 150, 19), facts[i].first);
    text(p, QRect(gb.left() + 150, y, gb.width() - 160, 19), facts[i].second,
         Qt::AlignRight | Qt::AlignVCenter);
  }

  const QRect cb(gb.right() + 10, gb.top(), l + w - gb.right() - 10, boxH);
  groupBox(p, cb, QStringLiteral("Korrelation der Parameter"));
  Grid cg;
  cg.rowHeaders = false;
  cg.columns = {{QString(), 42, Qt::AlignHCenter}};
  for (int j = 0; j < experiment::kParams; ++j)
    cg.columns.append({info[j].symbol, (cb.width() - 24 - 42) / experiment::kParams});
  for (int i = 0; i < experiment::kParams; ++i) {
    QStringList row{info[i].symbol};
    // Only the diagonal and the cells above it are filled, since a correlation matrix is symmetric
    // and the lower triangle would repeat them.
    for (int j = 0; j < experiment::kParams; ++j)
      row.append(j < i ? QString() : product::num(e.fit.correlation[i][j], 3));
    cg.rows.append(row);
  }
  cg.rowHeight = 19;
  const QRect cgr(cb.left() + 8, cb.top() + 20, cb.width() - 16, 18 + 5 * 19 + 4);
  sunkenFieldFrame(p, cgr);
  grid(p, cgr.adjusted(2, 2, -2, -2), cg);

  // OK is the default button; the four further buttons follow in 30 px steps.
  const int bx = c.right() - 100;
  int by = c.top() + 30;
  button(p, QRect(bx, by, 90, 23), QStringLiteral("OK"), {true, true});
  for (const QString& b : {QStringLiteral("In &Bericht"), QStringLiteral("&Kopieren"),
                           QStringLiteral("&Drucken..."), QStringLiteral("&Hilfe")}) {
    by += 30;
    button(p, QRect(bx, by, 90, 23), b);
  }
  return img;
}

// Paints the residual analysis window: residuals over time beside their histogram, and a strip of
// residual statistics below.
QImage residuals(const experiment::Experiment& e) {
  QImage img = app::canvas(960, 596);
  QPainter p(&img);
  WindowStyle ws;
  ws.iconKind = Icon::Chart;
  const QRect c =
      window(p, img.rect(), QStringLiteral("Residuenanalyse - Gedämpfte Schwingung"), ws);
  const QList<Tool> tools{
      {Icon::Print},
      {Icon::Copy},
      toolSeparator(),
      {Icon::Chart, false, true, false, false, QStringLiteral("Zeitverlauf")},
      {Icon::Table, false, true, false, false, QStringLiteral("Histogramm")},
      {Icon::Fit, false, false, false, false, QStringLiteral("Normalwahrscheinlichkeit")}};
  toolBar(p, QRect(c.left(), c.top(), c.width(), 28), tools);
  etchedHLine(p, c.left(), c.right(), c.top() + 28);

  const int stripH = 64;
  const QRect body(c.left() + 4, c.top() + 34, c.width() - 8, c.height() - 34 - stripH - 8);
  // The body is split 62 : 38 with a 6 px gap, 3 px on each side of the split; a body 944 px wide
  // gives leftW = 585.
  const int leftW = body.width() * 62 / 100;
  const QRect a(body.left(), body.top(), leftW - 3, body.height());
  const QRect b(body.left() + leftW + 3, body.top(), body.width() - leftW - 3, body.height());
  sunkenFieldFrame(p, a);
  sunkenFieldFrame(p, b);
  // Only the legend position of the residual plot is changed from what plots::residuals returns;
  // the histogram is drawn as returned.
  chart::Plot rp = plots::residuals(e);
  rp.legend = chart::Legend::BottomRight;
  chart::draw(p, a.adjusted(2, 2, -2, -2), rp);
  chart::draw(p, b.adjusted(2, 2, -2, -2), plots::histogram(e));

  const QRect strip(c.left() + 4, body.bottom() + 6, c.width() - 8, stripH);
  groupBox(p, strip, QStringLiteral("Kennwerte der Residuen"));
  const auto& r = e.fit.residuals;
  double mean = 0.0;
  for (double v : r) mean += v;
  mean /= double(r.size());
  // The largest residual is chosen by absolute value but printed with its sign; its index is used
  // to look up the sample time, which relies on residuals and samples running index for index.
  const auto big = std::max_element(r.begin(), r.end(),
                                    [](double x, double y) { return std::abs(x) < std::abs(y); });
  const std::size_t at = std::size_t(big - r.begin());
  const QList<QPair<QString, QString>> facts{
      {QStringLiteral("Mittelwert:"), product::num(mean, 4) + QStringLiteral(" mm")},
      {QStringLiteral("Standardabweichung:"), product::num(e.fit.sigma, 4) + QStringLiteral(" mm")},
      {QStringLiteral("Innerhalb \u00B12\u03C3:"),
       product::num(plots::withinTwoSigma(e), 1) + QStringLiteral(" %")},
      {QStringLiteral("Durbin-Watson:"), product::num(e.fit.durbinWatson, 3)},
      {QStringLiteral("Größtes Residuum:"), product::num(*big, 3) + QStringLiteral(" mm")},
      {QStringLiteral("bei t ="), product::num(e.samples[at].t, 2) + QStringLiteral(" s")},
  };
  // Six facts fill three columns of two rows: column i / 2 and row i % 2, so fact 4 lands in the
  // third column, first row.
  const int colW = (strip.width() - 20) / 3;
  for (int i = 0; i < facts.size(); ++i) {
    const int x = strip.left() + 12 + (i / 2) * colW;
    const int y = strip.top() + 20 + (i % 2) * 18;
    text(p, QRect(x, y, 130, 18), facts[i].first);
    // Values are right-aligned in a box that starts 120 px into the column and is 150 px narrower
    // than the column.
    text(p, QRect(x + 120, y, colW - 150, 18), facts[i].second, Qt::AlignRight | Qt::AlignVCenter);
  }
  return img;
}

// Paints the main window, not maximized and without a project tree, holding two document windows:
// the test rig on the left and the measured data with its fit on the right.
QImage example(const experiment::Experiment& e) {
  QImage img = app::canvas(1008, 520);
  QPainter p(&img);
  app::Options o;
  o.maximized = false;
  o.projectTree = false;
  o.caption = QStringLiteral("Morvix - [Beispiel: Federpendel]");
  o.status = {{QStringLiteral("Anpassung abgeschlossen: 5 Iterationen"), 600},
              {QStringLiteral("R\u00B2 = ") + product::num(e.fit.rSquared, 5), 140},
              {QStringLiteral("501 Messwerte"), 120},
              {QStringLiteral("NUM"), 40}};
  // mainWindow paints the application frame and returns its parts; the document windows are laid
  // out inside the MDI area f.mdi.
  const app::Frame f = app::mainWindow(p, img.rect(), o);

  const QRect left(f.mdi.left() + 4, f.mdi.top() + 4, 356, f.mdi.height() - 8);
  // The left window is drawn inactive, so the right window, which keeps the default active style,
  // looks like the one in use.
  const QRect lc = [&] {
    WindowStyle ws;
    ws.active = false;
    ws.iconKind = Icon::Simulate;
    return window(p, left, QStringLiteral("Versuchsaufbau"), ws);
  }();
  p.fillRect(lc, Qt::white);
  artwork::RigStyle rig;
  rig.font = retro::font(11);
  // The rig drawing takes the client area except the bottom 120 px, which hold the five fact lines
  // at 20 px spacing starting 104 px above the bottom.
  artwork::testRig(p, QRectF(lc.left() + 6, lc.top() + 8, lc.width() - 12, lc.height() - 120), rig);
  const QStringList facts{
      QStringLiteral("Feder: k = 40,0 N/m (statisch kalibriert)"),
      QStringLiteral("Wegsensor: LWS-20, Auflösung 0,01 mm"),
      QStringLiteral("Abtastung: 50 Hz über 10 s = 501 Werte"),
      QStringLiteral("Anfangsauslenkung: etwa 25 mm, losgelassen"),
      QStringLiteral("Modell: x(t) = A\u00B7e^(-\u03B4t)\u00B7cos(\u03C9t + \u03C6) + x\u2080"),
  };
  for (int i = 0; i < facts.size(); ++i)
    text(p, QRect(lc.left() + 10, lc.bottom() - 104 + i * 20, lc.width() - 20, 18), facts[i]);

  const QRect right(left.right() + 6, f.mdi.top() + 4, f.mdi.right() - left.right() - 10,
                    f.mdi.height() - 8);
  WindowStyle ws;
  ws.iconKind = Icon::Chart;
  const QRect rc = window(p, right, QStringLiteral("Messung und Anpassung"), ws);
  chart::Plot plot = plots::measured(e, true, true);
  const auto& info = experiment::parameterInfo();
  QStringList lines;
  // The note holds the first three parameters as value ± error with their units, then a line with
  // f0 and the damping ratio, joined by newlines.
  for (int i = 0; i < 3; ++i)
    lines.append(QStringLiteral("%1 = %2 \u00B1 %3 %4")
                     .arg(info[i].symbol, product::num(e.fit.value[i], info[i].decimals),
                          product::num(e.fit.error[i], info[i].decimals), info[i].unit));
  lines.append(QStringLiteral("f\u2080 = %1 Hz,  D = %2")
                   .arg(product::num(e.derived.f0, 4), product::num(e.derived.dampingRatio, 4)));
  plot.note = lines.join(QLatin1Char('\n'));
  chart::draw(p, rc, plot);
  return img;
}

}  // namespace screens
