/*
 * Text outlines, fitting, canvases, blur, shadows, colour mixing and JPEG output for the artwork.
 * Text goes through textPath and fitted so its outline can be scaled to an exact box. Pictures
 * start from canvas or transparentLayer, both premultiplied ARGB at a fixed density. drawShadow
 * builds a layer as large as its target and softens it with blurred, whose three pairs of box
 * passes run in integer sums. saveJpeg flattens the result to RGB before writing.
 */
#include "raster.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <vector>

namespace raster {

QFont pixelFont(const QString& family, int pixelSize, QFont::Weight weight, bool italic,
                qreal letterSpacing) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  font.setItalic(italic);
  font.setKerning(true);
  // Outlines are scaled freely afterwards; hinting would only distort them.
  font.setHintingPreference(QFont::PreferNoHinting);
  // NoFontMerging keeps missing glyphs from being filled in from another family, so the family
  // check in main stays meaningful.
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
  if (letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return font;
}

QPainterPath textPath(const QString& text, const QFont& font) {
  QPainterPath path;
  path.addText(QPointF(0, 0), font, text);
  return path;
}

QPainterPath fitted(const QPainterPath& path, const QRectF& target, bool stretch) {
  const QRectF box = path.boundingRect();
  // An empty box would make the scale a division by zero, so a path with no extent comes back
  // unchanged.
  if (box.isEmpty()) return path;
  qreal sx = target.width() / box.width();
  qreal sy = target.height() / box.height();
  // Example: a 100 x 20 box into a 200 x 80 target gives sx 2 and sy 4; without stretch both
  // become 2, so the outline is 200 x 40, centred vertically.
  if (!stretch) sx = sy = std::min(sx, sy);
  // The transforms are applied in reverse: move the box centre to the origin, scale there, then
  // move it onto the target centre.
  QTransform t;
  t.translate(target.center().x(), target.center().y());
  t.scale(sx, sy);
  t.translate(-box.center().x(), -box.center().y());
  return t.map(path);
}

QImage canvas(int width, int height, const QColor& fill) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780);  // 96 dpi
  image.setDotsPerMeterY(3780);
  image.fill(fill);
  return image;
}

QImage transparentLayer(int width, int height) {
  // canvas fills with Qt::transparent, which in premultiplied ARGB is all-zero pixels.
  QImage image = canvas(width, height, Qt::transparent);
  return image;
}

namespace {

// One horizontal box pass over premultiplied ARGB, edges clamped.
void boxPass(const QImage& src, QImage& dst, int radius, bool vertical) {
  const int w = src.width();
  const int h = src.height();
  const int lines = vertical ? w : h;
  const int length = vertical ? h : w;
  // A running sum over 2r+1 pixels: with radius 2 the window is 5, and each output costs one add
  // and one subtract however large the radius is.
  const int window = 2 * radius + 1;
  // The line is copied out first, so the source pixels are read only from this buffer.
  std::vector<QRgb> line(static_cast<size_t>(length));

  for (int l = 0; l < lines; ++l) {
    for (int i = 0; i < length; ++i)
      line[i] = vertical ? reinterpret_cast<const QRgb*>(src.constScanLine(i))[l]
                         : reinterpret_cast<const QRgb*>(src.constScanLine(l))[i];
    // Clamping repeats the first and last pixel beyond the ends, so edges are not darkened by
    // imaginary black.
    auto at = [&](int i) { return line[std::clamp(i, 0, length - 1)]; };
    int sa = 0, sr = 0, sg = 0, sb = 0;
    for (int i = -radius; i <= radius; ++i) {
      const QRgb p = at(i);
      sa += qAlpha(p);
      sr += qRed(p);
      sg += qGreen(p);
      sb += qBlue(p);
    }
    for (int i = 0; i < length; ++i) {
      // Adding half the window before dividing rounds to nearest: a sum of 7 over a window of 5
      // gives 1, a sum of 8 gives 2.
      const QRgb out = qRgba((sr + window / 2) / window, (sg + window / 2) / window,
                             (sb + window / 2) / window, (sa + window / 2) / window);
      if (vertical)
        reinterpret_cast<QRgb*>(dst.scanLine(i))[l] = out;
      else
        reinterpret_cast<QRgb*>(dst.scanLine(l))[i] = out;
      const QRgb leaving = at(i - radius);
      const QRgb entering = at(i + radius + 1);
      sa += qAlpha(entering) - qAlpha(leaving);
      sr += qRed(entering) - qRed(leaving);
      sg += qGreen(entering) - qGreen(leaving);
      sb += qBlue(entering) - qBlue(leaving);
    }
  }
}

}  // namespace

QImage blurred(const QImage& source, int radius) {
  QImage a = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (radius <= 0) return a;
  // b must match a in size and format, since boxPass writes into it by scanline.
  QImage b = a.copy();
  for (int pass = 0; pass < 3; ++pass) {
    boxPass(a, b, radius, false);
    boxPass(b, a, radius, true);
  }
  // Each pair of passes ends in a, so after the loop a holds all six passes.
  return a;
}

void drawShadow(QImage& target, const QPainterPath& shape, QPointF offset, int radius,
                const QColor& colour) {
  QImage layer = transparentLayer(target.width(), target.height());
  {
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(offset);
    p.fillPath(shape, colour);
  }
  layer = blurred(layer, radius);
  QPainter p(&target);
  // The blurred layer is composited over the target with the painter's default source-over mode,
  // at the target's own origin because the layer matches its size.
  p.drawImage(0, 0, layer);
}

QColor mix(const QColor& a, const QColor& b, qreal t) {
  // t outside 0..1 is clamped, so the result never leaves the range between a and b; t = 0.25 from
  // 0 to 1 gives 0.25 in each channel.
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                          float(a.greenF() + (b.greenF() - a.greenF()) * t),
                          float(a.blueF() + (b.blueF() - a.blueF()) * t),
                          float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

bool saveJpeg(const QImage& image, const QString& path) {
  // Flatten first: JPEG has no alpha, and the writer must not guess a background.
  QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  // Quality 90 of 100 is passed to the JPEG writer.
  return rgb.save(path, "JPG", 90);
}

}  // namespace raster
