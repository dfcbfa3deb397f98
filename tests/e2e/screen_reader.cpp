/*
 * Runs a private accessibility setup for end-to-end tests. The constructor starts a session bus in
 * a process group of its own and reads the bus address from the file its standard output goes to.
 * It then starts a Python listener that writes one JSON line per accessibility event into a file,
 * and waits for that file's "ready" line. Prepare puts the bus address into the environment of the
 * program under test. ReadTree and WaitForTree run the same script to dump the accessible tree,
 * while Events and WaitForAnnouncement re-read the event file. A setup failure is kept in failure_
 * instead of being thrown, and the destructor ends the listener first and then the bus's whole
 * group.
 */
#include "tests/e2e/screen_reader.h"

#include <signal.h>
#include <unistd.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/e2e/demo_run.h"
#include "tests/e2e/x_display.h"

namespace e2e {
namespace {

// Debian's Python, which has pyatspi; the python that PATH finds may be another one.
const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kScript = QStringLiteral(MORVIX_SCREEN_READER_SCRIPT);

// Builds the tree recursively: a missing key yields an empty string or false, and a missing
// "children" array yields a node without children.
Accessible FromJson(const QJsonObject& object) {
  Accessible node;
  node.role = object.value(QLatin1String("role")).toString();
  node.name = object.value(QLatin1String("name")).toString();
  node.description = object.value(QLatin1String("description")).toString();
  node.showing = object.value(QLatin1String("showing")).toBool();
  for (const QJsonValue& child : object.value(QLatin1String("children")).toArray()) {
    node.children.push_back(FromJson(child.toObject()));
  }
  return node;
}

// A text on one line, its line breaks shown as \n.
std::string OneLine(const QString& text) {
  // The copy is needed because replace works in place and text is const.
  return QString(text).replace(u'\n', QLatin1String("\\n")).toStdString();
}

// Appends one line per node, parent before its children, indented two spaces per level: a depth-2
// node gives four spaces, then [role] "name", and then the description and "(not showing)" only
// where they apply.
void Describe(const Accessible& node, int depth, std::string* out) {
  *out += std::string(2 * depth, ' ') + '[' + node.role.toStdString() + "] \"" +
          OneLine(node.name) + '"';
  if (!node.description.isEmpty()) *out += " description \"" + OneLine(node.description) + '"';
  if (!node.showing) *out += " (not showing)";
  *out += '\n';
  for (const Accessible& child : node.children) Describe(child, depth + 1, out);
}

// Walks in pre-order, so found holds pointers into the tree under node; they stay valid only while
// that tree is neither changed nor destroyed.
void FindAll(const Accessible& node, const std::function<bool(const Accessible&)>& match,
             std::vector<const Accessible*>* found) {
  if (match(node)) found->push_back(&node);
  for (const Accessible& child : node.children) FindAll(child, match, found);
}

}  // namespace

std::vector<const Accessible*> FindAll(const Accessible& root,
                                       const std::function<bool(const Accessible&)>& match) {
  std::vector<const Accessible*> found;
  FindAll(root, match, &found);
  return found;
}

// Returns the first match in pre-order, so the one nearest the root on the leftmost path, or
// nullptr when nothing matches.
const Accessible* Find(const Accessible& root, const QString& role, const QString& name) {
  const auto found =
      FindAll(root, [&](const Accessible& a) { return a.role == role && a.name == name; });
  return found.empty() ? nullptr : found.front();
}

std::string Describe(const Accessible& root) {
  std::string out;
  Describe(root, 0, &out);
  return out;
}

std::string Describe(const std::vector<AccessibleEvent>& events) {
  std::string out;
  for (const AccessibleEvent& e : events) {
    out += e.type.toStdString() + ' ' + std::to_string(e.detail1) + " [" + e.role.toStdString() +
           "] \"" + OneLine(e.name) + "\"\n";
  }
  // An empty event list is written as "(nothing)", so a failure message never ends in a blank.
  return out.empty() ? std::string("(nothing)\n") : out;
}

// Each step returns at its first failure with failure_ set, so the later processes are never
// started and busGroup_ stays unset if the bus itself could not start.
ScreenReader::ScreenReader(const QProcessEnvironment& environment, const QString& folder)
    : environment_(environment),
      eventsFile_(folder + QStringLiteral("/screen-reader-events.jsonl")) {
  // Nothing of the caller's desktop may answer instead.
  environment_.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
  // The accessibility bus launcher needs the schemas of its settings from the system's data
  // folders, and ends on a trap without them.
  environment_.remove(QStringLiteral("XDG_DATA_DIRS"));

  // The session bus starts the accessibility bus launcher, which starts that bus and the
  // registry on it. In a process group of their own they end together.
  bus_.setChildProcessModifier([] {
    ::setsid();
    EndWithTheTest();
  });
  bus_.setProcessEnvironment(environment_);
  const QString addressFile = folder + QStringLiteral("/session-bus-address");
  bus_.setStandardOutputFile(addressFile);
  bus_.setStandardErrorFile(folder + QStringLiteral("/session-bus.log"));
  bus_.start(QStringLiteral("dbus-daemon"),
             {QStringLiteral("--session"), QStringLiteral("--nofork"),
              QStringLiteral("--print-address=1")});
  if (!bus_.waitForStarted(10000)) {
    failure_ = QStringLiteral("dbus-daemon cannot be started (Debian package dbus-daemon): ") +
               bus_.errorString();
    return;
  }
  // After setsid the bus is the leader of its group, so its pid is also the group id; the
  // destructor treats a value <= 0 as "no bus started".
  busGroup_ = bus_.processId();
  QString address;
  // Only a complete line ending in a newline counts as the address, so a half-written address is
  // never taken; the loop also stops early when the bus has already exited.
  PollUntil([&] {
    QFile file(addressFile);
    if (file.open(QIODevice::ReadOnly)) {
      const QByteArray line = file.readAll();
      if (line.endsWith('\n')) address = QString::fromUtf8(line).trimmed();
    }
    return !address.isEmpty() || bus_.state() == QProcess::NotRunning;
  });
  if (address.isEmpty()) {
    failure_ = QStringLiteral("the session bus reported no address");
    return;
  }
  // From here on the listener, every tree read and, through Prepare, the program under test all
  // talk on this bus.
  environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);

  listener_.setChildProcessModifier(EndWithTheTest);
  listener_.setProcessEnvironment(environment_);
  listener_.setStandardOutputFile(QProcess::nullDevice());
  const QString log = folder + QStringLiteral("/screen-reader.log");
  listener_.setStandardErrorFile(log);
  listener_.start(kPython, {kScript, QStringLiteral("listen"), eventsFile_});
  // Ready means the first line of the events file contains "ready", or the listener ended; the
  // state check below tells these two apart.
  const bool ready =
      listener_.waitForStarted(10000) &&
      PollUntil(
          [&] {
            QFile file(eventsFile_);
            return (file.open(QIODevice::ReadOnly) && file.readLine().contains("\"ready\"")) ||
                   listener_.state() == QProcess::NotRunning;
          },
          20000);
  // The listener's standard error log is appended to the message so the cause shows in the test
  // output.
  if (!ready || listener_.state() != QProcess::Running) {
    QFile file(log);
    file.open(QIODevice::ReadOnly);
    failure_ = QStringLiteral(
                   "the listener does not listen (Debian packages at-spi2-core and "
                   "python3-pyatspi): ") +
               QString::fromLocal8Bit(file.readAll());
  }
}

ScreenReader::~ScreenReader() {
  // The listener goes first, before the bus it listens on disappears beneath it.
  if (listener_.state() != QProcess::NotRunning) {
    listener_.kill();
    listener_.waitForFinished(5000);
  }
  if (busGroup_ <= 0) return;
  ::kill(-static_cast<pid_t>(busGroup_), SIGTERM);
  bus_.waitForFinished(5000);
  // The launcher and the registry end with their buses; whatever is left then is killed.
  const bool gone = PollUntil([&] { return ::kill(-static_cast<pid_t>(busGroup_), 0) != 0; }, 3000);
  if (!gone) ::kill(-static_cast<pid_t>(busGroup_), SIGKILL);
}

// Must be applied to the program's environment before it starts; removing AT_SPI_BUS_ADDRESS keeps
// it from reaching an accessibility bus other than the one behind this session bus.
void ScreenReader::Prepare(QProcessEnvironment& environment) const {
  environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                     environment_.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")));
  // Qt shows its accessible tree only when asked: a desktop asks through the settings of
  // the accessibility bus, which a bus of our own does not have.
  environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
}

bool ScreenReader::ReadTree(Accessible* desktop, QString* error) const {
  // The script prints the whole tree as one JSON document on standard output; a run that is not
  // ok, including one past 15 s, is reported with its standard error.
  const ToolResult read = RunTool(kPython, {kScript, QStringLiteral("tree")}, environment_, 15000);
  if (!read.ok()) {
    *error = QStringLiteral("the tree cannot be read: ") + QString::fromLocal8Bit(read.err);
    return false;
  }
  QJsonParseError parse;
  const QJsonDocument document = QJsonDocument::fromJson(read.out, &parse);
  if (!document.isObject()) {
    *error = QStringLiteral("the tree is no JSON object: ") + parse.errorString();
    return false;
  }
  *desktop = FromJson(document.object());
  return true;
}

::testing::AssertionResult ScreenReader::WaitForTree(const TreeCheck& check, int timeoutMs) {
  ::testing::AssertionResult result = ::testing::AssertionFailure() << "no tree read";
  Accessible last;
  bool read = false;
  // Every poll reads the tree afresh. A read error does not stop polling but becomes the result,
  // and on failure only the last tree read successfully is described.
  PollUntil(
      [&] {
        Accessible desktop;
        QString error;
        if (!ReadTree(&desktop, &error)) {
          result = ::testing::AssertionFailure() << error.toStdString();
          return false;
        }
        last = std::move(desktop);
        read = true;
        result = check(last);
        return static_cast<bool>(result);
      },
      timeoutMs);
  // The tree is appended only if at least one read succeeded, otherwise the message is just the
  // error.
  if (!result && read) result << "\nThe tree a screen reader read last:\n" << Describe(last);
  return result;
}

std::vector<AccessibleEvent> ScreenReader::Events() const {
  std::vector<AccessibleEvent> events;
  QFile file(eventsFile_);
  if (!file.open(QIODevice::ReadOnly)) return events;
  while (!file.atEnd()) {
    const QByteArray line = file.readLine();
    // A last line without a newline is left for a later call, which reads the whole file again
    // from the start.
    if (!line.endsWith('\n')) break;  // still being written
    const QJsonObject record = QJsonDocument::fromJson(line).object();
    // The readiness record is skipped, so indices into the result count events only, which is what
    // WaitForAnnouncement's after relies on.
    if (record.contains(QLatin1String("ready"))) continue;
    events.push_back({record.value(QLatin1String("type")).toString(),
                      record.value(QLatin1String("detail1")).toInt(),
                      record.value(QLatin1String("role")).toString(),
                      record.value(QLatin1String("name")).toString()});
  }
  return events;
}

::testing::AssertionResult ScreenReader::WaitForAnnouncement(const QString& text, std::size_t after,
                                                             int timeoutMs) const {
  // Both sides are simplified, so line breaks and runs of spaces in the notification's name do not
  // stop a match.
  const QString wanted = text.simplified();
  std::vector<AccessibleEvent> events;
  const bool heard = PollUntil(
      [&] {
        events = Events();
        // Events before index after are ignored; a caller can pass the size Events() had before
        // its action to hear only what followed.
        for (std::size_t i = after; i < events.size(); ++i) {
          const AccessibleEvent& e = events[i];
          if (e.type == QLatin1String("object:state-changed:showing") && e.detail1 == 1 &&
              e.role == QLatin1String("notification") && e.name.simplified() == wanted) {
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  if (heard) return ::testing::AssertionSuccess();
  // The min keeps the range valid when after exceeds the number of events read.
  const std::vector<AccessibleEvent> since(events.begin() + std::min(after, events.size()),
                                           events.end());
  return ::testing::AssertionFailure()
         << "no notification \"" << OneLine(text) << "\" appeared; what a screen reader heard:\n"
         << Describe(since);
}

}  // namespace e2e
