/*
 * Paints a mock main window of the measurement program with QPainter and supplies the table data
 * shown inside it. canvas() makes the image to paint on. mainWindow() then draws, from top to
 * bottom, the framed window, the menu bar, the tool bars and the status bar, optionally the docked
 * project tree, and finally the grey workspace. It returns the rectangles needed to draw document
 * windows and menus on top. tableColumns() and tableRows() must be called with the same withSpeed
 * flag so that the header and each row have the same number of cells.
 */
#include "appwindow.h"

#include "product.h"

namespace app {

QImage canvas(int width, int height, const QColor& fill) {
  QImage img(width, height, QImage::Format_RGB32);
  // 96 dpi, so that point sizes on the pictures mean what they mean on the screen.
  img.setDotsPerMeterX(3780);
  // 3780 dots per metre is 96 divided by 0.0254, rounded.
  img.setDotsPerMeterY(3780);
  img.fill(fill);
  return img;
}

// The titles keep Qt's & mnemonic markers; Options::openMenu is passed to menuBar() together with
// this list.
QStringList menuTitles() {
  return {QStringLiteral("&Datei"),   QStringLiteral("&Bearbeiten"), QStringLiteral("&Ansicht"),
          QStringLiteral("&Messung"), QStringLiteral("A&uswertung"), QStringLiteral("&Simulation"),
          QStringLiteral("E&xtras"),  QStringLiteral("&?")};
}

void projectTree(QPainter& p, const QRect& r, int selected) {
  using retro::Icon;
  // Each item gives a depth (0 root, 1 folder, 2 leaf), a caption and an icon; the two trailing
  // flags are set only on the root and the folders.
  QList<retro::TreeItem> items{
      {0, product::kDocument, Icon::Project, true, true},
      {1, QStringLiteral("Messreihen"), Icon::Folder, true, true},
      {2, QStringLiteral("1: Federpendel"), Icon::Table},
      {2, QStringLiteral("2: Kalibrierung"), Icon::Table},
      {1, QStringLiteral("Diagramme"), Icon::Folder, true, true},
      {2, QStringLiteral("Weg-Zeit-Diagramm"), Icon::Chart},
      {2, QStringLiteral("Residuen"), Icon::Chart},
      {1, QStringLiteral("Anpassungen"), Icon::Folder, true, true},
      {2, QStringLiteral("Gedämpfte Schwingung"), Icon::Fit},
      {1, QStringLiteral("Simulationen"), Icon::Folder, true, true},
      {2, QStringLiteral("Feder-Masse-Dämpfer"), Icon::Simulate},
      {1, QStringLiteral("Berichte"), Icon::Folder, true, true},
      {2, QStringLiteral("Prüfbericht 1999-047"), Icon::Report},
  };
  // selected indexes this flat list of 13 items, not a branch: the default treeSelection of 2
  // highlights "1: Federpendel", and any index outside 0..12 highlights nothing.
  if (selected >= 0 && selected < items.size()) items[selected].selected = true;
  retro::tree(p, r, items);
}

// Layout runs top-down with y as a cursor: a 19 px menu bar, a 2 px etched line, a 28 px tool bar
// and another 2 px line. The status bar is pinned to the bottom, and the body takes whatever lies
// between.
Frame mainWindow(QPainter& p, const QRect& outer, const Options& o) {
  using namespace retro;
  Frame f;
  WindowStyle ws;
  ws.maximized = o.maximized;
  // An empty caption falls back to a title built from product::kDocument.
  const QString caption =
      o.caption.isEmpty() ? QStringLiteral("Morvix - [%1]").arg(product::kDocument) : o.caption;
  f.client = window(p, outer, caption, ws);
  QRect c = f.client;

  // f.menus keeps the rectangles that menuBar() returns for the titles.
  f.menus = menuBar(p, QRect(c.left(), c.top(), c.width(), 19), menuTitles(), o.openMenu);
  int y = c.top() + 19;
  etchedHLine(p, c.left(), c.right(), y);
  y += 2;

  const QList<Tool> standard{
      {Icon::New},     {Icon::Open},     {Icon::Save},   toolSeparator(), {Icon::Print},
      {Icon::Preview}, toolSeparator(),  {Icon::Cut},    {Icon::Copy},    {Icon::Paste},
      {Icon::Undo},    toolSeparator(),  {Icon::Import}, {Icon::Table},   {Icon::Chart},
      {Icon::Fit},     {Icon::Simulate}, {Icon::Report}, toolSeparator(), {Icon::Zoom},
      {Icon::Help},
  };
  const int barH = 28;
  // toolBar() returns the x where the standard buttons end, and the data bar is placed from there.
  const int endStd = toolBar(p, QRect(c.left(), y, c.width(), barH), standard);
  if (o.dataToolbar) {
    // The data bar sits beside the standard bar when there is room, as docked bars do.
    const int x0 = endStd + 6;
    etchedVLine(p, x0 - 3, y + 2, y + barH - 3);
    thinRaised(p, QRect(x0 + 1, y + 2, 3, barH - 4));
    text(p, QRect(x0 + 10, y, 60, barH), QStringLiteral("Messreihe:"));
    // With c.right() = 799 and endStd = 400: x0 = 406, comboW = min(190, 121) = 121, and the
    // channel combo gets min(150, 146) = 146. With endStd = 500, comboW is 71, so both combos and
    // the channel label are dropped and only the series label is drawn.
    const int comboW = qMin(190, (c.right() - x0 - 150) / 2);
    if (comboW > 80) {
      combo(p, QRect(x0 + 70, y + 3, comboW, 21), QStringLiteral("Messreihe 1: Federpendel"));
      text(p, QRect(x0 + 78 + comboW, y, 40, barH), QStringLiteral("Kanal:"));
      combo(p, QRect(x0 + 118 + comboW, y + 3, qMin(150, c.right() - x0 - 126 - comboW), 21),
            o.channel.isEmpty() ? QStringLiteral("x - Weg [mm]") : o.channel);
    }
  }
  y += barH;
  etchedHLine(p, c.left(), c.right(), y);
  y += 2;

  const int statusH = 20;
  // Computed before the body because the body's height ends at the status bar's top edge.
  f.status = QRect(c.left(), c.bottom() - statusH + 1, c.width(), statusH);
  QList<QPair<QString, int>> panels = o.status;
  // The default panel widths add up to the client width minus 90, with the first panel taking the
  // slack.
  if (panels.isEmpty())
    panels = {{QStringLiteral("Bereit"), c.width() - 330},
              {QStringLiteral("501 Messwerte"), 110},
              {QStringLiteral("Messreihe 1"), 90},
              {QStringLiteral("NUM"), 40}};
  statusBar(p, f.status, panels);

  QRect body(c.left(), y, c.width(), f.status.top() - y);
  if (o.projectTree) {
    const int w = 206;
    const QRect dock(body.left(), body.top(), w, body.height());
    p.fillRect(dock, color::face);
    // Docked panel caption with a close box.
    text(p, QRect(dock.left() + 14, dock.top() + 1, w - 30, 16), QStringLiteral("Projekt"));
    thinRaised(p, QRect(dock.left() + 3, dock.top() + 3, 3, 12));
    thinRaised(p, QRect(dock.left() + 7, dock.top() + 3, 3, 12));
    // A 12×11 close button; the loop below paints its X pixel by pixel as two 5-pixel diagonals
    // crossing in the middle.
    const QRect x(dock.right() - 15, dock.top() + 3, 12, 11);
    p.fillRect(x, color::face);
    raisedButtonFrame(p, x);
    for (int i = 0; i < 5; ++i) {
      p.fillRect(x.left() + 3 + i, x.top() + 3 + i, 1, 1, color::dark);
      p.fillRect(x.left() + 7 - i, x.top() + 3 + i, 1, 1, color::dark);
    }
    const QRect frame(dock.left() + 2, dock.top() + 18, w - 6, body.height() - 20);
    sunkenFieldFrame(p, frame);
    projectTree(p, frame.adjusted(2, 2, -2, -2), o.treeSelection);
    // The workspace starts 3 px to the right of the dock.
    body.setLeft(dock.right() + 3);
  }
  // The sunken frame is drawn on the body inset by 2 px, then f.mdi shrinks by another 2 px so the
  // returned rectangle is only the interior inside that border.
  f.mdi = body.adjusted(2, 0, 0, -2);
  sunkenFieldFrame(p, f.mdi);
  f.mdi = f.mdi.adjusted(2, 2, -2, -2);
  p.fillRect(f.mdi, color::workspace);
  return f;
}

QList<retro::Column> tableColumns(bool withSpeed) {
  QList<retro::Column> c{{QStringLiteral("t [s]"), 70},
                         {QStringLiteral("x [mm]"), 78},
                         {QStringLiteral("F [N]"), 70},
                         {QStringLiteral("T [°C]"), 62}};
  // The speed column exists only with withSpeed, matching the fifth cell that tableRows() appends.
  if (withSpeed) c.append({QStringLiteral("v [mm/s]"), 86});
  return c;
}

QList<QStringList> tableRows(const experiment::Experiment& e, int first, int count,
                             bool withSpeed) {
  QList<QStringList> rows;
  const auto& s = e.samples;
  // Indices past the last sample are dropped, so fewer than count rows may come back; count of
  // zero or less gives an empty list.
  for (int i = first; i < first + count && i < int(s.size()); ++i) {
    // Decimals per column: 2 for time and displacement, 3 for force, 1 for temperature.
    QStringList r{product::num(s[i].t, 2), product::num(s[i].x, 2), product::num(s[i].force, 3),
                  product::num(s[i].temp, 1)};
    if (withSpeed) {
      // Central differences, one-sided at the ends, as the derived column does.
      const int a = qMax(0, i - 1), b = qMin(int(s.size()) - 1, i + 1);
      // For i = 0 the pair is samples 0 and 1 (a forward difference); in the middle it is i−1 and
      // i+1; at the last index it is the last two samples. Speed is shown with 1 decimal.
      r.append(product::num((s[b].x - s[a].x) / (s[b].t - s[a].t), 1));
    }
    rows.append(r);
  }
  return rows;
}

}  // namespace app
