#pragma once

// Line and bar charts as the program draws them in its diagram windows.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QVector>

namespace chart {

enum class Style { Line, Markers, LineMarkers, Bars };
enum class Marker { None, Cross, Circle, Square, Plus, Dot, Diamond };
enum class Legend { None, TopRight, BottomRight, TopLeft, BottomLeft };

struct Series {
  QString name;
  QVector<QPointF> points;
  QColor color = Qt::blue;
  Style style = Style::Line;
  Marker marker = Marker::None;
  qreal width = 1.3;
  Qt::PenStyle pen = Qt::SolidLine;
  qreal markerSize = 5.0;
  qreal barWidth = 0.0;  // in x units
  QColor fill;
};

struct Axis {
  QString label;
  double min = 0.0;
  double max = 1.0;
  double step = 0.2;
  int decimals = 1;
  bool grid = true;
};

// Round limits and a 1-2-2.5-5 step that cover [lo, hi].
Axis niceAxis(double lo, double hi, const QString& label, int ticks = 6);

struct Plot {
  QString title;
  Axis x;
  Axis y;
  QVector<Series> series;
  Legend legend = Legend::TopRight;
  bool zeroLine = false;
  QColor background = Qt::white;
  QColor plotBackground = Qt::white;
  QFont font;         // tick labels and legend
  QFont titleFont;    // title and axis labels
  qreal scale = 1.0;  // line widths and marker sizes, for the small pictures on a printed page
  QString note;       // a boxed remark inside the plot area
  Legend notePosition = Legend::BottomRight;
};

Plot makePlot();  // with the program's screen fonts

// Returns the rectangle of the plot area.
QRect draw(QPainter& p, const QRect& area, const Plot& plot);

}  // namespace chart
