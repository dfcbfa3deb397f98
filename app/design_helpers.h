#pragma once

#include <QColor>

#include "platform/controls.h"

// Small helpers that let a window's design read like its design tables.
namespace design {

// Creates a control in its container at its design place. The tables list controls
// front to back, so each new control goes behind the ones made before it.
template <class T>
T* Place(QWidget* container, double left, double top, double width, double height,
         bool visible = true, int tabIndex = -1) {
  auto* control = new T(container);
  control->Move(left, top, width, height);
  control->setTabIndex(tabIndex);
  control->setVisible(visible);
  control->lower();
  return control;
}

// A label with its font, colour and alignment.
inline platform::Label* Text(platform::Label* label, const QString& caption, const QString& face,
                             float points, bool bold, QColor color, bool centered) {
  label->setDesignFont(face, points, bold);
  label->setForeColor(color);
  label->setCentered(centered);
  label->setCaption(caption);
  return label;
}

// What a screen reader calls the product logo, wherever a window shows it.
inline const QString kProductLogo = QStringLiteral("Logo Morvix");

inline const QColor kNavy{0x00, 0x00, 0x80};
inline const QColor kSilver{0xC0, 0xC0, 0xC0};
inline const QColor kDarkBlue{0x00, 0x00, 0xC0};

}  // namespace design
