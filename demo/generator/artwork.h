#pragma once

// Drawings that appear on several slides and in the leaflets: the product mark, the
// publisher's mark and the sketch of the test rig.

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace artwork {

void productMark(QPainter& p, const QRectF& r);
// The square mark alone; the word mark is set beside it by publisherLogo().
void publisherMark(QPainter& p, const QRectF& r);
// Mark plus company name and line of business, fitted into r (left aligned).
void publisherLogo(QPainter& p, const QRectF& r, const QColor& textColor);

struct RigStyle {
  bool annotate = true;
  bool computer = true;  // cables and the measuring card to the right
  QFont font;
};
// The spring-mass rig: ceiling, load cell, spring, weight, laser distance sensor.
void testRig(QPainter& p, const QRectF& r, const RigStyle& style);

// Rich text (sub- and superscripts, Greek letters) in the given font and colour.
void richText(QPainter& p, const QRectF& r, const QString& html, const QFont& font,
              const QColor& color, Qt::Alignment align = Qt::AlignLeft);

inline const QColor kPublisherTeal{11, 85, 99};
inline const QColor kPublisherOrange{242, 140, 40};

}  // namespace artwork
