/*
 * Renders the two A4 PDF leaflets with a QPdfWriter and one QPainter per file. Each public
 * function configures the writer through setUp, begins the painter, then lays out its pages from
 * top to bottom in millimetres through a Sheet. The Sheet converts millimetres to device units,
 * flows HTML text, and draws headings, tables and footers. A running y value in mm carries the
 * vertical position from one block to the next. After the painter ends, pinCreationDate reopens
 * the finished file and overwrites its creation timestamp, so the result is false if either
 * starting the painter or that rewrite fails.
 */
#include "documents.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <cctype>

#include "../../assets/publisher.h"
#include "artwork.h"
#include "chart.h"
#include "plots.h"
#include "product.h"
#include "retro.h"
#include "screens.h"

namespace documents {

namespace {

// Builds a QString from a null-terminated UTF-16 literal; every publisher constant goes through it
// before it is used in text.
QString pub(const char16_t* v) { return QString::fromUtf16(v); }

// The line of business is written as a title; inside a sentence it starts in lower case.
QString lowerFirst(QString s) {
  // An empty string is returned unchanged; only the first character is lowered and the rest keeps
  // its case.
  if (!s.isEmpty()) s[0] = s[0].toLower();
  return s;
}

const QColor kInk(25, 25, 25);
const QColor kNavy(8, 28, 96);

// Millimetre layout on a QPdfWriter page; text goes through QTextDocument so that
// paragraphs wrap and hyphen-free German reads naturally.
class Sheet {
 public:
  // k_ is device pixels per millimetre, the resolution in dots per inch divided by 25.4 mm per
  // inch; at the 300 dpi that setUp sets it is about 11.81. The Sheet only holds references, so
  // the writer and painter must outlive it.
  Sheet(QPdfWriter& writer, QPainter& painter)
      : w_(writer), p_(painter), k_(writer.resolution() / 25.4) {}

  double k() const { return k_; }
  // Converts a rectangle measured in mm from the page's top-left corner into device units; at 300
  // dpi, mm(20, 284, 130, 6) starts near (236, 3354).
  QRectF mm(double x, double y, double w, double h) const {
    return QRectF(x * k_, y * k_, w * k_, h * k_);
  }

  // Draws html at (x, y) mm, wrapped to width mm; returns the height used in mm.
  double flow(double x, double y, double width, const QString& html, double points,
              const QColor& color = kInk, bool bold = false) {
    QTextDocument doc;
    // Laying out against the PDF writer makes the font metrics match the page, so the line breaks
    // and the returned height agree with what is painted.
    doc.documentLayout()->setPaintDevice(&w_);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    doc.setDefaultFont(f);
    doc.setDocumentMargin(0);
    // The wrap width is in device units; the zero document margin set above makes the text start
    // exactly at x.
    doc.setTextWidth(width * k_);
    doc.setDefaultStyleSheet(
        QStringLiteral("p { margin-bottom: 4px; } li { margin-bottom: 6px; }"));
    // html is inserted without escaping, so callers pass markup; plain titles must be escaped
    // first, as heading does.
    doc.setHtml(QStringLiteral("<div style=\"color:%1\">%2</div>").arg(color.name(), html));
    p_.save();
    // The translation puts the document's origin at (x, y); save and restore keep it from
    // affecting later drawing.
    p_.translate(x * k_, y * k_);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, color);
    doc.documentLayout()->draw(&p_, ctx);
    p_.restore();
    // The layout height is in device units and is divided by k_ so that callers can add it to
    // their running y in mm.
    return doc.size().height() / k_;
  }

  double heading(double x, double y, double width, const QString& title,
                 const QColor& color = kNavy) {
    const double h = flow(x, y, width, title.toHtmlEscaped(), 13.5, color, true);
    p_.save();
    p_.setPen(QPen(artwork::kPublisherOrange, 0.5 * k_));
    // The orange rule is 30 mm long and 0.5 mm thick, drawn 0.8 mm below the text; the returned
    // height adds 3 mm of space under the title.
    p_.drawLine(QPointF(x * k_, (y + h + 0.8) * k_), QPointF((x + 30) * k_, (y + h + 0.8) * k_));
    p_.restore();
    return h + 3.0;
  }

  // For drawing code that measures text without a paint device (the charts): the size
  // is given in device pixels so that the metrics match the page.
  QFont pixelFont(double points, bool bold = false) const {
    // Converts points to device pixels as points × k_ × 25.4 / 72. At 300 dpi, 7.5 pt becomes 7.5
    // × 300 / 72 = 31.25 px.
    return retro::smoothFont(points * k_ * 25.4 / 72.0, bold);
  }

  // Unlike pixelFont, the size stays in points; it is used where the painter draws the text
  // itself.
  QFont font(double points, bool bold = false) const {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
  }

  // The footer sits at fixed A4 positions: a grey hairline at 283 mm from x 20 to 190 mm. Below
  // it, the left text goes in a box that starts at 20 mm and the right text in a box that ends at
  // 190 mm.
  void footer(const QString& left, const QString& right) {
    p_.save();
    p_.setPen(QPen(QColor(150, 150, 150), 0.25 * k_));
    p_.drawLine(QPointF(20 * k_, 283 * k_), QPointF(190 * k_, 283 * k_));
    p_.setFont(font(8));
    p_.setPen(QColor(90, 90, 90));
    p_.drawText(mm(20, 284, 130, 6), Qt::AlignLeft | Qt::AlignVCenter, left);
    p_.drawText(mm(130, 284, 60, 6), Qt::AlignRight | Qt::AlignVCenter, right);
    p_.restore();
  }

  // Simple ruled table: column widths in mm, first row is the header.
  double table(double x, double y, const QList<double>& widths, const QList<QStringList>& rows,
               const QList<Qt::Alignment>& align, double points = 9.0) {
    // Row height in mm is 0.62 × the point size, so 9 pt gives 5.58 mm rows.
    const double rowH = points * 0.62;
    p_.save();
    double yy = y;
    for (int r = 0; r < rows.size(); ++r) {
      double xx = x;
      double total = 0;
      // total, the sum of the column widths, sets the width of the header band and of each row
      // rule.
      for (double w : widths) total += w;
      if (r == 0) p_.fillRect(mm(x, yy, total, rowH), QColor(222, 230, 246));
      p_.setFont(font(points, r == 0));
      p_.setPen(kInk);
      // Cells are drawn only up to the shorter of widths and the row's own length, with 1.5 mm
      // padding on each side. A column without an alignment entry is left-aligned.
      for (int c = 0; c < widths.size() && c < rows[r].size(); ++c) {
        p_.drawText(mm(xx + 1.5, yy, widths[c] - 3, rowH),
                    int(align.value(c, Qt::AlignLeft)) | Qt::AlignVCenter, rows[r][c]);
        xx += widths[c];
      }
      p_.setPen(QPen(QColor(170, 170, 170), 0.2 * k_));
      p_.drawLine(QPointF(x * k_, (yy + rowH) * k_), QPointF((x + total) * k_, (yy + rowH) * k_));
      yy += rowH;
    }
    p_.restore();
    // Returns the table height in mm, which is the row count × row height, or zero when there are
    // no rows.
    return yy - y;
  }

 private:
  QPdfWriter& w_;
  QPainter& p_;
  double k_;
};

// QPdfWriter stamps every file with the current time. Overwriting the fourteen digits in
// place keeps the cross-reference offsets valid and makes two runs give identical files.
bool pinCreationDate(const QString& path, QString* error) {
  // The file is read whole and written back over itself. The replacement has the same length, so
  // the file size and every byte offset stay where they were.
  QFile f(path);
  if (!f.open(QIODevice::ReadWrite)) {
    *error = QStringLiteral("cannot reopen ") + path;
    return false;
  }
  QByteArray bytes = f.readAll();
  const QByteArray key("/CreationDate (D:");
  const qsizetype at = bytes.indexOf(key);
  // Only the first occurrence of the key is changed. A file without the key counts as success.
  if (at < 0) return true;  // nothing stamped, nothing to pin
  const QByteArray fixed("19990312120000");
  const qsizetype digits = at + key.size();
  // Each of the fourteen bytes after the key must exist and be an ASCII digit. Otherwise an error
  // is reported and the file is left as it was.
  for (qsizetype i = 0; i < fixed.size(); ++i)
    if (digits + i >= bytes.size() ||
        !std::isdigit(static_cast<unsigned char>(bytes[digits + i]))) {
      *error = QStringLiteral("unexpected date format in ") + path;
      return false;
    }
  bytes.replace(digits, fixed.size(), fixed);
  // Rewinds before writing. A short write is reported as failure.
  f.seek(0);
  if (f.write(bytes) != bytes.size()) {
    *error = QStringLiteral("cannot rewrite ") + path;
    return false;
  }
  return true;
}

void setUp(QPdfWriter& w, const QString& title) {
  // A4 with zero margins makes the millimetre coordinates count from the paper's edge. The 300 dpi
  // setting is what Sheet derives k from.
  w.setPageSize(QPageSize(QPageSize::A4));
  w.setPageMargins(QMarginsF(0, 0, 0, 0));
  w.setResolution(300);
  w.setTitle(title);
  w.setCreator(QStringLiteral("Morvix Demo-Material"));
}

}  // namespace

// Draws two pages. Page one has the header band, the introduction, a screenshot and two feature
// columns. Page two has the worked example with figures from e, a chart, the requirement and price
// tables, and a contact box. error is written only when false is returned.
bool productLeaflet(const QString& path, const experiment::Experiment& e, QString* error) {
  QPdfWriter writer(path);
  setUp(writer, QStringLiteral("Morvix 2.1 - Produktinformation"));
  QPainter p;
  if (!p.begin(&writer)) {
    *error = QStringLiteral("cannot write ") + path;
    return false;
  }
  // Antialiasing applies to the painter's own shapes and text. The text flowed through
  // QTextDocument is painted with the same painter.
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  Sheet s(writer, p);
  const double k = s.k();

  // Page 1: what the program is.
  QLinearGradient band(0, 0, 210 * k, 0);
  // The gradient runs horizontally across the full 210 mm page width; the filled band covers the
  // top 46 mm.
  band.setColorAt(0, QColor(6, 20, 66));
  band.setColorAt(1, QColor(28, 80, 160));
  p.fillRect(s.mm(0, 0, 210, 46), band);
  artwork::productMark(p, s.mm(20, 9, 28, 28));
  p.setPen(Qt::white);
  p.setFont(s.font(34, true));
  p.drawText(s.mm(54, 7, 120, 18), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Morvix ") + product::kVersion);
  p.setFont(s.font(13));
  p.drawText(s.mm(55, 25, 140, 8), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Messdatenanalyse \u00B7 Kurvenanpassung \u00B7 Simulation"));
  p.setFont(s.font(9));
  p.setPen(QColor(255, 210, 110));
  p.drawText(s.mm(55, 34, 140, 6), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Produktinformation"));

  double y = 54;
  y += s.heading(20, y, 170, QStringLiteral("Messdaten verstehen \u2013 in Minuten statt Stunden"));
  y += s.flow(
      20, y, 170,
      QStringLiteral(
          "<p>Morvix ist das Werkzeug für alle, die Messreihen nicht nur aufzeichnen, sondern "
          "verstehen wollen: Ingenieure in Entwicklung und Prüffeld, Prüflabore und "
          "Hochschulen. Messdaten werden importiert, in einer Tabelle bearbeitet, als "
          "Diagramm dargestellt, mit physikalischen Modellen angepasst und in einer "
          "Simulation weiterverwendet. Am Ende steht ein druckfertiger Prüfbericht.</p>"),
      10.5);
  y += 3;
  const QImage shot = screens::overview(e);
  // The screenshot is scaled to 170 mm wide with its aspect ratio kept; a 4:3 image becomes 127.5
  // mm high.
  const QRectF pic = s.mm(20, y, 170, 170.0 * shot.height() / shot.width());
  p.drawImage(pic, shot);
  p.setPen(QPen(QColor(90, 90, 90), 0.2 * k));
  p.setBrush(Qt::NoBrush);
  p.drawRect(pic);
  // pic.height() is in device units, so it is divided by k back to mm before the 1.5 mm gap is
  // added.
  y += pic.height() / k + 1.5;
  y += s.flow(
      20, y, 170,
      QStringLiteral("<i>Abb. 1: Das Hauptfenster mit Projektbaum, Datentabelle und Diagramm</i>"),
      8.5, QColor(70, 70, 70));
  y += 4;
  y += s.heading(20, y, 170, QStringLiteral("Leistungsmerkmale"));
  // The two feature lists stand side by side in 82 mm columns at x 20 and 108 mm, both starting at
  // the same y. Neither height is added, because only the footer follows. The negative left margin
  // pulls the bullets toward the column edge.
  s.flow(20, y, 82,
         QStringLiteral(
             "<ul style=\"margin-left:-20px\">"
             "<li><b>Import</b> von ASCII-, CSV- und Excel-Dateien mit Vorschau und Assistent</li>"
             "<li><b>Datentabelle</b> mit Formelspalten, Sortieren, Filtern und Statistik</li>"
             "<li><b>Diagramme</b> mit Achsen, Gitter, Legende und Zoom</li></ul>"),
         10);
  s.flow(
      108, y, 82,
      QStringLiteral("<ul style=\"margin-left:-20px\">"
                     "<li><b>Kurvenanpassung</b> nach Levenberg-Marquardt mit Standardfehlern und "
                     "Residuenanalyse</li>"
                     "<li><b>Simulation</b> gewöhnlicher Differentialgleichungen (Runge-Kutta)</li>"
                     "<li><b>Berichte</b> mit Ihrem Logo, gedruckt oder als Datei</li></ul>"),
      10);
  s.footer(QStringLiteral("Morvix %1 \u2013 Produktinformation").arg(product::kVersion),
           QStringLiteral("Seite 1 von 2"));

  // Page 2: the worked example, requirements, prices and ordering.
  writer.newPage();
  // Page two has no header band, so y restarts near the top at 18 mm.
  y = 18;
  y += s.heading(20, y, 170, QStringLiteral("Ein Beispiel aus der Praxis: das Federpendel"));
  const experiment::Derived& d = e.derived;
  // The sentence is filled from the fit and the derived values. The mass is converted from
  // kilograms to grams, so 0.1234 kg prints as 123.4.
  y += s.flow(20, y, 170,
              QStringLiteral(
                  "<p>Eine Masse schwingt an einer Feder (k = 40,0 N/m); ein Laser-Wegsensor misst "
                  "den Weg %1 Sekunden lang mit %2 Hz. Morvix passt das Modell der gedämpften "
                  "Schwingung in %3 Iterationen an (R² = %4) und liefert die Eigenfrequenz "
                  "f<sub>0</sub> = %5 Hz, den Dämpfungsgrad D = %6 und die schwingende Masse "
                  "m = %7 g.</p>")
                  .arg(product::num(experiment::Experiment::kDuration, 0),
                       product::num(experiment::Experiment::kSampleRate, 0),
                       QString::number(e.fit.iterations), product::num(e.fit.rSquared, 5),
                       product::num(d.f0, 4), product::num(d.dampingRatio, 4),
                       product::num(d.mass * 1000.0, 1)),
              10.5);
  y += 2;
  chart::Plot plot = plots::measured(e, true, true);
  // The chart code measures text without a paint device, so its fonts are sized in device pixels.
  // scale = k × 0.3 makes one chart unit of line width 0.3 mm on paper, about 3.54 px at 300 dpi.
  plot.font = s.pixelFont(7.5);
  plot.titleFont = s.pixelFont(8.5, true);
  plot.scale = k * 0.3;
  // The chart gets a 174 × 76 mm area starting 2 mm left of the text column. y then advances 80
  // mm, which leaves a 4 mm gap below it.
  chart::draw(p, s.mm(18, y, 174, 76).toRect(), plot);
  y += 80;

  y += s.heading(20, y, 170, QStringLiteral("Systemvoraussetzungen"));
  // The first row is the header; its empty first cell sits above the topic column.
  QList<QStringList> req{
      {QStringLiteral(""), QStringLiteral("mindestens"), QStringLiteral("empfohlen")}};
  for (const auto& r : product::requirements()) req.append({r.topic, r.minimum, r.recommended});
  // Adds the table height plus 5 mm of spacing.
  y += s.table(20, y, {40, 65, 65}, req, {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft}) + 5;

  y += s.heading(20, y, 170, QStringLiteral("Preise"));
  QList<QStringList> price{{QStringLiteral("Art.-Nr."), QStringLiteral("Bezeichnung"),
                            QStringLiteral("DM"), QStringLiteral("Euro")}};
  // Each price appears twice: the DM amount as stored, and its conversion through product::euro.
  for (const auto& pr : product::prices())
    price.append(
        {pr.article, pr.item, product::money(pr.dm), product::money(product::euro(pr.dm))});
  y += s.table(20, y, {22, 98, 25, 25}, price,
               {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight});
  y += 1.5;
  y += s.flow(
      20, y, 170,
      QStringLiteral(
          "Alle Preise einschließlich %1 % Mehrwertsteuer, zuzüglich %2 Versand. Euro-Beträge "
          "umgerechnet zum amtlichen Kurs 1 Euro = 1,95583 DM.")
          .arg(product::num(product::kVatPercent, 0), product::dmText(product::kShippingDm)),
      8.5, QColor(70, 70, 70));
  y += 4;

  y += s.heading(20, y, 170, QStringLiteral("Bestellung und Beratung"));
  const double boxTop = y;
  // The box has a fixed height of 34 mm and is not measured from its text.
  p.fillRect(s.mm(20, boxTop, 170, 34), QColor(240, 244, 250));
  artwork::publisherMark(p, s.mm(24, boxTop + 4, 26, 26));
  s.flow(56, boxTop + 3.5, 70,
         QStringLiteral("<b>%1</b><br>%2<br>%3<br>%4<br>%5")
             .arg(pub(publisher::kCompany), pub(publisher::kStreet), pub(publisher::kTown),
                  pub(publisher::kPhone), pub(publisher::kFax)),
         10);
  s.flow(128, boxTop + 3.5, 60,
         QStringLiteral("E-Mail: %1<br>Internet: %2<br><br>Demo-Version und Updates:<br>%3")
             .arg(pub(publisher::kEmail), pub(publisher::kWeb), pub(publisher::kWeb2)),
         10);
  s.footer(QStringLiteral("Morvix %1 \u2013 Produktinformation").arg(product::kVersion),
           QStringLiteral("Seite 2 von 2"));
  // The painter must end before pinCreationDate, so that the PDF is complete on disk when it is
  // reopened.
  p.end();
  return pinCreationDate(path, error);
}

// A single page about the publisher, with the same error handling as productLeaflet.
bool publisherLeaflet(const QString& path, QString* error) {
  QPdfWriter writer(path);
  setUp(writer, pub(publisher::kCompany) + QStringLiteral(" - Über uns"));
  QPainter p;
  if (!p.begin(&writer)) {
    *error = QStringLiteral("cannot write ") + path;
    return false;
  }
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  Sheet s(writer, p);

  artwork::publisherLogo(p, s.mm(20, 16, 150, 26), artwork::kPublisherTeal);
  p.fillRect(s.mm(0, 48, 210, 1.6), artwork::kPublisherOrange);

  double y = 58;
  y += s.heading(20, y, 170, QStringLiteral("Über uns"), artwork::kPublisherTeal);
  y += s.flow(
      20, y, 112,
      QStringLiteral(
          "<p>%1 entwickelt seit 1991 %2 für Entwicklung, Prüffeld und Lehre. Unser Team aus "
          "Ingenieuren, Physikern und Informatikern kennt die Arbeit im Labor aus eigener "
          "Erfahrung \u2013 deshalb sind unsere Programme so aufgebaut, wie Messtechniker "
          "denken: vom Messwert über das Modell zum Bericht.</p>"
          "<p>Unser bekanntestes Produkt ist <b>Morvix</b>, das Programm zur Analyse von "
          "Messdaten, zur Kurvenanpassung und zur Simulation technischer Systeme. Es wird in "
          "Industrie, Prüflaboren und an Hochschulen eingesetzt.</p>")
          .arg(pub(publisher::kCompany), lowerFirst(pub(publisher::kFieldsOfWork))),
      10.5);
  // The mark large beside the text.
  artwork::publisherMark(p, s.mm(142, 62, 48, 48));

  // The large mark on the right reaches down to 110 mm. Taking at least 116 mm keeps the next
  // heading below it even when the text beside it is short.
  y = qMax(y, 116.0) + 4;
  y += s.heading(20, y, 170, QStringLiteral("Unsere Arbeitsgebiete"), artwork::kPublisherTeal);
  y +=
      s.flow(20, y, 170,
             QStringLiteral(
                 "<ul style=\"margin-left:-20px\">"
                 "<li><b>Messdatenanalyse:</b> Import, Aufbereitung, Statistik und "
                 "Kurvenanpassung</li>"
                 "<li><b>Simulation:</b> Modelle mechanischer, elektrischer und thermischer "
                 "Systeme</li>"
                 "<li><b>Individuelle Lösungen:</b> Anpassung unserer Programme an Ihre Prüfstände "
                 "und Messgeräte</li>"
                 "<li><b>Schulung und Beratung:</b> Seminare bei uns in Brunnhausen oder in Ihrem "
                 "Haus</li></ul>"),
             10.5);
  y += 4;
  y += s.heading(20, y, 170, QStringLiteral("Unser Produkt"), artwork::kPublisherTeal);
  artwork::productMark(p, s.mm(20, y + 1, 22, 22));
  // The section advances by the text height or by 24 mm, whichever is larger. This always clears
  // the 22 mm product mark, which is drawn 1 mm lower.
  y += qMax(24.0,
            s.flow(48, y, 142,
                   QStringLiteral(
                       "<p><b>Morvix %1</b> \u2013 Messdaten auswerten, Kurven anpassen, Systeme "
                       "simulieren. Einzelplatzlizenz %2 (%3), Schul- und Hochschulversion %4 "
                       "(%5). Die Demo-Version erhalten Sie kostenlos unter %6.</p>")
                       .arg(product::kVersion, product::dmText(product::prices()[0].dm),
                            product::euroText(product::prices()[0].dm),
                            product::dmText(product::prices()[2].dm),
                            product::euroText(product::prices()[2].dm), pub(publisher::kWeb2)),
                   10.5));
  y += 6;

  y += s.heading(20, y, 170, QStringLiteral("So erreichen Sie uns"), artwork::kPublisherTeal);
  // The contact box is a fixed 40 mm high, with a 1.6 mm teal bar along its left edge.
  p.fillRect(s.mm(20, y, 170, 40), QColor(236, 244, 245));
  p.fillRect(s.mm(20, y, 1.6, 40), artwork::kPublisherTeal);
  s.flow(27, y + 5, 80,
         QStringLiteral("<b>%1</b><br>%2<br>%3")
             .arg(pub(publisher::kCompany), pub(publisher::kStreet), pub(publisher::kTown)),
         11);
  s.flow(108, y + 5, 80,
         QStringLiteral("%1<br>%2<br>E-Mail: %3<br>Internet: %4<br>Demo: %5")
             .arg(pub(publisher::kPhone), pub(publisher::kFax), pub(publisher::kEmail),
                  pub(publisher::kWeb), pub(publisher::kWeb2)),
         11);
  // The footer pairs the company and its fields of work on the left with the web address on the
  // right.
  s.footer(pub(publisher::kCompany) + QStringLiteral(" \u2013 ") + pub(publisher::kFieldsOfWork),
           pub(publisher::kWeb));
  p.end();
  return pinCreationDate(path, error);
}

}  // namespace documents
