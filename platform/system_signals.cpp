#include "platform/system_signals.h"

#ifdef _WIN32

namespace platform::system_signals {

// A console's Ctrl+C ends a Windows program as before; there is no service manager's stop.
void OnEnd(std::function<void()>) {}
void OnReload(std::function<void()>) {}

}  // namespace platform::system_signals

#else

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace platform::system_signals {

namespace {

// A signal handler may do next to nothing: it writes the signal's number into a pipe,
// whose other end the event loop watches.
int& PipeIn() {
  static int fd = -1;
  return fd;
}

void Caught(int number) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  [[maybe_unused]] const ssize_t written = ::write(PipeIn(), &byte, 1);
  errno = saved;
}

struct Handlers {
  std::function<void()> end;
  std::function<void()> reload;
};

Handlers& Registered() {
  static Handlers handlers;
  return handlers;
}

bool Listening() {
  static const bool listening = [] {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    PipeIn() = fds[1];
    auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [fd = fds[0]] {
      unsigned char byte = 0;
      while (::read(fd, &byte, 1) == 1) {
        const std::function<void()>& act = byte == SIGHUP ? Registered().reload : Registered().end;
        if (act) act();
      }
    });
    return true;
  }();
  return listening;
}

void Catch(int number) {
  struct sigaction action {};
  action.sa_handler = Caught;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(number, &action, nullptr);
}

}  // namespace

void OnEnd(std::function<void()> end) {
  if (!qApp || !Listening()) return;
  Registered().end = std::move(end);
  Catch(SIGTERM);
  Catch(SIGINT);
}

void OnReload(std::function<void()> reload) {
  if (!qApp || !Listening()) return;
  Registered().reload = std::move(reload);
  Catch(SIGHUP);
}

}  // namespace platform::system_signals

#endif
