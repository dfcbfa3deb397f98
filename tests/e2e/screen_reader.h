#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <functional>
#include <vector>

// A screen reader's view of the program: the accessible tree and the events that AT-SPI
// delivers, read with Debian's pyatspi by tests/e2e/screen_reader.py. It needs the Debian
// packages dbus-daemon, at-spi2-core and python3-pyatspi.
namespace e2e {

// One object of the accessible tree.
struct Accessible {
  QString role;  // the AT-SPI role: "push-button", "image", "notification", ...
  QString name;
  QString description;
  bool showing = false;
  std::vector<Accessible> children;
};

// An event as a screen reader gets it, with its source read when it came.
struct AccessibleEvent {
  QString type;  // "object:state-changed:showing", ...
  int detail1 = 0;
  QString role;
  QString name;
};

// Every object in `root`'s tree (root included) for which `match` holds, in tree order.
std::vector<const Accessible*> FindAll(const Accessible& root,
                                       const std::function<bool(const Accessible&)>& match);
// The first object of `role` named `name`, or null.
const Accessible* Find(const Accessible& root, const QString& role, const QString& name);

// The tree as indented text, one object a line; for failure messages.
std::string Describe(const Accessible& root);
std::string Describe(const std::vector<AccessibleEvent>& events);

using TreeCheck = std::function<::testing::AssertionResult(const Accessible& desktop)>;

// A session bus of its own, the accessibility bus that AT-SPI starts from it, and a
// listener on it. Programs started with Prepare()'s environment are read by it.
class ScreenReader {
 public:
  // `environment` gives the display; `folder` takes the listener's and the buses' output.
  ScreenReader(const QProcessEnvironment& environment, const QString& folder);
  // Ends the listener and the buses with everything the session bus started.
  ~ScreenReader();
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  // Empty once the listener listens; otherwise why it does not.
  const QString& failure() const { return failure_; }

  // Puts a program on this session bus, with Qt's accessibility switched on.
  void Prepare(QProcessEnvironment& environment) const;

  // Polls the tree of all programs until `check` passes on it. The failure carries the
  // last reason given and the tree it was given for.
  ::testing::AssertionResult WaitForTree(const TreeCheck& check, int timeoutMs = 10000);

  // What the listener has heard so far.
  std::vector<AccessibleEvent> Events() const;

  // Polls until a notification has been announced as a screen reader announces it: it
  // appeared ("showing" became true), and its name then was `text` apart from the run of
  // white space. Only events after the first `after` count.
  ::testing::AssertionResult WaitForAnnouncement(const QString& text, std::size_t after,
                                                 int timeoutMs = 10000) const;

 private:
  bool ReadTree(Accessible* desktop, QString* error) const;

  QProcessEnvironment environment_;
  QString eventsFile_;
  QProcess bus_;
  qint64 busGroup_ = 0;  // the session bus's process id, its group's id
  QProcess listener_;
  QString failure_;
};

}  // namespace e2e
