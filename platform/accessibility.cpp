#include "platform/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include "platform/controls.h"

namespace platform::accessibility {
namespace {

// Marks a label made a notification.
constexpr char kNotification[] = "morvixNotification";

// A picture: an image when it has a name; without one, what Qt makes of any plain widget,
// a client area, which its AT-SPI bridge reports as a filler.
class PictureAccessible : public QAccessibleWidget {
 public:
  explicit PictureAccessible(QWidget* picture) : QAccessibleWidget(picture) {}

  QAccessible::Role role() const override {
    return widget()->accessibleName().isEmpty() ? QAccessible::Client : QAccessible::Graphic;
  }
};

// A label in the notification role, named by the text it shows.
class NotificationAccessible : public QAccessibleWidget {
 public:
  explicit NotificationAccessible(QLabel* label)
      : QAccessibleWidget(label, QAccessible::Notification) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      return static_cast<const QLabel*>(widget())->text();
    }
    return QAccessibleWidget::text(kind);
  }
};

// Qt asks the factories installed last first, so this one comes before its own.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  // A widget being destroyed is no longer a label or a picture here, and is left to Qt.
  if (auto* label = qobject_cast<QLabel*>(widget);
      label && label->property(kNotification).toBool()) {
    return new NotificationAccessible(label);
  }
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

void MakeNotification(QWidget* label) {
  label->setProperty(kNotification, true);
  // Setting a label's text makes its accessible object at once (Qt 6.4 does so even when no
  // screen reader listens), and Qt keeps that one: made before this mark, it would stay a
  // plain label.
  QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label);
  if (made && made->role() != QAccessible::Notification) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
}

void AnnounceNewText(QWidget* notification) {
  if (!notification->isVisible()) return;
  // Qt 6.4's AT-SPI bridge passes on no alert and no announcement, but it does pass on
  // "showing", on which screen readers speak a notification.
  QAccessibleEvent event(notification, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&event);
}

}  // namespace platform::accessibility
