#include "artwork.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QStringView>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "../publisher.h"
#include "raster.h"

namespace artwork {

using raster::mix;

namespace {

QString str(const char16_t* s) { return QStringView(s).toString(); }

const QColor kNavy(0, 0, 128);

}  // namespace

// ---------------------------------------------------------------------------
// Main window backdrop

QImage demoBackdrop() {
  const int W = 1024, H = 768;
  QImage out = raster::canvas(W, H, kNavy);

  struct Size {
    int pixelSize;
    int rowPitch;
    int soften;  // blur of the height field: rounds the bevel a little
    int reach;   // how far the light test looks: the bevel width
    float depth;
  };
  const Size sizes[3] = {{64, 78, 1, 2, 0.9f}, {40, 52, 1, 1, 0.85f}, {24, 34, 0, 1, 0.7f}};
  const QString word = QStringLiteral("Demo");

  // Rows large, medium, small, ..., large: the pattern starts and ends with a
  // row of large words and sits centred in the picture.
  int rows = 1;
  int used = sizes[0].rowPitch;
  while (used + sizes[1].rowPitch + sizes[2].rowPitch + sizes[0].rowPitch <= H) {
    used += sizes[1].rowPitch + sizes[2].rowPitch + sizes[0].rowPitch;
    rows += 3;
  }

  // Each size gets its own height field so that the bevel width grows with the
  // letters; the rows never overlap, so the shadings simply add up.
  std::vector<float> light(size_t(W) * H, 0.f);
  int y = (H - used) / 2;
  for (int row = 0; row < rows; ++row) {
    const Size& s = sizes[row % 3];
    const QFont font = raster::pixelFont(raster::kSerif, s.pixelSize, QFont::Bold, true);
    const QPainterPath glyphs = raster::textPath(word, font);
    const QRectF box = glyphs.boundingRect();
    const qreal period = box.width() + s.pixelSize * 0.9;
    // Brick pattern: every other row of one size is shifted by half a word.
    const qreal shift = ((row / 3) % 2 == 0) ? 0.0 : period / 2;
    const qreal baseline = std::round(y + (s.rowPitch - box.height()) / 2 - box.top());

    QImage mask = raster::transparentLayer(W, H);
    {
      QPainter p(&mask);
      p.setRenderHint(QPainter::Antialiasing);
      for (qreal x = -period + shift + 12; x < W + period; x += period)
        p.fillPath(glyphs.translated(std::round(x - box.left()), baseline), Qt::white);
    }
    const QImage height = raster::blurred(mask, s.soften);
    const int d = s.reach;
    const int y0 = std::max(0, y - 6), y1 = std::min(H, y + s.rowPitch + 6);
    for (int yy = y0; yy < y1; ++yy) {
      const QRgb* up = reinterpret_cast<const QRgb*>(height.constScanLine(std::max(0, yy - d)));
      const QRgb* dn = reinterpret_cast<const QRgb*>(height.constScanLine(std::min(H - 1, yy + d)));
      for (int x = 0; x < W; ++x) {
        const int a = qAlpha(up[std::max(0, x - d)]);
        const int b = qAlpha(dn[std::min(W - 1, x + d)]);
        // Rising towards the lower right means the surface faces the light.
        light[size_t(yy) * W + x] += float(b - a) / 255.f * s.depth;
      }
    }
    y += s.rowPitch;
  }

  const QColor bright(70, 70, 208);
  const QColor dark(0, 0, 38);
  for (int yy = 0; yy < H; ++yy) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(yy));
    for (int x = 0; x < W; ++x) {
      const float l = std::clamp(light[size_t(yy) * W + x], -1.f, 1.f);
      const QColor c = l >= 0 ? mix(kNavy, bright, l) : mix(kNavy, dark, -l);
      line[x] = c.rgb();
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Menu window background

namespace {

// A chiselled frame lit from the upper left like the Windows 3D controls, with
// mitred corners. Drawn pixel by pixel so that the mitres are exact diagonals
// without the seams that two antialiased polygons leave between them.
void drawBevelFrame(QImage& image, int width) {
  enum Side { Bottom, Right, Top, Left };
  struct Ramp {
    QColor outer, inner, edge, seam;
  };
  const Ramp ramps[4] = {
      {QColor(0x58, 0x58, 0x58), QColor(0x9c, 0x9c, 0x9c), QColor(0x30, 0x30, 0x30),
       QColor(0xf0, 0xf0, 0xf0)},
      {QColor(0x6a, 0x6a, 0x6a), QColor(0xa4, 0xa4, 0xa4), QColor(0x30, 0x30, 0x30),
       QColor(0xf0, 0xf0, 0xf0)},
      {QColor(0xf4, 0xf4, 0xf4), QColor(0xc8, 0xc8, 0xc8), QColor(0xff, 0xff, 0xff),
       QColor(0x80, 0x80, 0x80)},
      {QColor(0xea, 0xea, 0xea), QColor(0xc0, 0xc0, 0xc0), QColor(0xff, 0xff, 0xff),
       QColor(0x80, 0x80, 0x80)},
  };
  const int W = image.width(), H = image.height();
  for (int y = 0; y < H; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < W; ++x) {
      const int dist[4] = {H - 1 - y, W - 1 - x, y, x};
      // Ties go to the side listed first: the shadow sides win the corners
      // they share with a lit side, as in the system's own borders.
      int side = Bottom;
      for (int s = Right; s <= Left; ++s)
        if (dist[s] < dist[side]) side = s;
      const int d = dist[side];
      if (d >= width) continue;
      const Ramp& r = ramps[side];
      QColor c;
      if (d == 0)
        c = r.edge;
      else if (d == width - 1)
        c = r.seam;  // a sunken hairline where the frame meets the field
      else
        c = mix(r.outer, r.inner, qreal(d - 1) / (width - 3));
      line[x] = c.rgb();
    }
  }
}

}  // namespace

QImage menuPanel() {
  const int W = 1024, H = 768, frame = 12;
  QImage out = raster::canvas(W, H, Qt::white);
  {
    QPainter p(&out);
    const QRect field(frame, frame, W - 2 * frame, H - 2 * frame);
    QLinearGradient g(0, field.top(), 0, field.bottom() + 1);
    const QColor blue(0x40, 0x70, 0xc0);
    g.setColorAt(0.0, Qt::white);
    g.setColorAt(0.5, Qt::white);
    // Ease in so the white half does not end in a visible edge.
    for (int i = 1; i <= 8; ++i) {
      const qreal t = i / 8.0;
      g.setColorAt(0.5 + 0.5 * t, mix(Qt::white, blue, t * t * (3 - 2 * t) * 0.5 + t * 0.5));
    }
    p.fillRect(field, g);
  }
  drawBevelFrame(out, frame);
  return out;
}

// ---------------------------------------------------------------------------
// Button face

QImage buttonTexture() {
  const int W = 140, H = 72;
  QImage out = raster::canvas(W, H, Qt::white);
  {
    QPainter p(&out);
    QLinearGradient g(0, 0, 0, H);
    g.setColorAt(0.0, QColor(0xe8, 0xf2, 0xfd));
    g.setColorAt(0.5, QColor(0xc0, 0xdb, 0xf5));
    g.setColorAt(1.0, QColor(0x9a, 0xc2, 0xec));
    p.fillRect(out.rect(), g);
  }
  QImage sheen = raster::transparentLayer(W, H);
  {
    QPainter p(&sheen);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath band;
    band.moveTo(-10, H * 0.15);
    band.lineTo(W * 0.55, -10);
    band.lineTo(W * 0.85, -10);
    band.lineTo(-10, H * 0.85);
    band.closeSubpath();
    p.fillPath(band, QColor(255, 255, 255, 130));
  }
  sheen = raster::blurred(sheen, 6);
  QPainter p(&out);
  p.drawImage(0, 0, sheen);
  return out;
}

// ---------------------------------------------------------------------------
// Product name in metallic green

QImage productLogo() {
  const int W = 657, H = 90;
  QImage out = raster::canvas(W, H, Qt::white);
  const QFont font = raster::pixelFont(raster::kSans, 80, QFont::Black, false, 14);
  QPainterPath name = raster::textPath(QStringLiteral("MORVIX"), font);
  name = raster::fitted(name, QRectF(40, 12, W - 80, 60));
  const QRectF box = name.boundingRect();

  raster::drawShadow(out, name, {4, 5}, 4, QColor(0, 40, 0, 110));

  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, box.top(), 0, box.bottom());
  g.setColorAt(0.00, QColor(0x0c, 0x4a, 0x16));
  g.setColorAt(0.20, QColor(0x2f, 0x8c, 0x34));
  g.setColorAt(0.46, QColor(0xc8, 0xf5, 0xb4));
  g.setColorAt(0.54, QColor(0x8e, 0xd8, 0x78));
  g.setColorAt(0.80, QColor(0x2a, 0x80, 0x2e));
  g.setColorAt(1.00, QColor(0x08, 0x3a, 0x10));
  p.fillPath(name, g);
  p.setPen(QPen(QColor(0x05, 0x2a, 0x0a), 1.3));
  p.setBrush(Qt::NoBrush);
  p.drawPath(name);
  return out;
}

// ---------------------------------------------------------------------------
// Glossy bar behind the button row

QImage barPanel() {
  const int W = 207, H = 76;
  QImage out = raster::canvas(W, H, Qt::white);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, H);
  g.setColorAt(0.0, QColor(0xdc, 0xea, 0xfa));
  g.setColorAt(0.48, QColor(0xbc, 0xd4, 0xf0));
  g.setColorAt(0.52, QColor(0xa8, 0xc6, 0xea));
  g.setColorAt(1.0, QColor(0xc6, 0xdc, 0xf4));
  p.fillRect(out.rect(), g);

  QImage sheen = raster::transparentLayer(W, H);
  {
    QPainter s(&sheen);
    s.setRenderHint(QPainter::Antialiasing);
    QPainterPath band;
    band.moveTo(W * 0.10, H + 10);
    band.lineTo(W * 0.45, -10);
    band.lineTo(W * 0.70, -10);
    band.lineTo(W * 0.35, H + 10);
    band.closeSubpath();
    s.fillPath(band, QColor(255, 255, 255, 150));
  }
  p.drawImage(0, 0, raster::blurred(sheen, 6));

  // Gloss on the upper half.
  QLinearGradient gloss(0, 0, 0, H / 2.0);
  gloss.setColorAt(0, QColor(255, 255, 255, 120));
  gloss.setColorAt(1, QColor(255, 255, 255, 20));
  p.fillRect(QRectF(0, 0, W, H / 2.0), gloss);

  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(0x8a, 0xaa, 0xd4));
  p.setBrush(Qt::NoBrush);
  p.drawRect(0, 0, W - 1, H - 1);
  p.setPen(QColor(255, 255, 255, 220));
  p.drawRect(1, 1, W - 3, H - 3);
  return out;
}

// ---------------------------------------------------------------------------
// Web address band

QImage addressStrip() {
  const int W = 883, H = 24, copies = 6;
  QImage out = raster::canvas(W, H, kNavy);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, H);
  g.setColorAt(0.0, QColor(0x3a, 0x6c, 0xc8));
  g.setColorAt(0.5, QColor(0x1c, 0x4a, 0xa4));
  g.setColorAt(1.0, QColor(0x0e, 0x32, 0x80));
  p.fillRect(out.rect(), g);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(0x7c, 0xa4, 0xe4));
  p.drawLine(0, 0, W - 1, 0);
  p.setPen(QColor(0x06, 0x1c, 0x50));
  p.drawLine(0, H - 1, W - 1, H - 1);
  p.setRenderHint(QPainter::Antialiasing, true);

  const QString web = str(publisher::kWeb);
  const QFont font = raster::pixelFont(raster::kSans, 14, QFont::Bold);
  const QPainterPath text = raster::textPath(web, font);
  const qreal advance = QFontMetricsF(font).horizontalAdvance(web);
  const qreal slot = qreal(W) / copies;
  for (int i = 0; i < copies; ++i) {
    const qreal x = slot * i + (slot - advance) / 2;
    const QPainterPath placed = text.translated(x, 17);
    p.fillPath(placed.translated(1, 1), QColor(0, 0x10, 0x40, 150));
    p.fillPath(placed, Qt::white);
    if (i > 0) {
      // A small diamond between neighbours keeps the row from reading as one long line.
      const QPointF c(slot * i, H / 2.0);
      QPainterPath d;
      d.moveTo(c + QPointF(0, -3));
      d.lineTo(c + QPointF(3, 0));
      d.lineTo(c + QPointF(0, 3));
      d.lineTo(c + QPointF(-3, 0));
      d.closeSubpath();
      p.fillPath(d, QColor(0x9c, 0xc0, 0xf0));
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Publisher's card

namespace {

QPainterPath wave(int width, qreal base, qreal amplitude, qreal wavelength, qreal phase) {
  QPainterPath path;
  for (int x = -2; x <= width + 2; x += 2) {
    const qreal y = base + amplitude * std::sin(2 * M_PI * x / wavelength + phase);
    if (x == -2)
      path.moveTo(x, y);
    else
      path.lineTo(x, y);
  }
  return path;
}

// The region between two waves, closed at the sides.
QPainterPath waveBand(int width, qreal topBase, qreal topAmp, qreal bottomBase, qreal bottomAmp,
                      qreal wavelength, qreal phase, qreal skew) {
  QPainterPath top = wave(width, topBase, topAmp, wavelength, phase);
  QPainterPath bottom = wave(width, bottomBase, bottomAmp, wavelength, phase + skew);
  QPainterPath band = top;
  band.connectPath(bottom.toReversed());
  band.closeSubpath();
  return band;
}

void drawLine(QPainter& p, const QString& text, const QFont& font, qreal x, qreal baseline,
              const QColor& colour) {
  const QPainterPath path = raster::textPath(text, font).translated(x, baseline);
  p.fillPath(path.translated(1, 1), QColor(0, 0, 0x20, 140));
  p.fillPath(path, colour);
}

}  // namespace

QImage contactCard() {
  const int W = 250, H = 356;
  QImage out = raster::canvas(W, H, kNavy);
  {
    QPainter p(&out);
    QLinearGradient g(0, 0, 0, H);
    g.setColorAt(0.0, QColor(0x24, 0x5c, 0xb4));
    g.setColorAt(0.45, QColor(0x12, 0x3c, 0x8c));
    g.setColorAt(1.0, QColor(0x04, 0x14, 0x4c));
    p.fillRect(out.rect(), g);
  }

  // Waves are drawn on their own layer and softened, so they read as light on
  // water rather than as hard stripes behind the text.
  QImage waves = raster::transparentLayer(W, H);
  {
    QPainter p(&waves);
    p.setRenderHint(QPainter::Antialiasing);
    struct Band {
      qreal top, topAmp, bottom, bottomAmp, wavelength, phase, skew;
      QColor c;
    };
    const Band bands[] = {
        {40, 10, 78, 14, 260, 0.3, 0.9, QColor(0x6c, 0xa8, 0xf0, 70)},
        {96, 14, 150, 10, 300, 2.1, -0.7, QColor(0x4c, 0x8c, 0xe0, 60)},
        {180, 12, 232, 16, 280, 4.0, 0.8, QColor(0x3c, 0x7c, 0xd8, 55)},
        {250, 10, 284, 12, 240, 1.2, 0.6, QColor(0x30, 0x68, 0xc8, 45)},
        {340, 8, 380, 8, 260, 5.0, 0.4, QColor(0x30, 0x60, 0xb8, 45)},
    };
    for (const Band& b : bands)
      p.fillPath(waveBand(W, b.top, b.topAmp, b.bottom, b.bottomAmp, b.wavelength, b.phase, b.skew),
                 b.c);
  }
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  p.drawImage(0, 0, raster::blurred(waves, 2));

  p.setBrush(Qt::NoBrush);
  const qreal crests[][4] = {
      {42, 10, 260, 0.3}, {98, 14, 300, 2.1}, {182, 12, 280, 4.0}, {252, 10, 240, 1.2}};
  for (const auto& c : crests) {
    p.setPen(QPen(QColor(0xb0, 0xd4, 0xff, 70), 1.2));
    p.drawPath(wave(W, c[0], c[1], c[2], c[3]));
  }

  // Thin light rim, as on a printed card.
  p.setPen(QPen(QColor(0x9c, 0xc4, 0xf4, 150), 1));
  p.drawRect(QRectF(0.5, 0.5, W - 1, H - 1));
  p.setPen(QPen(QColor(0x9c, 0xc4, 0xf4, 60), 1));
  p.drawRect(QRectF(3.5, 3.5, W - 7, H - 7));

  const qreal left = 18;
  const QColor white(0xff, 0xff, 0xff);
  const QColor soft(0xd8, 0xe8, 0xff);

  const QFont nameFont = raster::pixelFont(raster::kSans, 24, QFont::Bold);
  drawLine(p, str(publisher::kCompany), nameFont, left, 44, white);
  {
    QLinearGradient rule(left, 0, W - left, 0);
    rule.setColorAt(0, QColor(0xa0, 0xd0, 0xff, 230));
    rule.setColorAt(1, QColor(0xa0, 0xd0, 0xff, 0));
    p.fillRect(QRectF(left, 53, W - 2 * left, 2), rule);
  }

  // Fields of work: wrapped to the card width with Qt's line breaking.
  const QFont fieldsFont = raster::pixelFont(raster::kSans, 15, QFont::Normal, true);
  {
    QTextLayout layout(str(publisher::kFieldsOfWork), fieldsFont);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(W - 2 * left);
      line.setPosition(QPointF(0, y));
      y += line.height() + 1;
    }
    layout.endLayout();
    qreal baseline = 78;
    for (int i = 0; i < layout.lineCount(); ++i) {
      const QTextLine line = layout.lineAt(i);
      const QString part = layout.text().mid(line.textStart(), line.textLength()).trimmed();
      drawLine(p, part, fieldsFont, left, baseline, soft);
      baseline += 19;
    }
  }

  // Small spaced captions over the blocks, as on the printed letterhead.
  const QFont captionFont = raster::pixelFont(raster::kSans, 10, QFont::Bold, false, 1.5);
  const QColor caption(0x8c, 0xc8, 0xff);
  drawLine(p, QStringLiteral("ANSCHRIFT"), captionFont, left, 141, caption);
  drawLine(p, QStringLiteral("TELEFON \u00b7 TELEFAX"), captionFont, left, 217, caption);

  const QFont bodyFont = raster::pixelFont(raster::kSans, 15);
  drawLine(p, str(publisher::kStreet), bodyFont, left, 160, white);
  drawLine(p, str(publisher::kTown), bodyFont, left, 180, white);
  drawLine(p, str(publisher::kPhone), bodyFont, left, 236, white);
  drawLine(p, str(publisher::kFax), bodyFont, left, 256, white);

  // The card's own e-mail line is its last line. The window that shows the card puts
  // the address once more, as a light-cyan label, just above it (x 86..207,
  // y 306..325), so the band above the line stays dark and free.
  drawLine(p, QStringLiteral("E-Mail:  ") + str(publisher::kEmail), bodyFont, left, 344, white);
  return out;
}

// ---------------------------------------------------------------------------
// Publisher's logo

QImage publisherLogo() {
  const int W = 392, H = 55;
  QImage out = raster::canvas(W, H, Qt::white);

  const QString caps = str(publisher::kCompanyCaps);
  const int split = int(caps.indexOf(u' '));
  const QFont font = raster::pixelFont(raster::kSans, 40, QFont::Bold, false, 1.5);
  const qreal space = QFontMetricsF(font).horizontalAdvance(u' ');
  QPainterPath a = raster::textPath(caps.left(split), font);
  QPainterPath b = raster::textPath(caps.mid(split + 1), font);
  b.translate(a.boundingRect().right() + space - b.boundingRect().left(), 0);
  QPainterPath both = a;
  both.addPath(b);
  // Scale both words together so they keep their relative size and spacing,
  // and stand them on the bar.
  const QRectF target(14, 6, W - 28, 31);
  const QRectF box = both.boundingRect();
  const qreal k = std::min(target.width() / box.width(), target.height() / box.height());
  QTransform t;
  t.translate(target.left() + (target.width() - box.width() * k) / 2, target.bottom());
  t.scale(k, k);
  t.translate(-box.left(), -box.bottom());
  a = t.map(a);
  b = t.map(b);

  {
    QPainter p(&out);
    const QRectF bar(0, 40, W, 11);
    QLinearGradient g(bar.left(), 0, bar.right(), 0);
    g.setColorAt(0.0, QColor(0x10, 0x30, 0x94));
    g.setColorAt(0.55, QColor(0x5c, 0x7c, 0xb4));
    g.setColorAt(1.0, QColor(0xc4, 0xc8, 0xd0));
    p.fillRect(bar, g);
    QLinearGradient shine(0, bar.top(), 0, bar.bottom());
    shine.setColorAt(0, QColor(255, 255, 255, 110));
    shine.setColorAt(0.5, QColor(255, 255, 255, 0));
    shine.setColorAt(1, QColor(0, 0, 0, 40));
    p.fillRect(bar, shine);
  }
  raster::drawShadow(out, a.united(b), {1.5, 1.5}, 1, QColor(0, 0, 0x30, 90));

  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(a, QColor(0x0c, 0x1e, 0x6e));
  QLinearGradient steel(0, b.boundingRect().top(), 0, b.boundingRect().bottom());
  steel.setColorAt(0, QColor(0x6a, 0x96, 0xc6));
  steel.setColorAt(1, QColor(0x3a, 0x66, 0x9c));
  p.fillPath(b, steel);
  return out;
}

// ---------------------------------------------------------------------------
// Product name for the info window

QImage infoLogo() {
  const int W = 319, H = 80, depth = 7;
  QImage out = raster::canvas(W, H, Qt::white);
  const QFont font = raster::pixelFont(raster::kSans, 72, QFont::Bold, false, 2);
  QPainterPath name = raster::textPath(QStringLiteral("MORVIX"), font);
  name = raster::fitted(name, QRectF(6, 6, W - 12 - depth, H - 12 - depth));

  raster::drawShadow(out, name, {depth + 2.0, depth + 2.0}, 3, QColor(0, 0, 0x30, 60));
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  // Extrusion: the deepest layer first, each one a little lighter towards the face.
  for (int i = depth; i >= 1; --i) {
    const qreal t = qreal(depth - i) / (depth - 1);
    p.fillPath(name.translated(i, i), mix(QColor(0x02, 0x0a, 0x38), QColor(0x10, 0x28, 0x80), t));
  }
  const QRectF box = name.boundingRect();
  QLinearGradient g(0, box.top(), 0, box.bottom());
  g.setColorAt(0.0, QColor(0x6c, 0xa4, 0xff));
  g.setColorAt(0.5, QColor(0x24, 0x5c, 0xe8));
  g.setColorAt(1.0, QColor(0x10, 0x38, 0xb8));
  p.fillPath(name, g);
  p.setPen(QPen(QColor(0x06, 0x16, 0x60), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(name);
  return out;
}

}  // namespace artwork
