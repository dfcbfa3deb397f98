#include "platform/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/controls.h"

namespace platform::accessibility {
namespace {

// A picture: an image when it has a name; without one, what Qt makes of any plain widget,
// a client area, which its AT-SPI bridge reports as a filler.
class PictureAccessible : public QAccessibleWidget {
 public:
  explicit PictureAccessible(QWidget* picture) : QAccessibleWidget(picture) {}

  QAccessible::Role role() const override {
    return widget()->accessibleName().isEmpty() ? QAccessible::Client : QAccessible::Graphic;
  }
};

// Qt asks the factories installed last first, so this one comes before its own.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  // A widget being destroyed is no longer a picture here, and is left to Qt.
  if (dynamic_cast<Image*>(widget) || dynamic_cast<PictureBox*>(widget)) {
    return new PictureAccessible(widget);
  }
  return nullptr;
}

}  // namespace

void Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(Factory);
}

QString WindowName(const QString& caption) {
  const QString title = caption.trimmed();
  const qsizetype padding = title.indexOf(QLatin1String("  "));
  return padding < 0 ? title : title.left(padding);
}

}  // namespace platform::accessibility
