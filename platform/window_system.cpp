/*
 * Wraps whichever Qt message handler was installed before it. Translate turns the display-loss
 * lines into one German line on standard error. Every other message goes to the earlier handler,
 * or is printed in Qt's format when there was none.
 */
#include "platform/window_system.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace platform {
namespace {

QtMessageHandler& Before() {
  static QtMessageHandler handler = nullptr;
  return handler;
}

void Translate(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("The X11 connection broke")) ||
      text.startsWith(QLatin1String("The Wayland connection broke"))) {
    std::fprintf(stderr,
                 "morvix-demo: Die Verbindung zum Bildschirm ist abgebrochen: die grafische "
                 "Oberfläche wurde geschlossen. Die Vorführung endet.\n");
    std::fflush(stderr);
    return;
  }
  if (Before()) {
    Before()(type, context, text);
    return;
  }
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
  std::fflush(stderr);
}

}  // namespace

void SayWindowSystemLossInGerman() { Before() = qInstallMessageHandler(Translate); }

}  // namespace platform
