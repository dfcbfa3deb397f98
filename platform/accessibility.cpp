#include "platform/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include "platform/controls.h"
#include "platform/form.h"

namespace platform::accessibility {
namespace {

// Marks a label made a notification.
constexpr char kNotification[] = "morvixNotification";

// A control lies wholly behind a sibling in front of it that paints all of its own area,
// as the labels of the menu lie behind the show area during the show: the screen shows
// nothing of it, and a screen reader reads nothing of it either.
bool Covered(const QWidget* control) {
  const QWidget* container = control->parentWidget();
  if (!container) return false;
  const QObjectList& siblings = container->children();  // back to front
  for (qsizetype i = siblings.indexOf(control) + 1; 0 < i && i < siblings.size(); ++i) {
    const auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
    if (sibling && !sibling->isHidden() && !sibling->isWindow() &&
        (sibling->autoFillBackground() || sibling->testAttribute(Qt::WA_OpaquePaintEvent)) &&
        sibling->geometry().contains(control->geometry())) {
      return true;
    }
  }
  return false;
}

// What every control here tells beyond Qt's own: a covered control is not on the screen.
class ControlAccessible : public QAccessibleWidget {
 public:
  ControlAccessible(QWidget* control, QAccessible::Role role) : QAccessibleWidget(control, role) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (Covered(widget())) state.invisible = true;
    return state;
  }
};

// A picture: an image when it has a name; without one, what Qt makes of any plain widget,
// a client area, which its AT-SPI bridge reports as a filler.
class PictureAccessible : public ControlAccessible {
 public:
  explicit PictureAccessible(QWidget* picture) : ControlAccessible(picture, QAccessible::Client) {}

  QAccessible::Role role() const override {
    return widget()->accessibleName().isEmpty() ? QAccessible::Client : QAccessible::Graphic;
  }
};

// A label, named by the text it shows read as it is spoken: the spaces and line breaks
// that lay the text out are not part of its name, runs of them are one space.
class LabelAccessible : public ControlAccessible {
 public:
  explicit LabelAccessible(QLabel* label, QAccessible::Role role = QAccessible::StaticText)
      : ControlAccessible(label, role) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      return static_cast<const QLabel*>(widget())->text().simplified();
    }
    return QAccessibleWidget::text(kind);
  }
};

// A label in the notification role.
class NotificationAccessible : public LabelAccessible {
 public:
  explicit NotificationAccessible(QLabel* label)
      : LabelAccessible(label, QAccessible::Notification) {}
};

// A label that takes the focus and acts when clicked is a button to the visitor, and so to
// a screen reader: named by its text, pressed by its action.
class LabelButtonAccessible : public LabelAccessible {
 public:
  explicit LabelButtonAccessible(Label* label) : LabelAccessible(label, QAccessible::Button) {}

  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == pressAction()) {
      static_cast<Label*>(widget())->Click();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }
};

const QString kSpeakerName = QStringLiteral("morvixSpeaker");

// Where a window's announcements come from: a notification that shows nothing, with the
// last text announced as its name.
class Speaker : public QWidget {
 public:
  explicit Speaker(QWidget* window) : QWidget(window) {
    setObjectName(kSpeakerName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
  }
  QString text;

 protected:
  void paintEvent(QPaintEvent*) override {}
};

class SpeakerAccessible : public QAccessibleWidget {
 public:
  explicit SpeakerAccessible(Speaker* speaker)
      : QAccessibleWidget(speaker, QAccessible::Notification) {}
  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Name ? static_cast<const Speaker*>(widget())->text : QString();
  }
};

// A frame groups the controls of a bar: a panel, named by its accessible name.
class FrameAccessible : public ControlAccessible {
 public:
  explicit FrameAccessible(QWidget* frame) : ControlAccessible(frame, QAccessible::Grouping) {}
};

// A window: a dialog when it is one, else a frame. (Qt makes a plain widget a client
// area, a filler, which screen readers do not take for a window.)
class FormAccessible : public QAccessibleWidget {
 public:
  explicit FormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

  QAccessible::Role role() const override {
    return widget()->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window;
  }
};

// Qt asks the factories installed last first, so this one comes before its own.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  // A widget being destroyed is no longer one of these here, and is left to Qt.
  if (auto* label = qobject_cast<QLabel*>(widget);
      label && label->property(kNotification).toBool()) {
    return new NotificationAccessible(label);
  }
  if (auto* label = dynamic_cast<Label*>(widget); label && label->focusPolicy() != Qt::NoFocus) {
    return new LabelButtonAccessible(label);
  }
  if (auto* label = dynamic_cast<Label*>(widget)) return new LabelAccessible(label);
  if (dynamic_cast<Image*>(widget) || dynamic_cast<PictureBox*>(widget)) {
    return new PictureAccessible(widget);
  }
  if (auto* speaker = dynamic_cast<Speaker*>(widget)) return new SpeakerAccessible(speaker);
  if (dynamic_cast<Frame*>(widget)) return new FrameAccessible(widget);
  if (dynamic_cast<Form*>(widget)) return new FormAccessible(widget);
  return nullptr;
}

// Qt keeps the accessible object it made first for a widget: one made before the widget
// became what it is now is dropped, and the next question makes the right one.
void Remake(QWidget* widget, QAccessible::Role role) {
  QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
  if (made && made->role() != role) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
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
  // screen reader listens): made before this mark, it would stay a plain label.
  Remake(label, QAccessible::Notification);
}

void MakeButton(QWidget* label) { Remake(label, QAccessible::Button); }

void AnnounceNewText(QWidget* notification) {
  if (!notification->isVisible()) return;
  // Qt 6.4's AT-SPI bridge passes on no alert and no announcement, but it does pass on
  // "showing", on which screen readers speak a notification.
  QAccessibleEvent event(notification, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&event);
}

void Announce(QWidget* control, const QString& text) {
  QWidget* window = control->window();
  // (Found by name: without a meta-object of its own, any widget would pass for it.)
  auto* speaker =
      dynamic_cast<Speaker*>(window->findChild<QWidget*>(kSpeakerName, Qt::FindDirectChildrenOnly));
  if (!speaker) {
    speaker = new Speaker(window);
    speaker->show();
  }
  speaker->raise();  // in front of everything, so that nothing covers it
  speaker->text = text;
  // As for a notification with a new text: Qt 6.4's AT-SPI bridge passes a new name on
  // in a form screen readers cannot read, but "showing" they act on.
  QAccessibleEvent event(speaker, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&event);
}

}  // namespace platform::accessibility
