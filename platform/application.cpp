#include "platform/application.h"

#include <QFont>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <new>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/accessibility.h"
#include "platform/background.h"
#include "platform/failure.h"

namespace platform {

#if defined(__GLIBC__)
namespace {
// glibc gives each thread that allocates a heap of its own, and a heap keeps the large
// blocks freed in it for reuse. The decoders' threads each kept a slide's worth or more
// beside the user-interface thread's: one heap for all of them holds 7 MB less during a
// show (59.2 against 52.0 MB resident after ten slides of the shipped demonstration), and
// its blocks are reused as before. Set before main, so before Qt starts its threads.
[[maybe_unused]] const int kOneHeap = mallopt(M_ARENA_MAX, 1);
}  // namespace
#endif

namespace {

QString& ProgramName() {
  static QString name;
  return name;
}

std::function<void()>& EndOverride() {
  static std::function<void()> end;
  return end;
}

QString& NoDisplayMessage() {
  static QString message;
  return message;
}

QtMessageHandler& HandlerBeforeGuard() {
  static QtMessageHandler handler = nullptr;
  return handler;
}

[[noreturn]] void EndWithoutDisplay() {
  std::fprintf(stderr, "%s\n", qPrintable(NoDisplayMessage()));
  std::fflush(stderr);
  // Qt is half started here: nothing of it may run on the way out.
  std::_Exit(1);
}

// Whether memory is what is short: a start that cannot even have this much more cannot
// succeed. Asked through a pointer the compiler cannot see through, so that the allocation
// is really made.
bool MemoryShort() {
  constexpr std::size_t kProbe = std::size_t(64) << 20;
  static void* (*volatile allocate)(std::size_t) = std::malloc;
  void* probe = allocate(kProbe);
  std::free(probe);
  return probe == nullptr;
}

void GuardMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Qt gives up on the window system with a fatal message, after warnings of its own
  // platform plugins that the one clear message replaces. Its platform plugin also fails to
  // load when memory is short: that is said as such.
  if (type == QtFatalMsg) {
    if (MemoryShort()) {
      std::fputs("morvix-demo: Nicht genug Arbeitsspeicher: die Vorführung kann nicht "
                 "starten.\n",
                 stderr);
      std::fflush(stderr);
      std::_Exit(1);
    }
    EndWithoutDisplay();
  }
  if (context.category && QByteArrayView(context.category).startsWith("qt.qpa")) return;
  if (HandlerBeforeGuard()) HandlerBeforeGuard()(type, context, text);
}

// Whether a platform that needs a display has one named.
bool DisplayNamed() {
#ifdef _WIN32
  return true;
#else
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  const bool needsDisplay =
      platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
  return !needsDisplay || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

// Said on stderr when not even the report finds memory: a fixed text, written without
// allocating, and the program ends as a failure does.
[[noreturn]] void EndOutOfMemory() {
  static const char kText[] =
      "Morvix-Demo: Nicht genug Arbeitsspeicher. Die Vorführung muss beendet werden.\n";
  std::fputs(kText, stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

std::function<void(const RuntimeFailure&)>& FailureOverride() {
  static std::function<void(const RuntimeFailure&)> handler;
  return handler;
}

}  // namespace

Application::Application(int& argc, char** argv, const QString& programName)
    : QApplication(argc, argv) {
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
}

// Background work may use fonts and pictures: it ends before the application does.
Application::~Application() { WaitForBackground(); }

int Application::Run(const std::function<void()>& startUp) {
  RunHandler(startUp);
  return exec();
}

QString OutOfMemoryMessage() {
  return QStringLiteral("Nicht genug Arbeitsspeicher: das Programm hat den Speicher nicht "
                        "bekommen, den es gerade brauchte.");
}

void RunHandler(const std::function<void()>& handler) {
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
  // The message box needs memory of its own: without it, the failure still ends the program
  // with words, never through terminate.
  try {
    if (!FailureOverride()) Application::Fail(failure);
    FailureOverride()(failure);
  } catch (const std::bad_alloc&) {
    EndOutOfMemory();
  }
}

void Application::Fail(const RuntimeFailure& failure) {
  const QString title = ProgramName();
  std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(failure.message()));
  std::fflush(stderr);
  QMessageBox::critical(nullptr, title, failure.message());
  std::exit(1);
}

DisplayGuard::DisplayGuard(const QString& message) {
  NoDisplayMessage() = message;
  if (!DisplayNamed()) EndWithoutDisplay();
  HandlerBeforeGuard() = qInstallMessageHandler(GuardMessages);
}

DisplayGuard::~DisplayGuard() { qInstallMessageHandler(HandlerBeforeGuard()); }

void EndProgram() {
  if (EndOverride()) {
    EndOverride()();
    return;
  }
  QCoreApplication::exit(0);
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

void SetEndProgramForTesting(std::function<void()> end) { EndOverride() = std::move(end); }

void SetFailureHandlerForTesting(std::function<void(const RuntimeFailure&)> handler) {
  FailureOverride() = std::move(handler);
}

}  // namespace platform
