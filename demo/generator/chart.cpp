/*
 * Draws line, marker and bar charts with QPainter. niceAxis() turns a data range into an Axis with
 * a round tick step, widened limits and a decimal count for the tick labels. A Plot from
 * makePlot() gets its axes and series filled in and is then passed to draw(). draw() works in
 * layers: it derives margins from fonts and labels, draws the grid, ticks and axis titles, then
 * the clipped, antialiased data, the frame, an optional note box and a legend of the named series.
 * Margins, ticks, line widths and marker sizes are multiplied by plot.scale.
 */
#include "chart.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <cmath>

#include "product.h"
#include "retro.h"

namespace chart {

Axis niceAxis(double lo, double hi, const QString& label, int ticks) {
  Axis a;
  a.label = label;
  // An empty or reversed range becomes one unit wide so the logarithms below stay defined.
  if (hi <= lo) hi = lo + 1.0;
  // A tick count below 1 counts as 1.
  const double raw = (hi - lo) / qMax(1, ticks);
  // From 0 to 7.3 with 5 ticks: raw is 1.46, mag 1 and step 2, so min becomes 0 and max 8. A raw
  // step of 0.23 gives mag 0.1 and step 0.25.
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  double step = mag;
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (m * mag >= raw) {
      step = m * mag;
      break;
    }
  a.step = step;
  // The 1e-9 slack stops a bound that is already a multiple of step, but slightly off in floating
  // point, from being pushed out by a whole step.
  a.min = std::floor(lo / step + 1e-9) * step;
  a.max = std::ceil(hi / step - 1e-9) * step;
  // The decimals follow the step's magnitude: step 2 needs 0 and step 0.5 needs 1. For step 0.25
  // this gives 1, and the test below raises it to 2 because 2.5 is not a whole number.
  int decimals = qMax(0, int(-std::floor(std::log10(step) + 1e-9)));
  if (std::abs(step / std::pow(10.0, -decimals) - std::round(step / std::pow(10.0, -decimals))) >
      1e-6)
    ++decimals;  // 2.5-steps need one more digit
  a.decimals = decimals;
  return a;
}

// Only the fonts are set here; every other field is left as the Plot type initialises it.
Plot makePlot() {
  Plot p;
  p.font = retro::font();
  p.titleFont = retro::font(11, true);
  return p;
}

namespace {

void drawMarker(QPainter& p, QPointF c, Marker m, qreal s, const QColor& col) {
  // s is the full marker width; the pen is a fifth of it, but at least 1 px.
  const qreal h = s / 2.0;
  p.setPen(QPen(col, qMax<qreal>(1.0, s / 5.0)));
  switch (m) {
    case Marker::None:
      break;
    case Marker::Cross:
      p.drawLine(QPointF(c.x() - h, c.y() - h), QPointF(c.x() + h, c.y() + h));
      p.drawLine(QPointF(c.x() - h, c.y() + h), QPointF(c.x() + h, c.y() - h));
      break;
    case Marker::Plus:
      p.drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
      p.drawLine(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h));
      break;
    case Marker::Circle:
      // Circles get a white fill so they hide the line beneath them; squares, dots and diamonds
      // are filled with the series colour.
      p.setBrush(Qt::white);
      p.drawEllipse(c, h, h);
      break;
    case Marker::Square:
      p.setBrush(col);
      p.drawRect(QRectF(c.x() - h, c.y() - h, s, s));
      break;
    case Marker::Dot:
      p.setPen(Qt::NoPen);
      p.setBrush(col);
      p.drawEllipse(c, h, h);
      break;
    case Marker::Diamond: {
      p.setBrush(col);
      const QPointF pts[4] = {
          {c.x(), c.y() - h}, {c.x() + h, c.y()}, {c.x(), c.y() + h}, {c.x() - h, c.y()}};
      p.drawPolygon(pts, 4);
      break;
    }
  }
  // The brush is reset so a later path or frame is not filled with the marker's brush.
  p.setBrush(Qt::NoBrush);
}

}  // namespace

QRect draw(QPainter& p, const QRect& area, const Plot& plot) {
  p.save();
  p.fillRect(area, plot.background);
  const QFontMetrics fm(plot.font);
  const QFontMetrics tm(plot.titleFont);

  auto tickText = [&](const Axis& a, double v) { return product::num(v, a.decimals); };
  // Measured first because the left margin must fit the widest y tick label.
  int yLabelW = 0;
  // The step·1e-6 tolerance keeps the last tick at max despite the rounding that builds up over
  // repeated additions.
  for (double v = plot.y.min; v <= plot.y.max + plot.y.step * 1e-6; v += plot.y.step)
    yLabelW = qMax(yLabelW, fm.horizontalAdvance(tickText(plot.y, v)));

  const int top = area.top() + (plot.title.isEmpty() ? int(10 * plot.scale)
                                                     : tm.height() + int(12 * plot.scale));
  const int leftPad = plot.y.label.isEmpty() ? 0 : tm.height() + int(6 * plot.scale);
  // The left margin is 8 px, then room for the rotated y title if there is one, the widest y
  // label, and 8 px before the axis (the fixed parts scaled).
  const int left = area.left() + int(8 * plot.scale) + leftPad + yLabelW + int(8 * plot.scale);
  const int bottomPad = fm.height() + int(8 * plot.scale) +
                        (plot.x.label.isEmpty() ? 0 : tm.height() + int(4 * plot.scale));
  const QRect plotRect(QPoint(left, top), QPoint(area.right() - int(16 * plot.scale),
                                                 area.bottom() - bottomPad - int(4 * plot.scale)));
  p.fillRect(plotRect, plot.plotBackground);

  // Linear maps from axis values to pixels; mapY is inverted so larger values are drawn higher.
  // Both need max > min, which niceAxis() ensures.
  auto mapX = [&](double x) {
    return plotRect.left() + (x - plot.x.min) / (plot.x.max - plot.x.min) * plotRect.width();
  };
  auto mapY = [&](double y) {
    return plotRect.bottom() - (y - plot.y.min) / (plot.y.max - plot.y.min) * plotRect.height();
  };

  if (!plot.title.isEmpty()) {
    p.setFont(plot.titleFont);
    p.setPen(Qt::black);
    p.drawText(QRect(area.left(), area.top() + int(4 * plot.scale), area.width(), tm.height()),
               Qt::AlignCenter, plot.title);
  }

  // Grid and ticks stay crisp; only the data is smoothed.
  p.setRenderHint(QPainter::Antialiasing, false);
  QPen gridPen(QColor(176, 176, 176), 1, Qt::DotLine);
  p.setFont(plot.font);
  const int tick = int(4 * plot.scale);
  for (double v = plot.x.min; v <= plot.x.max + plot.x.step * 1e-6; v += plot.x.step) {
    const int x = qRound(mapX(v));
    // Grid lines are drawn only strictly inside the frame, so the dotted pen never overdraws the
    // border; ticks and labels are drawn at every step, including both ends.
    if (plot.x.grid && x > plotRect.left() && x < plotRect.right()) {
      p.setPen(gridPen);
      p.drawLine(x, plotRect.top() + 1, x, plotRect.bottom() - 1);
    }
    p.setPen(Qt::black);
    p.drawLine(x, plotRect.bottom(), x, plotRect.bottom() + tick);
    // Each x label is centred in an 80 px box under its tick.
    p.drawText(QRect(x - 40, plotRect.bottom() + tick + 1, 80, fm.height()),
               Qt::AlignHCenter | Qt::AlignTop, tickText(plot.x, v));
  }
  for (double v = plot.y.min; v <= plot.y.max + plot.y.step * 1e-6; v += plot.y.step) {
    const int y = qRound(mapY(v));
    if (plot.y.grid && y > plotRect.top() && y < plotRect.bottom()) {
      p.setPen(gridPen);
      p.drawLine(plotRect.left() + 1, y, plotRect.right() - 1, y);
    }
    p.setPen(Qt::black);
    p.drawLine(plotRect.left() - tick, y, plotRect.left(), y);
    p.drawText(QRect(plotRect.left() - tick - 3 - yLabelW - 4, y - fm.height() / 2, yLabelW + 4,
                     fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, tickText(plot.y, v));
  }
  // Drawn only when zero lies strictly inside the y range; at an edge, the frame already marks it.
  if (plot.zeroLine && plot.y.min < 0 && plot.y.max > 0) {
    p.setPen(QPen(Qt::black, 1));
    const int y = qRound(mapY(0.0));
    p.drawLine(plotRect.left(), y, plotRect.right(), y);
  }

  p.setFont(plot.titleFont);
  p.setPen(Qt::black);
  if (!plot.x.label.isEmpty())
    p.drawText(QRect(plotRect.left(), plotRect.bottom() + tick + fm.height() + int(4 * plot.scale),
                     plotRect.width(), tm.height()),
               Qt::AlignCenter, plot.x.label);
  if (!plot.y.label.isEmpty()) {
    p.save();
    // Rotating −90° about a point 6 px in from the left sets the title vertically, reading
    // upwards, centred on the middle of the plot.
    p.translate(area.left() + int(6 * plot.scale), plotRect.center().y());
    p.rotate(-90);
    p.drawText(QRect(-plotRect.height() / 2, 0, plotRect.height(), tm.height()), Qt::AlignCenter,
               plot.y.label);
    p.restore();
  }

  // Data.
  p.save();
  // Data is clipped to the plot so lines beyond the axis limits are cut. The 1 px inset on the top
  // and left keeps the data off those frame lines, and the frame drawn afterwards covers the rest.
  p.setClipRect(plotRect.adjusted(1, 1, 0, 0));
  p.setRenderHint(QPainter::Antialiasing, true);
  for (const Series& s : plot.series) {
    if (s.style == Style::Bars) {
      p.setPen(QPen(Qt::black, 1.0));
      // An invalid fill falls back to the series colour.
      p.setBrush(s.fill.isValid() ? s.fill : s.color);
      for (const QPointF& pt : s.points) {
        // Bars run from zero to the value, so negative values hang downwards; barWidth is in x
        // data units, centred on the point.
        const double x0 = mapX(pt.x() - s.barWidth / 2), x1 = mapX(pt.x() + s.barWidth / 2);
        const double y0 = mapY(0.0), y1 = mapY(pt.y());
        p.drawRect(QRectF(QPointF(x0, y1), QPointF(x1, y0)));
      }
      p.setBrush(Qt::NoBrush);
      continue;
    }
    // LineMarkers passes both tests, so the line is drawn first and the markers sit on top of it.
    if (s.style == Style::Line || s.style == Style::LineMarkers) {
      QPainterPath path;
      for (int i = 0; i < s.points.size(); ++i) {
        const QPointF q(mapX(s.points[i].x()), mapY(s.points[i].y()));
        if (i == 0)
          path.moveTo(q);
        else
          path.lineTo(q);
      }
      QPen pen(s.color, s.width * plot.scale, s.pen);
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
      p.setPen(pen);
      p.drawPath(path);
    }
    if (s.style == Style::Markers || s.style == Style::LineMarkers)
      for (const QPointF& pt : s.points)
        drawMarker(p, QPointF(mapX(pt.x()), mapY(pt.y())), s.marker, s.markerSize * plot.scale,
                   s.color);
  }
  p.restore();

  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  // The frame is drawn after the data so no curve covers it.
  p.drawRect(plotRect);

  if (!plot.note.isEmpty()) {
    p.setFont(plot.font);
    const QStringList lines = plot.note.split(QLatin1Char('\n'));
    int w = 0;
    for (const QString& l : lines) w = qMax(w, fm.horizontalAdvance(l));
    const int pad = int(5 * plot.scale);
    const int m = int(10 * plot.scale);
    // The box height is one font line per text line plus padding above and below.
    const QSize size(w + 2 * pad, int(lines.size()) * fm.height() + 2 * pad);
    // The note reuses the legend's corner values. Legend::None makes both flags false and puts the
    // note at the bottom left.
    const bool right =
        plot.notePosition == Legend::TopRight || plot.notePosition == Legend::BottomRight;
    const bool top = plot.notePosition == Legend::TopRight || plot.notePosition == Legend::TopLeft;
    const QRect box(QPoint(right ? plotRect.right() - m - size.width() : plotRect.left() + m,
                           top ? plotRect.top() + m : plotRect.bottom() - m - size.height()),
                    size);
    p.fillRect(box, QColor(255, 255, 225));
    p.drawRect(box);
    for (int i = 0; i < lines.size(); ++i)
      p.drawText(QRect(box.left() + pad, box.top() + pad + i * fm.height(), w, fm.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
  }

  // Only series with a name enter the legend; with none named, or with the legend set to None, it
  // is skipped.
  QVector<const Series*> named;
  for (const Series& s : plot.series)
    if (!s.name.isEmpty()) named.append(&s);
  if (plot.legend != Legend::None && !named.isEmpty()) {
    p.setFont(plot.font);
    int w = 0;
    for (const Series* s : named) w = qMax(w, fm.horizontalAdvance(s->name));
    const int sample = int(26 * plot.scale);
    const int rowH = fm.height() + int(3 * plot.scale);
    const int pad = int(6 * plot.scale);
    // The width is three paddings, the sample and the widest name; the height drops the 3 px gap
    // after the last row.
    const QSize size(pad * 3 + sample + w,
                     pad * 2 + rowH * int(named.size()) - int(3 * plot.scale));
    const int m = int(10 * plot.scale);
    QPoint at;
    switch (plot.legend) {
      case Legend::TopRight:
        at = QPoint(plotRect.right() - m - size.width(), plotRect.top() + m);
        break;
      case Legend::BottomRight:
        at = QPoint(plotRect.right() - m - size.width(), plotRect.bottom() - m - size.height());
        break;
      case Legend::TopLeft:
        at = QPoint(plotRect.left() + m, plotRect.top() + m);
        break;
      case Legend::BottomLeft:
        at = QPoint(plotRect.left() + m, plotRect.bottom() - m - size.height());
        break;
      // Never reached, because the enclosing test already excludes None.
      case Legend::None:
        break;
    }
    const QRect box(at, size);
    p.fillRect(box, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(box);
    for (int i = 0; i < named.size(); ++i) {
      const Series& s = *named[i];
      const int cy = box.top() + pad + i * rowH + fm.height() / 2;
      const int sx = box.left() + pad;
      // Antialiasing is switched on for each sample glyph and off again for its name, so the text
      // stays crisp like the axes.
      p.setRenderHint(QPainter::Antialiasing, true);
      if (s.style == Style::Bars) {
        p.setPen(Qt::black);
        p.setBrush(s.fill.isValid() ? s.fill : s.color);
        // Bar samples are a block half the sample width and two thirds of a text line high.
        p.drawRect(
            QRectF(sx + sample / 4.0, cy - fm.height() / 3.0, sample / 2.0, fm.height() * 2 / 3.0));
        p.setBrush(Qt::NoBrush);
      }
      if (s.style == Style::Line || s.style == Style::LineMarkers) {
        p.setPen(QPen(s.color, s.width * plot.scale, s.pen));
        p.drawLine(QPointF(sx, cy + 0.5), QPointF(sx + sample, cy + 0.5));
      }
      if (s.style == Style::Markers || s.style == Style::LineMarkers)
        drawMarker(p, QPointF(sx + sample / 2.0, cy + 0.5), s.marker, s.markerSize * plot.scale,
                   s.color);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setPen(Qt::black);
      p.drawText(QRect(sx + sample + pad, cy - fm.height() / 2, w + 2, fm.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, s.name);
    }
  }
  p.restore();
  // Returns the framed data rectangle, the one mapX and mapY scaled the series into.
  return plotRect;
}

}  // namespace chart
