/*
 * Paints the recurring illustrations with QPainter, each scaled to the rectangle it is given.
 * Every function brackets its work in save() and restore(), so changes to pen, brush, font, clip
 * and transform do not leak back to the caller. productMark() and publisherMark() size themselves
 * from the shorter side of their rectangle. publisherLogo() places publisherMark() in a square on
 * the left and fits the lettering into the remaining width. testRig() measures everything in
 * hundredths of the rectangle's height, and richText() lays out HTML through a QTextDocument.
 */
#include "artwork.h"

#include <QAbstractTextDocumentLayout>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextDocument>
#include <cmath>

#include "../../assets/publisher.h"
#include "retro.h"

namespace artwork {

void productMark(QPainter& p, const QRectF& r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  // Every size is proportional to s, the shorter side, so the mark keeps its shape and stays
  // centred in any rectangle.
  const qreal s = qMin(r.width(), r.height());
  const QRectF sq(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
  QLinearGradient g(sq.topLeft(), sq.bottomRight());
  g.setColorAt(0.0, QColor(40, 90, 190));
  g.setColorAt(1.0, QColor(8, 28, 96));
  p.setPen(QPen(QColor(4, 16, 60), s * 0.02));
  p.setBrush(g);
  p.drawRoundedRect(sq, s * 0.16, s * 0.16);

  // Axes and a damped swing: what the program is about, in one picture.
  const QRectF plot = sq.adjusted(s * 0.14, s * 0.16, -s * 0.1, -s * 0.16);
  p.setPen(QPen(QColor(255, 255, 255, 150), s * 0.025));
  p.drawLine(QPointF(plot.left(), plot.top()), QPointF(plot.left(), plot.bottom()));
  p.drawLine(QPointF(plot.left(), plot.center().y()), QPointF(plot.right(), plot.center().y()));
  QPainterPath wave;
  for (int i = 0; i <= 200; ++i) {
    const double t = i / 200.0;
    // A cosine of 3.2 periods across the plot, decaying by exp(−2.6 t). At t = 0 it is 1 and is
    // drawn 0.45 of the plot height above the axis, so the curve never leaves the plot.
    const double y = std::exp(-2.6 * t) * std::cos(2 * M_PI * 3.2 * t);
    const QPointF q(plot.left() + t * plot.width(), plot.center().y() - y * plot.height() * 0.45);
    if (i == 0)
      wave.moveTo(q);
    else
      wave.lineTo(q);
  }
  QPen wp(QColor(255, 196, 64), s * 0.055);
  wp.setCapStyle(Qt::RoundCap);
  wp.setJoinStyle(Qt::RoundJoin);
  p.setPen(wp);
  p.setBrush(Qt::NoBrush);
  p.drawPath(wave);
  // Sample dots along the first half-wave.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  for (int i = 1; i < 12; ++i) {
    const double t = i / 24.0;
    // The second term jitters each dot by up to ±0.06 so the dots read as measured values. For
    // example, i = 1 gives 7 % 5 − 2 = 0, and i = 2 gives 14 % 5 − 2 = 2, i.e. +0.06. Dots sit at
    // t = 1/24 to 11/24, with none at t = 0.
    const double y = std::exp(-2.6 * t) * std::cos(2 * M_PI * 3.2 * t) + ((i * 7) % 5 - 2) * 0.03;
    p.drawEllipse(
        QPointF(plot.left() + t * plot.width(), plot.center().y() - y * plot.height() * 0.45),
        s * 0.022, s * 0.022);
  }
  p.restore();
}

void publisherMark(QPainter& p, const QRectF& r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const qreal s = qMin(r.width(), r.height());
  // The square is left-aligned, not centred horizontally, so publisherLogo() can set the text
  // beside it at a known offset.
  const QRectF sq(r.left(), r.center().y() - s / 2, s, s);
  p.setPen(Qt::NoPen);
  p.setBrush(kPublisherTeal);
  p.drawRoundedRect(sq, s * 0.12, s * 0.12);
  // A "V" whose right arm turns into a measuring trace.
  QPen left(kPublisherOrange, s * 0.13);
  left.setCapStyle(Qt::RoundCap);
  p.setPen(left);
  const QPointF top1(sq.left() + s * 0.22, sq.top() + s * 0.24);
  const QPointF bottom(sq.left() + s * 0.45, sq.top() + s * 0.78);
  p.drawLine(top1, bottom);
  QPen right(Qt::white, s * 0.1);
  right.setCapStyle(Qt::RoundCap);
  right.setJoinStyle(Qt::RoundJoin);
  p.setPen(right);
  QPainterPath trace(bottom);
  const QPointF peak(sq.left() + s * 0.64, sq.top() + s * 0.3);
  trace.lineTo(peak);
  // The offset is 0 at t = 0, so the wiggle joins the peak. At t = 1 it is 0.1·s·(1 + e^−2) ≈
  // 0.114·s, so the trace ends a little below the peak.
  for (int i = 1; i <= 20; ++i) {
    const double t = i / 20.0;
    trace.lineTo(peak.x() + t * s * 0.18,
                 peak.y() + s * 0.1 * (1 - std::cos(2 * M_PI * 1.5 * t) * std::exp(-2.0 * t)));
  }
  p.drawPath(trace);
  p.restore();
}

void publisherLogo(QPainter& p, const QRectF& r, const QColor& textColor) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const qreal h = r.height();
  publisherMark(p, QRectF(r.left(), r.top(), h, h));
  const QString company = QString::fromUtf16(publisher::kCompanyCaps);
  const QString work = QString::fromUtf16(publisher::kFieldsOfWork);
  QFont big = retro::smoothFont(h * 0.42, true);
  big.setLetterSpacing(QFont::PercentageSpacing, 106);
  QFont small = retro::smoothFont(h * 0.2);
  // Shrink the lettering until it fits the width that is left.
  const qreal room = r.width() - h * 1.22;
  // Each pass shrinks the name by 1 px and resizes the second line to about 47 % of it. The
  // 40-pass guard and the 6 px / 5 px floors end the loop even when no size fits the room.
  for (int guard = 0; guard < 40; ++guard) {
    const QFontMetricsF a(big), b(small);
    if (a.horizontalAdvance(company) <= room && b.horizontalAdvance(work) <= room) break;
    big.setPixelSize(qMax(6, big.pixelSize() - 1));
    small.setPixelSize(qMax(5, qRound(big.pixelSize() * 0.47)));
  }
  p.setFont(big);
  p.setPen(textColor);
  // The text starts 1.22 h from the left: the h-wide mark plus a 0.22 h gap, which is why room is
  // the width minus 1.22 h.
  const qreal x = r.left() + h * 1.22;
  // The name is bottom-aligned in the top 60 % of the height. The orange rule sits at 64 % and is
  // exactly as wide as the name, and the second line hangs from 68 %.
  p.drawText(QRectF(x, r.top() - h * 0.02, room, h * 0.6), Qt::AlignLeft | Qt::AlignBottom,
             company);
  p.setPen(QPen(kPublisherOrange, qMax<qreal>(1.0, h * 0.035)));
  p.drawLine(QPointF(x, r.top() + h * 0.64),
             QPointF(x + QFontMetricsF(big).horizontalAdvance(company), r.top() + h * 0.64));
  p.setFont(small);
  p.setPen(textColor);
  p.drawText(QRectF(x, r.top() + h * 0.68, room, h * 0.32), Qt::AlignLeft | Qt::AlignTop, work);
  p.restore();
}

void testRig(QPainter& p, const QRectF& r, const RigStyle& style) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  // All coordinates are in u, hundredths of the height, so the rig keeps its proportions at any
  // size; the width only places the centre line.
  const qreal u = r.height() / 100.0;  // drawing unit
  // With the computer, the centre moves left to leave room for the card, which reaches 64 u to the
  // right of cx. For a 200×100 rectangle, u = 1 and cx = 30 + (200 − 94) / 2 = 83 instead of 100.
  const qreal cx = style.computer ? r.left() + 30 * u + (r.width() - 94 * u) * 0.5 : r.center().x();
  const QColor ink(20, 20, 20);

  // Ceiling with hatching.
  const qreal ceil = r.top() + 6 * u;
  p.setPen(QPen(ink, 0.6 * u));
  p.drawLine(QPointF(cx - 18 * u, ceil), QPointF(cx + 18 * u, ceil));
  // Twelve slanted strokes, one every 3 u across the 36 u ceiling.
  for (qreal x = cx - 18 * u; x < cx + 18 * u; x += 3 * u)
    p.drawLine(QPointF(x, ceil), QPointF(x + 3 * u, ceil - 3 * u));

  // Load cell.
  const QRectF cell(cx - 5 * u, ceil, 10 * u, 7 * u);
  p.setBrush(QColor(200, 200, 210));
  p.drawRect(cell);

  // Spring.
  const qreal s0 = cell.bottom() + 3 * u, s1 = r.top() + 52 * u;
  // The spring runs from 16 u (3 u below the 7 u load cell hung at 6 u) down to 52 u.
  p.drawLine(QPointF(cx, cell.bottom()), QPointF(cx, s0));
  QPainterPath spring(QPointF(cx, s0));
  const int coils = 11;
  for (int i = 0; i < coils; ++i) {
    // Each coil point sits in the middle of one of 11 equal slices, 6 u to the right for even i
    // and to the left for odd i, so the zig-zag starts and ends on the centre line.
    const qreal y = s0 + (s1 - s0) * (i + 0.5) / coils;
    spring.lineTo(cx + ((i % 2) ? -6 : 6) * u, y);
  }
  spring.lineTo(cx, s1);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ink, 0.7 * u));
  p.drawPath(spring);
  p.drawLine(QPointF(cx, s1), QPointF(cx, s1 + 3 * u));

  // Weight.
  const QRectF mass(cx - 9 * u, s1 + 3 * u, 18 * u, 14 * u);
  // The weight spans 55 u to 69 u, below a 3 u hook.
  QLinearGradient mg(mass.topLeft(), mass.topRight());
  mg.setColorAt(0, QColor(90, 90, 110));
  mg.setColorAt(0.4, QColor(170, 170, 190));
  mg.setColorAt(1, QColor(70, 70, 90));
  p.setBrush(mg);
  p.setPen(QPen(ink, 0.6 * u));
  p.drawRect(mass);
  p.setPen(Qt::white);
  p.setFont(retro::smoothFont(5 * u, true));
  p.drawText(mass, Qt::AlignCenter, QStringLiteral("m"));

  // Laser distance sensor below, beam up to the weight.
  const QRectF sensor(cx - 7 * u, r.top() + 86 * u, 14 * u, 8 * u);
  p.setPen(QPen(QColor(255, 0, 0), 0.5 * u, Qt::DashLine));
  // The dashed beam runs from the sensor's top edge at 86 u up to the weight's bottom edge at 69
  // u.
  p.drawLine(QPointF(cx, sensor.top()), QPointF(cx, mass.bottom()));
  p.setPen(QPen(ink, 0.6 * u));
  p.setBrush(QColor(230, 200, 60));
  p.drawRect(sensor);
  // The floor line lies 1.5 u under the sensor.
  p.drawLine(QPointF(cx - 16 * u, sensor.bottom() + 1.5 * u),
             QPointF(cx + 16 * u, sensor.bottom() + 1.5 * u));

  // Displacement arrow beside the weight.
  const qreal ax = cx + 14 * u;
  p.setPen(QPen(QColor(0, 0, 160), 0.5 * u));
  p.drawLine(QPointF(ax, mass.center().y() - 9 * u), QPointF(ax, mass.center().y() + 9 * u));
  // sgn −1 draws the upper arrowhead and +1 the lower one, each with its tip pointing away from
  // the weight's centre.
  for (int sgn : {-1, 1}) {
    const qreal ty = mass.center().y() + sgn * 9 * u;
    p.drawLine(QPointF(ax, ty), QPointF(ax - 1.5 * u, ty - sgn * 2.5 * u));
    p.drawLine(QPointF(ax, ty), QPointF(ax + 1.5 * u, ty - sgn * 2.5 * u));
  }

  // daq stays an empty rectangle without the computer, which is why its label below is also
  // conditional.
  QRectF daq;
  if (style.computer) {
    p.setPen(QPen(QColor(60, 60, 60), 0.5 * u));
    p.setBrush(Qt::NoBrush);
    QPainterPath cable1(QPointF(cell.right(), cell.center().y()));
    // Both cables end on the card's left edge at cx + 44 u, at 74 u and 80 u, inside its 70 u to
    // 83 u span.
    cable1.cubicTo(QPointF(cx + 40 * u, cell.center().y()), QPointF(cx + 40 * u, r.top() + 70 * u),
                   QPointF(cx + 44 * u, r.top() + 74 * u));
    QPainterPath cable2(QPointF(sensor.right(), sensor.center().y()));
    cable2.cubicTo(QPointF(cx + 30 * u, sensor.center().y()),
                   QPointF(cx + 36 * u, r.top() + 82 * u), QPointF(cx + 44 * u, r.top() + 80 * u));
    p.drawPath(cable1);
    p.drawPath(cable2);
    daq = QRectF(cx + 44 * u, r.top() + 70 * u, 20 * u, 13 * u);
    p.setPen(QPen(ink, 0.6 * u));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(daq);
    p.setBrush(QColor(0, 80, 0));
    // The dark inset leaves a 6 u margin at the bottom and 2 u on the other sides.
    p.drawRect(daq.adjusted(2 * u, 2 * u, -2 * u, -6 * u));
  }

  if (style.annotate) {
    p.setFont(style.font);
    p.setPen(ink);
    const QFontMetricsF fm(style.font);
    // Labels for parts with cables on their right go to the left of the drawing.
    auto noteRight = [&](qreal x, qreal y, const QString& t) {
      // noteRight starts the text at x, while noteLeft ends it at x, right-aligned. Both centre
      // the text vertically on y and pad the width by 4 px.
      p.drawText(QRectF(x, y - fm.height() / 2, fm.horizontalAdvance(t) + 4, fm.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, t);
    };
    auto noteLeft = [&](qreal x, qreal y, const QString& t) {
      const qreal w = fm.horizontalAdvance(t) + 4;
      p.drawText(QRectF(x - w, y - fm.height() / 2, w, fm.height()),
                 Qt::AlignRight | Qt::AlignVCenter, t);
    };
    noteLeft(cell.left() - 2 * u, cell.center().y(), QStringLiteral("Kraftsensor"));
    noteRight(cx + 9 * u, (s0 + s1) / 2, QStringLiteral("Feder"));
    // The second line of the spring label, one text line lower.
    noteRight(cx + 9 * u, (s0 + s1) / 2 + fm.height(), QStringLiteral("k = 40,0 N/m"));
    noteRight(cx + 18 * u, mass.center().y(), QStringLiteral("x(t)"));
    noteLeft(mass.left() - 2 * u, mass.center().y(), QStringLiteral("Masse m"));
    noteLeft(sensor.left() - 2 * u, sensor.center().y(), QStringLiteral("Laser-Wegsensor"));
    if (style.computer) noteRight(daq.left(), daq.bottom() + 4 * u, QStringLiteral("Messkarte"));
  }
  p.restore();
}

void richText(QPainter& p, const QRectF& r, const QString& html, const QFont& font,
              const QColor& color, Qt::Alignment align) {
  QTextDocument doc;
  doc.setDefaultFont(font);
  doc.setDocumentMargin(0);
  // Setting the text width to r's width makes the document wrap within it; with zero margin the
  // text starts exactly at r's corner.
  doc.setTextWidth(r.width());
  QTextOption opt;
  opt.setAlignment(align);
  doc.setDefaultTextOption(opt);
  // The HTML is wrapped in a span carrying the colour so that text without its own colour uses it.
  // The palette below sets the same colour for the layout.
  doc.setHtml(QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color.name(), html));
  p.save();
  // The layout paints at the origin, so the painter is moved to r and clipped to r's size; text
  // that overflows the height is cut off.
  p.translate(r.topLeft());
  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.palette.setColor(QPalette::Text, color);
  ctx.clip = QRectF(0, 0, r.width(), r.height());
  p.setClipRect(ctx.clip);
  doc.documentLayout()->draw(&p, ctx);
  p.restore();
}

}  // namespace artwork
