// Pictures around the program: splash screen, setup check, price list, ordering and the
// closing slide.

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "../../assets/publisher.h"
#include "appwindow.h"
#include "artwork.h"
#include "product.h"
#include "screens.h"

namespace screens {

using namespace retro;

namespace {

// Wraps a UTF-16 constant from the publisher header in a QString. With no length given,
// QString::fromUtf16 reads up to the terminating zero, so each of those constants must end with
// one.
QString pub(const char16_t* value) { return QString::fromUtf16(value); }

// Builds the window style for the dialog-like screens: no minimize or maximize box, a help button
// and no application icon. prices() keeps a local copy, and the other screens pass it straight to
// window().
WindowStyle dialogStyle() {
  WindowStyle s;
  s.minimize = false;
  s.maximize = false;
  s.help = true;
  s.appIcon = false;
  return s;
}

// Draws one-pixel grid lines every step pixels, starting at the left and top edges. Example: for
// an 800-pixel-wide rect with step 20, right() is 799, so vertical lines fall at x = 0, 20, …,
// 780, which makes 40 lines. Antialiasing is switched off so each line stays one sharp pixel, and
// save/restore hands the pen and hints back to the caller unchanged.
void graphPaper(QPainter& p, const QRect& r, int step, const QColor& c) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(c);
  for (int x = r.left(); x <= r.right(); x += step) p.drawLine(x, r.top(), x, r.bottom());
  for (int y = r.top(); y <= r.bottom(); y += step) p.drawLine(r.left(), y, r.right(), y);
  p.restore();
}

void decorativeSwing(QPainter& p, const QRectF& r, const QColor& line, const QColor& dots) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath path;
  // Samples the damped cosine e^(-2.2t)·cos(12πt + 0.4) at 601 points, with t running from 0 to 1
  // across the rect's width. That gives six full periods, and the amplitude falls to e^-2.2 ≈ 0.11
  // of its starting size by the right edge.
  for (int i = 0; i <= 600; ++i) {
    const double t = i / 600.0;
    const double y = std::exp(-2.2 * t) * std::cos(2 * M_PI * 6.0 * t + 0.4);
    // The curve value lies in -1..1 and is scaled to half the rect height. It is subtracted from
    // the centre because screen y grows downward, so at t = 0 the point sits cos(0.4) ≈ 0.92
    // half-heights above the centre.
    const QPointF q(r.left() + t * r.width(), r.center().y() - y * r.height() / 2);
    // The first sample starts the path and every later one extends it, so the curve is one open
    // polyline.
    if (i == 0)
      path.moveTo(q);
    else
      path.lineTo(q);
  }
  // The curve is stroked 3 pixels wide; the pen is then cleared so the dots that follow are filled
  // with no outline.
  p.setPen(QPen(line, 3.0));
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  p.setBrush(dots);
  // Places 91 dots along the same curve, so dot and line share their shape and decay.
  for (int i = 0; i <= 90; ++i) {
    const double t = i / 90.0;
    // A fixed pseudo-random scatter keeps the dots looking measured, not drawn.
    const double jitter = std::sin(i * 12.9898) * 0.06;
    // Since |sin| ≤ 1, a dot strays at most 0.06 half-heights from the line; in title()'s
    // 200-pixel band that is at most 6 pixels.
    const double y = std::exp(-2.2 * t) * std::cos(2 * M_PI * 6.0 * t + 0.4) + jitter;
    p.drawEllipse(QPointF(r.left() + t * r.width(), r.center().y() - y * r.height() / 2), 2.6, 2.6);
  }
  p.restore();
}

}  // namespace

// Paints the splash picture back to front: gradient, grid paper, curve band, mark and headings,
// then the translucent lower band and finally the outer frame. Each later fill covers what lies
// beneath it, so this order decides what shows.
QImage title(const experiment::Experiment&) {
  QImage img = app::canvas(800, 560);
  QPainter p(&img);
  // The gradient runs from y 0 to 560, the full image height, so the colour ramp covers the whole
  // picture.
  QLinearGradient bg(0, 0, 0, 560);
  bg.setColorAt(0, QColor(6, 20, 66));
  bg.setColorAt(1, QColor(28, 80, 160));
  p.fillRect(img.rect(), bg);
  // With an alpha of 20, the 20-pixel grid only faintly tints the gradient.
  graphPaper(p, img.rect(), 20, QColor(255, 255, 255, 20));
  // The curve band spans y 300 to 500, so its lower 30 pixels end up under the dark band filled at
  // y 470.
  decorativeSwing(p, QRectF(0, 300, 800, 200), QColor(255, 196, 64, 170),
                  QColor(255, 255, 255, 150));

  artwork::productMark(p, QRectF(56, 56, 150, 150));
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setPen(Qt::white);
  p.setFont(smoothFont(104, true));
  // The product name box starts at x 236, clear of the mark, which ends at 56 + 150 = 206.
  p.drawText(QRect(236, 40, 540, 120), Qt::AlignLeft | Qt::AlignVCenter, product::kName);
  p.setFont(smoothFont(26));
  p.setPen(QColor(255, 210, 110));
  p.drawText(QRect(242, 150, 540, 36), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Version ") + product::kVersion);
  p.setPen(Qt::white);
  p.setFont(smoothFont(22));
  p.drawText(QRect(56, 232, 700, 32), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Messdatenanalyse \u00B7 Kurvenanpassung \u00B7 Simulation"));
  p.setFont(smoothFont(15));
  p.setPen(QColor(200, 215, 240));
  p.drawText(QRect(56, 266, 700, 24), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Das Werkzeug für Ingenieure, Prüflabore und Hochschulen"));

  // Lower band with the loading state and the publisher.
  const QRect band(0, 470, 800, 90);
  // Translucent black (alpha 110) darkens whatever is already there, including the tail of the
  // curve, rather than hiding it.
  p.fillRect(band, QColor(0, 0, 0, 110));
  p.setFont(smoothFont(13));
  p.setPen(Qt::white);
  p.drawText(QRect(24, 482, 400, 18), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Module werden geladen: Simulation ..."));
  // Antialiasing is off here so the progress bar's edges land on whole pixels.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(QRect(24, 506, 300, 10), QColor(255, 255, 255, 60));
  // The filled part is 228 of the 300-pixel track, a fixed 76 % bar; nothing here ties it to real
  // loading.
  p.fillRect(QRect(24, 506, 228, 10), QColor(255, 196, 64));
  p.setFont(smoothFont(12));
  p.setPen(QColor(200, 215, 240));
  p.drawText(
      QRect(24, 526, 420, 20), Qt::AlignLeft | Qt::AlignVCenter,
      QStringLiteral("\u00A9 1999 %1. Alle Rechte vorbehalten.").arg(pub(publisher::kCompany)));
  // The logo is drawn in white so it stands out on the dark band.
  artwork::publisherLogo(p, QRectF(470, 484, 310, 60), Qt::white);

  // Antialiasing is switched off again before the outline so that the one-pixel frame falls
  // exactly on the edge pixels.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  // drawRect with a one-pixel pen covers width + 1 pixels, so the rect is shrunk by one: for
  // 800×560 the outline covers x 0..799 and y 0..559, inside the image.
  p.drawRect(img.rect().adjusted(0, 0, -1, -1));
  return img;
}

// Paints a 640×480 setup screen: a blue-to-black backdrop with a shadowed heading, and a dialog
// holding a requirements table with check marks and a Back/Next/Cancel button row.
QImage requirements() {
  QImage img = app::canvas(640, 480);
  QPainter p(&img);
  QLinearGradient bg(0, 0, 0, 480);
  bg.setColorAt(0, QColor(0, 0, 255));
  bg.setColorAt(1, QColor(0, 0, 0));
  p.fillRect(img.rect(), bg);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setFont(smoothFont(34, true, true, QStringLiteral("Liberation Serif")));
  // The heading is drawn twice: first in black 3 pixels right and down, then in white at the base
  // position, which gives a drop shadow.
  p.setPen(Qt::black);
  p.drawText(QRect(21, 15, 600, 50), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Morvix 2.1 Setup"));
  p.setPen(Qt::white);
  p.drawText(QRect(18, 12, 600, 50), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Morvix 2.1 Setup"));

  const QRect dlg(50, 96, 540, 318);
  // window() draws the frame and title bar and returns the client area; every later position in
  // this dialog is measured from c.
  const QRect c = window(p, dlg, QStringLiteral("Morvix Setup - Systemprüfung"), dialogStyle());
  // A 32-pixel computer: the 16-pixel setup icon drawn twice as large.
  QImage small(16, 16, QImage::Format_ARGB32);
  // A transparent fill keeps the unpainted pixels of the icon see-through when it is scaled onto
  // the dialog.
  small.fill(Qt::transparent);
  {
    // The inner painter lives only inside these braces, so it has finished with small before small
    // is drawn below.
    QPainter ip(&small);
    icon(ip, QPoint(0, 0), Icon::Setup);
  }
  p.drawImage(QRect(c.left() + 12, c.top() + 12, 32, 32), small);
  text(p, QRect(c.left() + 56, c.top() + 10, c.width() - 66, 36),
       QStringLiteral(
           "Das Setup-Programm hat Ihren Computer geprüft. Morvix benötigt mindestens die "
           "folgende Ausstattung:"),
       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);

  // The four column widths add up to 100 + 164 + 186 + 50 = 500 pixels. The untitled last column
  // stays empty in every row and gets a check icon drawn over it afterwards.
  Grid g;
  g.rowHeaders = false;
  g.rowHeight = 19;
  g.columns = {{QStringLiteral("Komponente"), 100, Qt::AlignLeft},
               {QStringLiteral("Mindestens"), 164, Qt::AlignLeft},
               {QStringLiteral("Vorhanden"), 186, Qt::AlignLeft},
               {QString(), 50, Qt::AlignLeft}};
  // The detected values are listed in the same order as product::requirements(); they are paired
  // with it purely by index i.
  const QStringList found{QStringLiteral("Windows 98"),
                          QStringLiteral("Pentium II 300 MHz"),
                          QStringLiteral("64 MB"),
                          QStringLiteral("1,2 GB frei (Laufwerk C:)"),
                          QStringLiteral("1024 \u00D7 768, 65536 Farben"),
                          QStringLiteral("CD-ROM (Laufwerk E:)")};
  const auto& req = product::requirements();
  for (std::size_t i = 0; i < req.size(); ++i)
    g.rows.append({req[i].topic, req[i].minimum, found[int(i)], QString()});
  // The height is an 18-pixel header plus 6 rows of 19 pixels plus 4 for the frame (2 pixels on
  // each side): 18 + 114 + 4 = 136. The grid is then drawn 2 pixels inside that frame.
  const QRect gr(c.left() + 12, c.top() + 54, c.width() - 24, 18 + 6 * 19 + 4);
  sunkenFieldFrame(p, gr);
  grid(p, gr.adjusted(2, 2, -2, -2), g);
  for (int i = 0; i < 6; ++i)
    icon(p, QPoint(gr.left() + 2 + 450 + 16, gr.top() + 2 + 18 + i * 19 + 1), Icon::Check);

  icon(p, QPoint(c.left() + 12, gr.bottom() + 12), Icon::Info);
  text(p, QRect(c.left() + 36, gr.bottom() + 8, c.width() - 48, 34),
       QStringLiteral(
           "Ihr Computer erfüllt alle Voraussetzungen. Klicken Sie auf \u201EWeiter\u201C, um mit "
           "der Installation fortzufahren."),
       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
  // The etched line sits 40 pixels above the client bottom, just over the button row that starts
  // 30 pixels above it.
  etchedHLine(p, c.left() + 8, c.right() - 8, c.bottom() - 40);
  const int by = c.bottom() - 30;
  button(p, QRect(c.right() - 270, by, 80, 23), QStringLiteral("< &Zurück"));
  button(p, QRect(c.right() - 186, by, 80, 23), QStringLiteral("&Weiter >"), {true, true});
  button(p, QRect(c.right() - 92, by, 80, 23), QStringLiteral("Abbrechen"));
  return img;
}

// Paints the order form: a price grid with per-row sums, a totals block with shipping and included
// VAT, payment and delivery group boxes, notes and a button row. All positions derive from the
// client rect c and from the grid's bottom edge.
QImage prices() {
  QImage img = app::canvas(800, 560);
  QPainter p(&img);
  WindowStyle ws = dialogStyle();
  const QRect c = window(p, img.rect(), QStringLiteral("Bestellformular - Morvix 2.1"), ws);
  // l and w leave a 10-pixel margin on each side of the client area.
  const int l = c.left() + 10, w = c.width() - 20;
  text(p, QRect(l, c.top() + 8, w, 18),
       QStringLiteral("Preisliste - alle Preise in DM und Euro einschließlich %1 % Mehrwertsteuer")
           .arg(product::num(product::kVatPercent, 0)),
       Qt::AlignLeft | Qt::AlignVCenter, color::dark, true);

  Grid g;
  g.rowHeaders = false;
  g.rowHeight = 20;
  // The six column widths add up to 670 pixels; the two columns given no alignment use the Grid
  // default.
  g.columns = {{QStringLiteral("Art.-Nr."), 66, Qt::AlignLeft},
               {QStringLiteral("Bezeichnung"), 262, Qt::AlignLeft},
               {QStringLiteral("Menge"), 56, Qt::AlignHCenter},
               {QStringLiteral("Preis DM"), 96},
               {QStringLiteral("Preis \u20AC"), 90},
               {QStringLiteral("Summe DM"), 100}};
  // The quantity for each price row, matched to product::prices() by index: the first and fifth
  // items are ordered once, the rest not at all.
  const int quantities[] = {1, 0, 0, 0, 1};
  double subtotal = 0.0;
  const auto& list = product::prices();
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The row sum is the quantity times the DM price, so rows with quantity 0 are still listed and
    // add nothing to the subtotal.
    const double sum = quantities[i] * list[i].dm;
    subtotal += sum;
    g.rows.append({list[i].article, list[i].item, QString::number(quantities[i]),
                   product::money(list[i].dm), product::money(product::euro(list[i].dm)),
                   product::money(sum)});
  }
  // The current cell is row 0, column 2, which is the quantity of the first article.
  g.currentRow = 0;
  g.currentColumn = 2;
  // The height is an 18-pixel header plus 5 rows of 20 pixels plus 4 for the frame, which is room
  // for five price rows.
  const QRect gr(l, c.top() + 32, w, 18 + 5 * 20 + 4);
  sunkenFieldFrame(p, gr);
  grid(p, gr.adjusted(2, 2, -2, -2), g);

  // Shipping is added once, after all the row sums.
  const double total = subtotal + product::kShippingDm;
  // Prices include VAT, so the tax is taken out of the gross amount as total · p / (100 + p).
  // Example: with p = 16 and a total of 116, the VAT is 116 · 16 / 116 = 16.
  const double vat = total * product::kVatPercent / (100.0 + product::kVatPercent);
  const QList<QPair<QString, QString>> sums{
      {QStringLiteral("Zwischensumme:"), product::dmText(subtotal)},
      {QStringLiteral("Versand und Verpackung:"), product::dmText(product::kShippingDm)},
      {QStringLiteral("Gesamtbetrag:"), product::dmText(total)},
      {QStringLiteral("entspricht:"), product::euroText(total)},
      {QStringLiteral("darin enthaltene MwSt. (%1 %):").arg(product::num(product::kVatPercent, 0)),
       product::dmText(vat)},
  };
  // The totals block is 330 pixels wide and ends at the grid's right edge: labels take 200 pixels
  // and values 126, right-aligned.
  const int sx = gr.right() - 330;
  int sy = gr.bottom() + 10;
  for (int i = 0; i < sums.size(); ++i) {
    // Row 2 is the grand total. It gets an etched rule above it, bold text and a 22-pixel step
    // instead of 19.
    const bool strong = (i == 2);
    if (strong) etchedHLine(p, sx, gr.right(), sy - 2);
    text(p, QRect(sx, sy, 200, 19), sums[i].first, Qt::AlignLeft | Qt::AlignVCenter, color::dark,
         strong);
    text(p, QRect(sx + 200, sy, 126, 19), sums[i].second, Qt::AlignRight | Qt::AlignVCenter,
         color::dark, strong);
    sy += strong ? 22 : 19;
  }

  // The payment box starts at the same height as the totals, to their left.
  const int gy = gr.bottom() + 10;
  groupBox(p, QRect(l, gy, 300, 104), QStringLiteral("Zahlungsweise"));
  radio(p, QPoint(l + 12, gy + 22), QStringLiteral("&Vorkasse / Verrechnungsscheck"), true);
  radio(p, QPoint(l + 12, gy + 42), QStringLiteral("&Nachnahme"), false);
  radio(p, QPoint(l + 12, gy + 62), QStringLiteral("&Rechnung (Behörden, Hochschulen)"), false);
  checkBox(p, QPoint(l + 12, gy + 82), QStringLiteral("&Lastschrift erwünscht"), false, true);

  const int dy = gy + 114;
  groupBox(p, QRect(l, dy, w, 112), QStringLiteral("Lieferanschrift"));
  const QStringList labels{QStringLiteral("Firma / Institut:"), QStringLiteral("Name:"),
                           QStringLiteral("Straße:"), QStringLiteral("PLZ, Ort:")};
  const QStringList values{QStringLiteral("Prüflabor Schwingungstechnik"), QString(), QString(),
                           QString()};
  for (int i = 0; i < labels.size(); ++i) {
    // The four address fields go two per row. Example: i = 3 gives column 1 and row 1, so x = l +
    // 12 + w/2 and y = dy + 50.
    const int col = i % 2, row = i / 2;
    const int x = l + 12 + col * (w / 2);
    const int y = dy + 22 + row * 28;
    text(p, QRect(x, y, 100, 21), labels[i]);
    // The edit width w/2 − 124 leaves room for the 100-pixel label plus a gap before the next
    // column.
    edit(p, QRect(x + 100, y, w / 2 - 124, 21), values[i], Qt::AlignLeft, false, i == 0);
  }
  text(p, QRect(l + 12, dy + 80, w - 24, 20),
       QStringLiteral("Die Schul- und Hochschulversion liefern wir gegen Nachweis der Lehr- oder "
                      "Studientätigkeit."),
       Qt::AlignLeft | Qt::AlignVCenter, color::shadow);

  // The last row starts 10 pixels below the 112-pixel address box. Its height stretches down to 44
  // pixels above the client bottom, which leaves space for the buttons at bottom − 32.
  const int ly = dy + 122;
  const int lh = c.bottom() - 44 - ly;
  groupBox(p, QRect(l, ly, 300, lh), QStringLiteral("Lieferform"));
  radio(p, QPoint(l + 12, ly + 22), QStringLiteral("&CD-ROM"), true);
  radio(p, QPoint(l + 12, ly + 42), QStringLiteral("3,5-Zoll-&Disketten (14 Stück)"), false);
  groupBox(p, QRect(l + 310, ly, w - 310, lh), QStringLiteral("Bemerkungen"));
  // The notes field is filled white before its sunken frame is drawn, so the frame lines stay on
  // top.
  const QRect memo(l + 322, ly + 20, w - 334, lh - 30);
  p.fillRect(memo, Qt::white);
  sunkenFieldFrame(p, memo);
  text(p, memo.adjusted(5, 3, -5, -3), QStringLiteral("Lieferung bitte an Labor 3, Raum 2.14."),
       Qt::AlignLeft | Qt::AlignTop);

  const int by = c.bottom() - 32;
  // Each button is 86 pixels wide and they are placed 92 pixels apart, which leaves a 6-pixel gap
  // between neighbours.
  button(p, QRect(c.right() - 280, by, 86, 23), QStringLiteral("&Drucken..."), {true, true});
  button(p, QRect(c.right() - 188, by, 86, 23), QStringLiteral("&Faxen..."));
  button(p, QRect(c.right() - 96, by, 86, 23), QStringLiteral("Schließen"));
  return img;
}

// Paints the ordering help screen: a white header with the publisher logo, a contact card on the
// left, numbered steps and hints in group boxes on the right, and a button row. Every block is
// sized from the header's bottom edge and from the reserved bottom margin.
QImage ordering() {
  QImage img = app::canvas(800, 560);
  QPainter p(&img);
  const QRect c = window(p, img.rect(), QStringLiteral("So bestellen Sie Morvix"), dialogStyle());

  const QRect head(c.left(), c.top(), c.width(), 84);
  p.fillRect(head, Qt::white);
  artwork::publisherLogo(p, QRectF(head.left() + 18, head.top() + 12, 420, 60),
                         artwork::kPublisherTeal);
  // Antialiasing is switched off so the etched line lands on whole pixels, whatever publisherLogo
  // left set.
  p.setRenderHint(QPainter::Antialiasing, false);
  etchedHLine(p, c.left(), c.right(), head.bottom() + 1);

  const int l = c.left() + 18;
  // 48 pixels are reserved at the bottom for the button row; the card and the hint box both end
  // here.
  const int bottom = c.bottom() - 48;
  text(p, QRect(l, head.bottom() + 12, 360, 18),
       QStringLiteral("Bestellen Sie direkt beim Hersteller:"), Qt::AlignLeft | Qt::AlignVCenter,
       color::dark, true);
  const QRect card(l, head.bottom() + 36, 360, bottom - head.bottom() - 36);
  p.fillRect(card, Qt::white);
  sunkenFieldFrame(p, card);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  // Draws one left-aligned line of text inside the card. x is measured from the card's left edge,
  // and the right side keeps a 10-pixel margin.
  auto line = [&](int y, int h, const QFont& f, const QColor& col, const QString& t, int x = 18) {
    p.setFont(f);
    p.setPen(col);
    p.drawText(QRect(card.left() + x, y, card.width() - x - 10, h),
               Qt::AlignLeft | Qt::AlignVCenter, t);
  };
  int y = card.top() + 14;
  line(y, 24, smoothFont(18, true), Qt::black, pub(publisher::kCompany));
  line(y + 28, 20, smoothFont(15), Qt::black, pub(publisher::kStreet));
  line(y + 48, 20, smoothFont(15), Qt::black, pub(publisher::kTown));
  const QList<QPair<Icon, QString>> ways{{Icon::Phone, pub(publisher::kPhone)},
                                         {Icon::Print, pub(publisher::kFax)},
                                         {Icon::Mail, pub(publisher::kEmail)},
                                         {Icon::Globe, pub(publisher::kWeb)}};
  // Contact rows start 86 pixels below the card's first line, after the company name and the two
  // address lines at offsets 28 and 48.
  y += 86;
  for (const auto& [kind, value] : ways) {
    icon(p, QPoint(card.left() + 18, y + 2), kind);
    // Each text is indented to 44 so it clears the icon at 18; the rows are 27 pixels apart.
    line(y, 20, smoothFont(15), Qt::black, value, 44);
    y += 27;
  }
  y += 10;
  p.setPen(QColor(200, 200, 200));
  p.drawLine(card.left() + 18, y, card.right() - 18, y);
  y += 10;
  line(y, 18, smoothFont(13, true), Qt::black, QStringLiteral("Telefonische Beratung"));
  line(y + 20, 18, smoothFont(13), Qt::black,
       QStringLiteral("Montag bis Freitag, 8.00 bis 17.00 Uhr"));
  line(y + 48, 18, smoothFont(13, true), QColor(0, 0, 160),
       QStringLiteral("Demo-Version und Updates:"));
  line(y + 68, 18, smoothFont(13), QColor(0, 0, 160), pub(publisher::kWeb2));

  // The right column starts 22 pixels right of the card and ends 18 pixels before the client's
  // right edge.
  const int rx = card.right() + 22;
  const int rw = c.right() - 18 - rx;
  // The box is 196 pixels high for three steps, placed 56 pixels apart from 26 pixels below its
  // top.
  const QRect steps(rx, head.bottom() + 12, rw, 196);
  groupBox(p, steps, QStringLiteral("In drei Schritten zu Ihrem Morvix"));
  const QStringList stepText{
      QStringLiteral("Bestellformular ausfüllen (Menü Extras, Bestellformular)"),
      QStringLiteral("per Fax, Post oder E-Mail an uns senden"),
      QStringLiteral("Lieferung auf CD-ROM innerhalb von drei Werktagen"),
  };
  for (int i = 0; i < stepText.size(); ++i) {
    const int sy = steps.top() + 26 + i * 56;
    const QRect num(steps.left() + 12, sy, 26, 26);
    // Antialiasing is on only for the round badge and off again for the number and text that
    // follow.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(artwork::kPublisherTeal);
    p.drawEllipse(num);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(smoothFont(14, true));
    p.setPen(Qt::white);
    p.drawText(num, Qt::AlignCenter, QString::number(i + 1));
    text(p, QRect(steps.left() + 48, sy - 4, steps.width() - 58, 34), stepText[i],
         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
  }
  // The hint box fills the space from 12 pixels below the steps down to the reserved bottom
  // margin.
  const QRect hint(rx, steps.bottom() + 12, rw, bottom - steps.bottom() - 12);
  groupBox(p, hint, QStringLiteral("Gut zu wissen"));
  const QStringList hints{
      QStringLiteral("Behörden und Hochschulen erhalten auf Wunsch eine Rechnung."),
      QStringLiteral("Registrierte Kunden erhalten Updates zum Vorzugspreis."),
      QStringLiteral("Die Demo-Version darf frei weitergegeben werden."),
  };
  for (int i = 0; i < hints.size(); ++i) {
    // Hints are placed 38 pixels apart, each one word-wrapped next to an info icon.
    const int hy = hint.top() + 22 + i * 38;
    icon(p, QPoint(hint.left() + 12, hy), Icon::Info);
    text(p, QRect(hint.left() + 36, hy - 2, hint.width() - 46, 34), hints[i],
         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
  }

  const int by = c.bottom() - 32;
  button(p, QRect(c.right() - 390, by, 124, 23), QStringLiteral("&Bestellformular..."));
  button(p, QRect(c.right() - 260, by, 124, 23), QStringLiteral("&Homepage besuchen"));
  button(p, QRect(c.right() - 104, by, 86, 23), QStringLiteral("OK"), {true, true});
  return img;
}

// Paints the closing slide: a diagonal gradient with grid and curve, a thank-you heading beside
// the product mark, and a white band along the bottom with the publisher logo and contact lines.
QImage closing() {
  // The largest size the player shows unscaled and whole within its window.
  QImage img = app::canvas(1008, 596);
  QPainter p(&img);
  // The gradient runs from the top-left to the bottom-right corner, so the colour changes
  // diagonally.
  QLinearGradient bg(0, 0, img.width(), img.height());
  bg.setColorAt(0, QColor(8, 30, 90));
  bg.setColorAt(1, QColor(10, 90, 110));
  p.fillRect(img.rect(), bg);
  graphPaper(p, img.rect(), 24, QColor(255, 255, 255, 16));
  // The curve band spans y 250 to 420 and ends above the white band that starts at 436.
  decorativeSwing(p, QRectF(0, 250, img.width(), 170), QColor(255, 196, 64, 120),
                  QColor(255, 255, 255, 110));

  artwork::productMark(p, QRectF(70, 60, 130, 130));
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setPen(Qt::white);
  p.setFont(smoothFont(52, true));
  p.drawText(QRect(230, 58, 770, 70), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Vielen Dank!"));
  p.setFont(smoothFont(24));
  p.drawText(QRect(232, 128, 770, 34), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Morvix %1 \u2013 Messdaten auswerten, Kurven anpassen,")
                 .arg(product::kVersion));
  p.drawText(QRect(232, 160, 770, 34), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Systeme simulieren."));
  p.setFont(smoothFont(20, true));
  p.setPen(QColor(255, 210, 110));
  p.drawText(QRect(232, 204, 770, 30), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Demo-Version: ") + pub(publisher::kWeb2));

  const QRect band(0, 436, img.width(), 160);
  p.fillRect(band, Qt::white);
  // A 4-pixel orange strip runs along the top edge of the white band.
  p.fillRect(QRect(0, 436, img.width(), 4), artwork::kPublisherOrange);
  artwork::publisherLogo(p, QRectF(60, 462, 460, 84), artwork::kPublisherTeal);
  p.setPen(QColor(30, 30, 30));
  p.setFont(smoothFont(16));
  // Three contact lines, each made of two values joined by a separator, drawn 28 pixels apart from
  // y 462.
  const QStringList address{
      pub(publisher::kStreet) + QStringLiteral(", ") + pub(publisher::kTown),
      pub(publisher::kPhone) + QStringLiteral("  \u00B7  ") + pub(publisher::kFax),
      pub(publisher::kEmail) + QStringLiteral("  \u00B7  ") + pub(publisher::kWeb)};
  for (int i = 0; i < address.size(); ++i)
    p.drawText(QRect(560, 462 + i * 28, 440, 26), Qt::AlignLeft | Qt::AlignVCenter, address[i]);
  return img;
}

}  // namespace screens
