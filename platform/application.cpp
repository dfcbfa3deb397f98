#include "platform/application.h"

#include <QFont>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <system_error>
#include <thread>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>
#endif

#include "platform/accessibility.h"
#include "platform/background.h"
#include "platform/failure.h"
#include "platform/terminal.h"
#include "platform/window_frame.h"

namespace platform {

#if defined(__GLIBC__)
namespace {
// glibc gives each thread that allocates a heap of its own, and a heap keeps the large
// blocks freed in it for reuse. The decoders' threads each kept a slide's worth or more
// beside the user-interface thread's: one heap for all of them held 7 MB less during a
// show (59.2 against 52.0 MB resident after ten slides of the shipped demonstration). Since
// decoded pictures have pages of their own, it is 0.3 MB (48.3-48.6 against 48.6-48.9 MB).
// Set before main, so before Qt starts its threads.
[[maybe_unused]] const int kOneHeap = mallopt(M_ARENA_MAX, 1);
// No fixed threshold for mapping large blocks on their own: with one of 1 MB a show held
// about 6 MB less, but every block of a megabyte or more then faults its pages in afresh,
// the slide table's too, and loading 100,000 records took 15.1 times as long as 10,000
// instead of 11.5 (bench/, the same machine and load). Decoded pictures get their own pages
// where they are made instead (platform/picture_decoder.cpp).
}  // namespace
#endif

namespace {

QString& ProgramName() {
  static QString name;
  return name;
}

std::function<void(int)>& EndOverride() {
  static std::function<void(int)> end;
  return end;
}

QString& NoDisplayMessage() {
  static QString message;
  return message;
}

int& NoDisplayStatus() {
  static int status = 1;
  return status;
}

QtMessageHandler& HandlerBeforeGuard() {
  static QtMessageHandler handler = nullptr;
  return handler;
}

[[noreturn]] void EndWithoutDisplay() {
  Print(stderr, NoDisplayMessage() + u'\n');
  // Qt is half started here: nothing of it may run on the way out.
  std::_Exit(NoDisplayStatus());
}

// Whether memory is what is short: what cannot even have this many bytes more cannot
// succeed. Asked through a pointer the compiler cannot see through, so that the allocation
// is really made.
bool MemoryShort(std::size_t bytes) {
  static void* (*volatile allocate)(std::size_t) = std::malloc;
  void* probe = allocate(bytes);
  std::free(probe);
  return probe == nullptr;
}

// What start-up needs beyond the point where Qt loads its platform plugin.
constexpr std::size_t kStartUpMemory = std::size_t(64) << 20;

void GuardMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Qt gives up on the window system with a fatal message, after warnings of its own
  // platform plugins that the one clear message replaces. Its platform plugin also fails to
  // load when memory is short: that is said as such.
  if (type == QtFatalMsg) {
    if (MemoryShort(kStartUpMemory)) {
      // Plain ASCII, so that it reads the same in every terminal encoding.
      std::fputs("morvix-demo: Nicht genug Arbeitsspeicher, das Programm kann nicht starten.\n",
                 stderr);
      std::fflush(stderr);
      std::_Exit(1);
    }
    EndWithoutDisplay();
  }
  if (context.category && QByteArrayView(context.category).startsWith("qt.qpa")) return;
  if (HandlerBeforeGuard()) HandlerBeforeGuard()(type, context, text);
}

// Whether a platform that needs a display has one named, in the environment or by Qt's
// own arguments -platform and -display (which Qt takes with one dash or two).
bool DisplayNamed(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  return true;
#else
  QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  bool displayArgument = false;
  for (int i = 1; i + 1 < argc; ++i) {
    QByteArrayView argument(argv[i]);
    if (argument.startsWith("--")) argument = argument.sliced(1);
    if (argument == "-platform") platform = argv[i + 1];
    if (argument == "-display") displayArgument = true;
  }
  const bool needsDisplay =
      platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
  return !needsDisplay || displayArgument || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

// A failure's message as it is shown: its own line breaks stay; any other control character
// that came in with a name is written out, so that it can neither cut the message nor steer
// the terminal.
QString Shown(const RuntimeFailure& failure) {
  QStringList lines;
  for (const QStringView line : QStringView(failure.message()).split(u'\n')) {
    lines << Escaped(line);
  }
  return lines.join(u'\n');
}

// Said on stderr when not even the report finds memory: a fixed text in plain ASCII (it
// reads the same in every terminal encoding), written without allocating, and the program
// ends as a failure does.
[[noreturn]] void EndOutOfMemory() {
  static const char kText[] = "Morvix-Demo: Nicht genug Arbeitsspeicher. Das Programm endet.\n";
  std::fputs(kText, stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

#ifndef _WIN32
// The message box needs file descriptors of its own: the window's shared memory comes from
// the X server as one, and the box's font and icon files are opened. Where the program had
// used up what its limit allows (as under `ulimit -n 12`), the box's first paint waited
// forever for the shared memory, and the visitor saw neither the message nor an end; with
// two free it showed. Setting some aside at the start was tried: the start itself then
// lacked them (no font configuration, no text on any button).
constexpr int kBoxDescriptors = 3;

// How many of `wanted` descriptors are free now: as many are opened as a test, and closed.
int FreeDescriptors(int wanted) {
  std::vector<int> probe;
  for (int i = 0; i < wanted; ++i) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) break;
    probe.push_back(fd);
  }
  for (const int fd : probe) ::close(fd);
  return static_cast<int>(probe.size());
}

bool DescriptorsForTheBox() { return FreeDescriptors(kBoxDescriptors) == kBoxDescriptors; }

// What the program needs free at its start: its connections, locks, threads, the fonts and
// pictures it opens, and a failure box. With fewer, under `ulimit -n 12` or 14, a thread's
// event loop could not be made (GLib ends the process) or no font file could be opened (no
// text on any button).
constexpr int kStartDescriptors = 16;

// Each window's pixels go to the X server through shared memory that the server hands over
// as a file descriptor. Where none is free at that moment, the window's paint waits for it
// forever: under `ulimit -n 12` the main window never came up, or the failure box never
// did. With a limit this low the pixels go over the connection itself, which needs no
// descriptor, and which is slower only for the whole-screen paints of a show.
constexpr rlim_t kFewDescriptors = 64;

int& WithFewDescriptorsInMind(int& argc) {
  if (const int free = FreeDescriptors(kStartDescriptors); free < kStartDescriptors) {
    Print(stderr, QStringLiteral("Morvix-Demo: Zu wenige Dateideskriptoren frei (%1, nötig "
                                 "sind %2; die Grenze setzt \"ulimit -n\"). Das Programm kann "
                                 "nicht starten.\n")
                      .arg(free)
                      .arg(kStartDescriptors));
    std::_Exit(1);
  }
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < kFewDescriptors) {
    qputenv("QT_XCB_NO_MITSHM", "1");
  }
  return argc;
}
#else
bool DescriptorsForTheBox() { return true; }
int& WithFewDescriptorsInMind(int& argc) { return argc; }
#endif

std::function<void(const RuntimeFailure&)>& FailureOverride() {
  static std::function<void(const RuntimeFailure&)> handler;
  return handler;
}

std::function<void(const RuntimeFailure&)>& FailureTaker() {
  static std::function<void(const RuntimeFailure&)> handler;
  return handler;
}

// Set once a failure has been caught: from then on until the program ends, no handler
// runs. The message box runs an event loop of its own, in which the timer still ticks and
// keys still arrive; the screen behind the box stays as the failure left it.
bool& Failed() {
  static bool failed = false;
  return failed;
}

}  // namespace

Application::Application(int& argc, char** argv, const QString& programName)
    : QApplication(WithFewDescriptorsInMind(argc), argv) {
  // Not the application's display name: the window system would append that to every
  // window title, and the titles are the designs' own.
  ProgramName() = programName;
  // The designs ask for the Windows faces by name. MS Sans Serif is a bitmap face that
  // other systems lack; the metric-compatible Arial substitute comes closest to it.
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  // The program ends through "Ende" or the main window's close box, never because a
  // dialog such as the info window was the last window left.
  setQuitOnLastWindowClosed(false);
  accessibility::Install();
  AskAheadAboutFrames();
}

// Background work may use fonts and pictures: it ends, and its threads with it, before the
// application does.
Application::~Application() { EndBackground(); }

int Application::Run(const std::function<void()>& startUp) {
  RunHandler(startUp);
  return exec();
}

QString OutOfMemoryMessage() {
  return QStringLiteral(
      "Nicht genug Arbeitsspeicher: das Programm hat den Speicher nicht "
      "bekommen, den es gerade brauchte.");
}

void RunHandler(const std::function<void()>& handler) {
  if (Failed()) return;
  try {
    try {
      handler();
    } catch (const RuntimeFailure& failure) {
      ReportFailure(failure);
    } catch (const std::bad_alloc&) {
      // The allocation that failed is given up with the handler, so the report mostly finds
      // room for its few words.
      ReportFailure(RuntimeFailure(OutOfMemoryMessage()));
    }
  } catch (const std::bad_alloc&) {
    EndOutOfMemory();
  }
}

void ReportFailure(const RuntimeFailure& failure) {
  // The first failure is the one told; the program ends with it.
  if (Failed()) return;
  if (FailureTaker()) {
    // A driver goes on: the failure is its to tell, and later handlers run.
    try {
      FailureTaker()(failure);
    } catch (const std::bad_alloc&) {
      EndOutOfMemory();
    }
    return;
  }
  Failed() = true;
  // The message box needs memory of its own: without it, the failure still ends the program
  // with words, never through terminate. Where not even a few megabytes are left, the box
  // is not tried (Qt does not always survive an allocation failing while it builds one):
  // the message goes to stderr alone.
  constexpr std::size_t kBoxMemory = std::size_t(8) << 20;
  try {
    if (!FailureOverride()) {
      if (MemoryShort(kBoxMemory)) {
        Print(stderr, ProgramName() + QStringLiteral(": ") + Shown(failure) + u'\n');
        EndOutOfMemory();
      }
      Application::Fail(failure);
    }
    FailureOverride()(failure);
  } catch (const std::bad_alloc&) {
    EndOutOfMemory();
  }
}

void Application::Fail(const RuntimeFailure& failure) {
  const QString title = ProgramName();
  const QString message = Shown(failure);
  Print(stderr, title + QStringLiteral(": ") + message + u'\n');
  // Without the descriptors a box needs, the message on stderr is the one said.
  if (DescriptorsForTheBox()) QMessageBox::critical(nullptr, title, message);
  std::exit(1);
}

namespace {

[[noreturn]] void EndThreadRefused() {
  Print(stderr, QStringLiteral("morvix-demo: Das Programm kann keinen weiteren Ablauf starten "
                               "(Thread): das System erlaubt diesem Benutzer keine weiteren "
                               "Prozesse (ulimit -u). Die Vorführung endet.\n"));
  // Qt may be half started and waiting for the thread: nothing of it may run on the way out.
  std::_Exit(1);
}

QtMessageHandler& HandlerBeforeThreadWatch() {
  static QtMessageHandler handler = nullptr;
  return handler;
}

// Qt says that a thread of its own could not start, and then waits for it for ever.
void WatchThreadStarts(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("QThread::start: Thread creation error"))) {
    EndThreadRefused();
  }
  if (HandlerBeforeThreadWatch()) HandlerBeforeThreadWatch()(type, context, text);
}

}  // namespace

void EndUnlessThreadsCanStart() {
#ifndef _WIN32
  // The connection's thread, the session bus's and one for work in the background, alive at
  // once. A limit on the user's processes (ulimit -u) is a matter of POSIX systems; on
  // Windows (_WIN32) threads are not counted against one.
  constexpr int kThreadsNeeded = 3;
  std::atomic<bool> go{false};
  std::vector<std::thread> started;
  bool refused = false;
  for (int i = 0; i < kThreadsNeeded && !refused; ++i) {
    try {
      started.emplace_back([&go] {
        while (!go.load()) std::this_thread::yield();
      });
    } catch (const std::system_error&) {
      refused = true;
    }
  }
  go = true;
  for (std::thread& thread : started) thread.join();
  if (refused) EndThreadRefused();
#endif
  // The limit counts all the user's processes: what was free now may be taken by the time
  // Qt starts its threads.
  HandlerBeforeThreadWatch() = qInstallMessageHandler(WatchThreadStarts);
}

DisplayGuard::DisplayGuard(const QString& message, int status, int argc, char** argv) {
  NoDisplayMessage() = message;
  NoDisplayStatus() = status;
  if (!DisplayNamed(argc, argv)) EndWithoutDisplay();
  HandlerBeforeGuard() = qInstallMessageHandler(GuardMessages);
}

DisplayGuard::~DisplayGuard() { qInstallMessageHandler(HandlerBeforeGuard()); }

void EndProgram(int status) {
  if (EndOverride()) {
    EndOverride()(status);
    return;
  }
  QCoreApplication::exit(status);
  // Before the event loop runs, exit() has nothing to leave yet.
  QTimer::singleShot(0, qApp, [status] { QCoreApplication::exit(status); });
}

void WarmUpFonts(const QStringList& faces) {
  RunInBackground([faces] {
    QImage scratch(16, 16, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    for (const QString& face : faces) {
      painter.setFont(QFont(face));
      painter.drawText(0, 12, QStringLiteral("Ag"));
    }
  });
}

void SetEndProgramForTesting(std::function<void(int)> end) { EndOverride() = std::move(end); }

void TakeFailures(std::function<void(const RuntimeFailure&)> handler) {
  FailureTaker() = std::move(handler);
}

void SetFailureHandlerForTesting(std::function<void(const RuntimeFailure&)> handler) {
  FailureOverride() = std::move(handler);
  // A test goes on after a failure, which the program never does: handlers run again.
  Failed() = false;
}

}  // namespace platform
