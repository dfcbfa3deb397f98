// Screen shots that show the program's main window.

#include <QPainter>

#include "appwindow.h"
#include "artwork.h"
#include "chart.h"
#include "plots.h"
#include "product.h"
#include "screens.h"

namespace screens {

using namespace retro;

namespace {

// Builds a WindowStyle with only the active flag and icon changed from their defaults and returns
// what window() returns; every caller uses that rectangle as the area to draw the child's contents
// in.
QRect childWindow(QPainter& p, const QRect& r, const QString& caption, bool active, Icon kind) {
  WindowStyle s;
  s.active = active;
  s.iconKind = kind;
  return window(p, r, caption, s);
}

// Draws an inactive or active table child window. The contents are a sunken frame, a grid and a
// vertical scroll bar.
void tableChild(QPainter& p, const QRect& r, const experiment::Experiment& e, bool active) {
  const QRect c =
      childWindow(p, r, QStringLiteral("Messreihe 1: Federpendel"), active, Icon::Table);
  const QRect inner = c.adjusted(0, 0, 0, 0);
  sunkenFieldFrame(p, inner);
  // The grid and scroll bar sit 2 pixels inside the sunken frame, so the frame's edge stays
  // visible on all four sides.
  const QRect area = inner.adjusted(2, 2, -2, -2);
  Grid g;
  g.columns = app::tableColumns(false);
  g.rows = app::tableRows(e, 0, 60, false);
  // Row and column indices the grid marks as current.
  g.currentRow = 3;
  g.currentColumn = 1;
  // The grid's rectangle gives up its right 16 pixels. The scroll bar on the next line fills them,
  // from area.right() - 15 to area.right().
  grid(p, area.adjusted(0, 0, -16, 0), g);
  vScroll(p, QRect(area.right() - 15, area.top(), 16, area.height()), 0.0, 0.05);
}

// A screen of the product's main window: as large as the player shows a picture at its
// natural size and whole within its window (the show area is 1024 pixels wide, the window
// shows 1016 of them), the desktop above the task bar.
constexpr QSize kScreen(1008, 596);
// The desktop is everything above the task bar: 596 - 28 = 568 pixels tall.
constexpr QRect kDesktop(0, 0, kScreen.width(), kScreen.height() - 28);
// The task bar takes the bottom 28 rows, y = 568 to 595, so it meets the desktop with no gap or
// overlap.
constexpr QRect kTaskbar(0, kScreen.height() - 28, kScreen.width(), 28);

// Passes t with 3 decimals and x with 2 decimals to product::num, then puts both into the
// status-bar text.
QString statusTime(double t, double x) {
  return QStringLiteral("t = %1 s   x = %2 mm").arg(product::num(t, 3), product::num(x, 2));
}

}  // namespace

// Draws the maximized main window with a table child and a chart child. It reads e.samples[74], so
// the experiment must hold at least 75 samples.
QImage overview(const experiment::Experiment& e) {
  QImage img = app::canvas(kScreen.width(), kScreen.height());
  QPainter p(&img);
  app::Options o;
  // Status field widths are 420 + 110 + 190 + 40 = 760 pixels, and the third field shows the time
  // and position of sample 74.
  o.status = {{QStringLiteral("Bereit"), 420},
              {QStringLiteral("501 Messwerte"), 110},
              {statusTime(e.samples[74].t, e.samples[74].x), 190},
              {QStringLiteral("NUM"), 40}};
  // The returned Frame's mdi rectangle is the reference every child window below is placed
  // against.
  const app::Frame f = app::mainWindow(p, kDesktop, o);
  taskbar(
      p, kTaskbar,
      {QStringLiteral("Morvix - [Federpendel.mvx]"), QStringLiteral("Explorer - C:\\Messungen")}, 0,
      QStringLiteral("10:47"));

  // The table is drawn first because the chart window overlaps it. The table spans mdi.left() + 6
  // to + 352, and the chart starts at + 176, so the later chart covers the table's right part.
  tableChild(p, QRect(f.mdi.left() + 6, f.mdi.top() + 6, 346, 420), e, false);
  // Width mdi.width() - 186 puts the right edge at mdi.left() + mdi.width() - 10, a 10-pixel gap.
  // Height mdi.height() - 66 leaves 8 pixels below.
  const QRect chartWin(f.mdi.left() + 176, f.mdi.top() + 58, f.mdi.width() - 186,
                       f.mdi.height() - 66);
  const QRect c = childWindow(p, chartWin, QStringLiteral("Weg-Zeit-Diagramm"), true, Icon::Chart);
  chart::Plot plot = plots::measured(e, false, false);
  chart::draw(p, c, plot);
  return img;
}

// Draws a smaller, non-maximized window that fills the whole image with no task bar. Menu 4 is
// open, with a submenu cascading from one of its entries and the mouse pointer on a submenu item.
QImage menus(const experiment::Experiment& e) {
  QImage img = app::canvas(960, 596);
  QPainter p(&img);
  app::Options o;
  o.maximized = false;
  // Index 4 must match f.menus[4] further down, where the popup is anchored. The frame must
  // therefore report at least five menu titles.
  o.openMenu = 4;
  o.treeSelection = 8;
  o.status = {{QStringLiteral("Passt eine gedämpfte Schwingung an die aktuelle Messreihe an"), 0}};
  const app::Frame f = app::mainWindow(p, img.rect(), o);

  const QRect chartWin(f.mdi.left() + 4, f.mdi.top() + 4, f.mdi.width() - 8, f.mdi.height() - 8);
  const QRect c = childWindow(p, chartWin, QStringLiteral("Weg-Zeit-Diagramm"), true, Icon::Chart);
  chart::draw(p, c, plots::measured(e, false, false));

  // Counting separators, "&Regression" is entry 6 of this list: Statistik 0 to FFT 4, separator 5.
  // The 6 passed to popupMenu and rows[6] below both refer to that position, so inserting an item
  // above it shifts both.
  const QList<MenuItem> evaluation{
      {QStringLiteral("&Statistik..."), QStringLiteral("F9"), false, false, false, false,
       Icon::Table, false},
      {QStringLiteral("&Glätten..."), {}},
      {QStringLiteral("&Ableitung bilden"), {}},
      {QStringLiteral("&Integrieren"), {}},
      {QStringLiteral("&FFT-Analyse..."), QStringLiteral("Strg+F")},
      separator(),
      {QStringLiteral("&Regression"), {}, false, false, false, true},
      {QStringLiteral("&Kurvenanpassung..."), QStringLiteral("Strg+K"), false, false, false, false,
       Icon::Fit, true},
      {QStringLiteral("Parameter &festhalten"), {}, false, true},
      separator(),
      {QStringLiteral("Res&iduen anzeigen"), {}, false, false, true},
      {QStringLiteral("K&onfidenzband anzeigen"), {}},
      separator(),
      {QStringLiteral("&Ergebnis in Bericht..."), QStringLiteral("Strg+B"), false, false, false,
       false, Icon::Report, true},
  };
  // popupMenu fills this with one rectangle per item. The submenu is positioned from these
  // rectangles.
  std::vector<QRect> rows;
  const QRect menuTitle = f.menus[4];
  // The popup's top left corner is the open menu title's left edge, one pixel below its bottom.
  // The returned rectangle is the whole popup.
  const QRect pop =
      popupMenu(p, QPoint(menuTitle.left(), menuTitle.bottom() + 1), evaluation, 6, &rows);

  // "&Gedämpfte Schwingung" is entry 3 here. That matches the 3 passed to popupMenu and the
  // subRows[3] used to place the pointer.
  const QList<MenuItem> regression{
      {QStringLiteral("&Linear"), {}},
      {QStringLiteral("&Polynom..."), {}},
      {QStringLiteral("&Exponentiell"), {}},
      {QStringLiteral("&Gedämpfte Schwingung"), {}},
      {QStringLiteral("G&auß-Kurve"), {}},
      {QStringLiteral("&Sinus"), {}},
      separator(),
      {QStringLiteral("&Benutzerdefiniert..."), {}},
  };
  std::vector<QRect> subRows;
  // The submenu starts 2 pixels inside the parent popup's right edge. It starts 3 pixels above the
  // row of entry 6, so its first item lines up with the entry it cascades from.
  popupMenu(p, QPoint(pop.right() - 2, rows[6].top() - 3), regression, 3, &subRows);
  // The pointer rests 60 pixels into entry 3's row and 9 pixels down from its top.
  mousePointer(p, QPoint(subRows[3].left() + 60, subRows[3].top() + 9));
  return img;
}

// Draws the chart child filling the MDI area with a 4-pixel margin, below its own tool bar. A red
// ring, a value tip and the mouse pointer mark sample 74.
QImage diagram(const experiment::Experiment& e) {
  QImage img = app::canvas(kScreen.width(), kScreen.height());
  QPainter p(&img);
  app::Options o;
  o.caption = QStringLiteral("Morvix - [Federpendel.mvx - Weg-Zeit-Diagramm]");
  o.treeSelection = 5;
  const int hover = 74;  // the sample under the mouse pointer
  o.status = {{QStringLiteral("Zoom: Bereich mit der Maus aufziehen"), 420},
              {QStringLiteral("501 Messwerte"), 110},
              {statusTime(e.samples[hover].t, e.samples[hover].x), 190},
              {QStringLiteral("NUM"), 40}};
  const app::Frame f = app::mainWindow(p, kDesktop, o);
  taskbar(
      p, kTaskbar,
      {QStringLiteral("Morvix - [Federpendel.mvx]"), QStringLiteral("Explorer - C:\\Messungen")}, 0,
      QStringLiteral("10:52"));

  const QRect win(f.mdi.left() + 4, f.mdi.top() + 4, f.mdi.width() - 8, f.mdi.height() - 8);
  const QRect c = childWindow(p, win, QStringLiteral("Weg-Zeit-Diagramm"), true, Icon::Chart);
  // The diagram window's own bar for axes, zoom and export.
  const QList<Tool> tools{{Icon::Zoom, false, true},
                          {Icon::Pointer},
                          toolSeparator(),
                          {Icon::Chart, false, false, false, false, QStringLiteral("Achsen...")},
                          {Icon::Table, false, false, false, false, QStringLiteral("Daten...")},
                          toolSeparator(),
                          {Icon::Copy, false, false, false, false, QStringLiteral("Kopieren")},
                          {Icon::Print}};
  // The tool bar takes the child's top 28 pixels, and the etched line below it sits on row c.top()
  // + 28.
  toolBar(p, QRect(c.left(), c.top(), c.width(), 28), tools);
  etchedHLine(p, c.left(), c.right(), c.top() + 28);
  chart::Plot plot = plots::measured(e, false, false);
  // The plot starts 2 pixels below the tool bar's top edge plus its 28 pixels, at c.top() + 30.
  // Its height is reduced by the same 30, so it ends at the child's bottom.
  const QRect plotArea(c.left(), c.top() + 30, c.width(), c.height() - 30);
  // The rectangle chart::draw returns serves as the data area for mapping sample values to pixels
  // below.
  const QRect pr = chart::draw(p, plotArea, plot);

  // Pointer resting on a sample, with the value tip the program shows.
  const auto& s = e.samples[hover];
  // Linear mapping from the x axis range onto the data area's width, so plot.x.max must differ
  // from plot.x.min. For example, with x from 0 to 10 and pr.left() = 60 and width 500, t = 2.5
  // lands at 60 + 0.25 * 500 = 185.
  const double px = pr.left() + (s.t - plot.x.min) / (plot.x.max - plot.x.min) * pr.width();
  // Same mapping for the y axis, measured up from pr.bottom(), because screen y grows downward.
  // Larger values therefore appear higher.
  const double py = pr.bottom() - (s.x - plot.y.min) / (plot.y.max - plot.y.min) * pr.height();
  // Antialiasing is switched on only for the ring and off again afterwards. The tooltip and
  // pointer are then drawn without it, like the rest of the screen.
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(220, 0, 0), 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(px, py), 5.0, 5.0);
  p.setRenderHint(QPainter::Antialiasing, false);
  // The tip sits 14 pixels right of and 22 pixels below the marked point. It numbers the point
  // from 1, so hover 74 shows as point 75.
  tooltip(p, QPoint(int(px) + 14, int(py) + 22),
          QStringLiteral("Punkt %1:  t = %2 s;  x = %3 mm")
              .arg(hover + 1)
              .arg(product::num(s.t, 2), product::num(s.x, 2)));
  // The pointer's tip is offset one pixel from the ring's centre.
  mousePointer(p, QPoint(int(px) + 1, int(py) + 1));
  return img;
}

// Draws the simulation child window without a project tree or an open menu (-1). A settings panel
// on the left holds the model, the solver and buttons, and two result charts are stacked on the
// right.
QImage simulation(const experiment::Experiment& e) {
  QImage img = app::canvas(kScreen.width(), kScreen.height());
  QPainter p(&img);
  app::Options o;
  o.caption = QStringLiteral("Morvix - [Federpendel.mvx - Simulation]");
  o.projectTree = false;
  o.openMenu = -1;
  o.channel = QStringLiteral("x - Weg [mm]");
  o.status = {
      {QStringLiteral("Simulation beendet"), 420},
      {QStringLiteral("%1 Schritte").arg(e.sim.steps), 110},
      {QStringLiteral("RMS-Abweichung %1 mm").arg(product::num(e.sim.rmsDeviation, 3)), 190},
      {QStringLiteral("NUM"), 40}};
  const app::Frame f = app::mainWindow(p, kDesktop, o);
  taskbar(
      p, kTaskbar,
      {QStringLiteral("Morvix - [Federpendel.mvx]"), QStringLiteral("Explorer - C:\\Messungen")}, 0,
      QStringLiteral("11:05"));

  const QRect win(f.mdi.left() + 4, f.mdi.top() + 4, f.mdi.width() - 8, f.mdi.height() - 8);
  const QRect c =
      childWindow(p, win, QStringLiteral("Simulation: Feder-Masse-Dämpfer"), true, Icon::Simulate);

  // Left: model and solver settings.
  const int panelW = 262;
  // The panel is 262 pixels wide, inset 6 from the child's left and 4 from its top and bottom.
  const QRect panel(c.left() + 6, c.top() + 4, panelW, c.height() - 8);
  // The "Modell" group is 230 pixels tall. The four field rows below start at +138 and step 22
  // pixels, so the last one ends at 138 + 66 + 21 = 225, inside it.
  groupBox(p, QRect(panel.left(), panel.top(), panelW, 230), QStringLiteral("Modell"));
  const QRect sketch(panel.left() + 10, panel.top() + 20, 70, 110);
  p.fillRect(sketch, Qt::white);
  thinSunken(p, sketch);
  artwork::RigStyle bare;
  bare.annotate = false;
  bare.computer = false;
  // The rig is drawn 2 pixels inside the sketch's sides and 3 pixels inside its top and bottom,
  // with annotations and the computer switched off.
  artwork::testRig(p, QRectF(sketch.adjusted(2, 3, -2, -3)), bare);
  // The text is HTML with character entities and sub tags, passed to richText in a box 262 - 100 =
  // 162 pixels wide.
  artwork::richText(
      p, QRectF(sketch.right() + 10, panel.top() + 24, panelW - 100, 40),
      QStringLiteral("m&#183;x'' + b&#183;x' + k&#183;x<br>= F<sub>0</sub>&#183;cos(&#937;t)"),
      retro::font(11), Qt::black);
  text(p, QRect(sketch.right() + 10, panel.top() + 66, panelW - 100, 60),
       QStringLiteral("Parameter aus der\nAnpassung \u201EGedämpfte\nSchwingung\u201C übernommen"),
       Qt::AlignLeft | Qt::AlignTop, color::shadow);

  const experiment::Derived& d = e.derived;
  struct Field {
    QString label, value, unit;
  };
  const QList<Field> fields{
      {QStringLiteral("Masse m:"), product::num(d.mass, 4), QStringLiteral("kg")},
      {QStringLiteral("Dämpfung b:"), product::num(d.dampingCoeff, 4), QStringLiteral("kg/s")},
      {QStringLiteral("Federkonstante k:"),
       product::num(experiment::Experiment::kSpringConstant, 3), QStringLiteral("N/m")},
      {QStringLiteral("Erregung F0:"), product::num(e.sim.forceAmplitude, 3), QStringLiteral("N")},
  };
  int y = panel.top() + 138;
  // Each row has a 100-pixel label at +10, a 90-pixel right-aligned edit at +112 and a unit at
  // +208. The unit's 50 pixels end at 258, within the 262-pixel panel.
  for (const Field& fd : fields) {
    text(p, QRect(panel.left() + 10, y, 100, 21), fd.label);
    edit(p, QRect(panel.left() + 112, y, 90, 21), fd.value, Qt::AlignRight);
    text(p, QRect(panel.left() + 208, y, 50, 21), fd.unit);
    y += 22;
  }

  // The solver group starts 8 pixels below the model group's 230-pixel height. Being 150 tall, it
  // ends at +388.
  const int sy = panel.top() + 238;
  groupBox(p, QRect(panel.left(), sy, panelW, 150), QStringLiteral("Lösungsverfahren"));
  text(p, QRect(panel.left() + 10, sy + 20, 90, 21), QStringLiteral("Verfahren:"));
  combo(p, QRect(panel.left() + 100, sy + 20, 150, 21), QStringLiteral("Runge-Kutta 4. Ord."));
  text(p, QRect(panel.left() + 10, sy + 46, 90, 21), QStringLiteral("Schrittweite:"));
  // The step size is shown in milliseconds: dt in seconds times 1000, so 0.005 s appears as 5.0
  // with one decimal.
  edit(p, QRect(panel.left() + 100, sy + 46, 70, 21), product::num(e.sim.dt * 1000.0, 1),
       Qt::AlignRight);
  text(p, QRect(panel.left() + 176, sy + 46, 30, 21), QStringLiteral("ms"));
  text(p, QRect(panel.left() + 10, sy + 72, 90, 21), QStringLiteral("Endzeit:"));
  edit(p, QRect(panel.left() + 100, sy + 72, 70, 21),
       product::num(experiment::Experiment::kDuration, 1), Qt::AlignRight);
  text(p, QRect(panel.left() + 176, sy + 72, 30, 21), QStringLiteral("s"));
  checkBox(p, QPoint(panel.left() + 10, sy + 102), QStringLiteral("&Messung überlagern"), true);
  checkBox(p, QPoint(panel.left() + 10, sy + 122), QStringLiteral("&Frequenzgang berechnen"), true);

  // The buttons sit 10 pixels below the solver group's end. Widths 84, 84 and 82 with 6-pixel gaps
  // fill exactly the panel's 262 pixels.
  const int by = sy + 160;
  button(p, QRect(panel.left(), by, 84, 25), QStringLiteral("&Start"), {true, true});
  button(p, QRect(panel.left() + 90, by, 84, 25), QStringLiteral("S&topp"),
         {false, false, false, true});
  button(p, QRect(panel.left() + 180, by, 82, 25), QStringLiteral("&Export..."));
  // Progress and the resonance found, where the window leaves room for them below.
  if (by + 124 <= panel.bottom()) {
    // The block reaches from by + 34 down to by + 76 + 48 = by + 124. The condition above
    // therefore draws it only when its last text box fits inside the panel.
    text(p, QRect(panel.left(), by + 34, panelW, 16), QStringLiteral("Fortschritt: 100 %"));
    progress(p, QRect(panel.left(), by + 52, panelW, 18), 1.0);
    text(p, QRect(panel.left(), by + 76, panelW, 48),
         QStringLiteral("Resonanz bei f = %1 Hz\nmit %2 mm Amplitude")
             .arg(product::num(e.sim.resonancePeakF, 3), product::num(e.sim.resonancePeakAmp, 2)),
         Qt::AlignLeft | Qt::AlignTop);
  }

  // Right: the two result diagrams.
  const QRect right(panel.right() + 10, c.top() + 4, c.right() - panel.right() - 14,
                    c.height() - 8);
  // Each chart frame is half - 2 tall. The upper one ends 2 pixels above the midline and the lower
  // one starts 2 pixels below it, and each chart sits 2 pixels inside its frame.
  const int half = right.height() / 2;
  sunkenFieldFrame(p, QRect(right.left(), right.top(), right.width(), half - 2));
  chart::Plot free = plots::freeResponse(e);
  // The note is set on the plot object before chart::draw renders it.
  free.note = QStringLiteral("RMS-Abweichung: %1 mm").arg(product::num(e.sim.rmsDeviation, 3));
  chart::draw(p, QRect(right.left() + 2, right.top() + 2, right.width() - 4, half - 6), free);
  sunkenFieldFrame(p, QRect(right.left(), right.top() + half + 2, right.width(), half - 2));
  chart::draw(p, QRect(right.left() + 2, right.top() + half + 4, right.width() - 4, half - 6),
              plots::resonance(e));
  return img;
}

// Draws the print preview with no main-window frame, menu or project tree. A maximized window
// holds a button bar, a status bar and a grey area showing the report page at a fixed paper ratio.
QImage report(const experiment::Experiment& e) {
  QImage img = app::canvas(kScreen.width(), kScreen.height());
  QPainter p(&img);
  WindowStyle ws;
  ws.maximized = true;
  const QRect c =
      window(p, kDesktop, QStringLiteral("Morvix - [Prüfbericht 1999-047 - Seitenansicht]"), ws);
  taskbar(
      p, kTaskbar,
      {QStringLiteral("Morvix - [Federpendel.mvx]"), QStringLiteral("Explorer - C:\\Messungen")}, 0,
      QStringLiteral("11:12"));
  // The print preview replaces menu and tool bars with its own bar.
  const QRect bar(c.left(), c.top(), c.width(), 30);
  p.fillRect(bar, color::face);
  int x = c.left() + 6;
  for (const QString& b : {QStringLiteral("&Drucken..."), QStringLiteral("&Nächste Seite"),
                           QStringLiteral("&Vorherige Seite"), QStringLiteral("&Zwei Seiten")}) {
    // Button width grows with the character count, ampersand included: "&Drucken..." has 11
    // characters, giving 11 * 6 + 24 = 90 pixels.
    const int w = b.size() * 6 + 24;
    // The fourth flag is set only for the button whose text contains "Vorherige".
    button(p, QRect(x, bar.top() + 4, w, 23), b,
           {false, false, false, b.contains(QStringLiteral("Vorherige"))});
    x += w + 4;
  }
  text(p, QRect(x + 6, bar.top(), 44, 30), QStringLiteral("Zoom:"));
  combo(p, QRect(x + 44, bar.top() + 5, 96, 21), QStringLiteral("Ganze Seite"));
  // Skips past the zoom label and the 96-pixel combo, which ends at x + 140, leaving 12 pixels
  // before the close button.
  x += 152;
  button(p, QRect(x, bar.top() + 4, 84, 23), QStringLiteral("&Schließen"));
  etchedHLine(p, c.left(), c.right(), bar.bottom() + 1);

  // The status bar covers the child's last 20 rows, from c.bottom() - 19 to c.bottom() inclusive.
  const QRect status(c.left(), c.bottom() - 19, c.width(), 20);
  statusBar(p, status,
            {{QStringLiteral("Seite 1 von 2"), 120},
             {QStringLiteral("Drucker: HP LaserJet 5 an LPT1:"), 300},
             {QStringLiteral("A4 Hochformat"), 0}});
  // The grey area starts 2 pixels below the etched line at bar.bottom() + 1. Its height makes its
  // last row status.top() - 2, one pixel clear of the status bar.
  const QRect area(c.left(), bar.bottom() + 3, c.width(), status.top() - bar.bottom() - 4);
  p.fillRect(area, color::shadow);

  // The page keeps 12 pixels above and below and takes the A4 proportion of width = height / √2. A
  // 470-pixel area gives a page of 446 by about 315 pixels.
  const double pageH = area.height() - 24.0;
  const double pageW = pageH / std::sqrt(2.0);
  const QRectF page(area.center().x() - pageW / 2.0, area.top() + 12, pageW, pageH);
  // The black copy offset by 5 pixels is painted first, so the white page covers all of it except
  // a shadow along the right and bottom.
  p.fillRect(page.translated(5, 5), Qt::black);
  p.fillRect(page, Qt::white);
  reportPage(p, page, e);
  return img;
}

}  // namespace screens
