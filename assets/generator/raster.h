#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace raster {

// Families the artwork is drawn with. main() refuses to run when fontconfig
// would substitute one of them, because a silent substitute changes every file.
inline const QString kSans = QStringLiteral("Liberation Sans");
inline const QString kSerif = QStringLiteral("Liberation Serif");
inline const QString kDejaVu = QStringLiteral("DejaVu Sans");

QFont pixelFont(const QString& family, int pixelSize, QFont::Weight weight = QFont::Normal,
                bool italic = false, qreal letterSpacing = 0);

// Outline of a single line of text with its left end of the baseline at the origin.
QPainterPath textPath(const QString& text, const QFont& font);

// Scales and moves a path so that its bounding box fills the target, keeping the
// aspect ratio and centring it, unless stretch is set.
QPainterPath fitted(const QPainterPath& path, const QRectF& target, bool stretch = false);

// A fully opaque canvas with a fixed resolution, so the JPEG density fields do not
// depend on the screen the generator happens to run on.
QImage canvas(int width, int height, const QColor& fill);
QImage transparentLayer(int width, int height);

// Three box passes approximate a Gaussian closely enough for shadows and glows and
// stay in integer arithmetic, which keeps the output identical from run to run.
QImage blurred(const QImage& source, int radius);

// A soft drop shadow of a shape: the shape filled in colour, moved, blurred.
void drawShadow(QImage& target, const QPainterPath& shape, QPointF offset, int radius,
                const QColor& colour);

QColor mix(const QColor& a, const QColor& b, qreal t);

bool saveJpeg(const QImage& image, const QString& path);

}  // namespace raster
