// Starts the program exactly as morvix-demo does and quits after the first paint of its
// main window; with the argument "bare", a plain window of the same size that paints the
// same backdrop picture does the same. Timed as whole processes by morvix-startup-bench.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstring>

#include "app/program.h"
#include "platform/application.h"

namespace {

// Quits once the first paint of a top-level window has been delivered.
class QuitAfterFirstPaint : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return false;
  }
};

class BareWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).drawImage(0, 0, QImage(QStringLiteral(":/assets/demo_backdrop.jpg")));
  }
};

}  // namespace

int main(int argc, char** argv) {
  QuitAfterFirstPaint quitter;
  if (argc > 1 && std::strcmp(argv[1], "bare") == 0) {
    QApplication app(argc, argv);
    app.installEventFilter(&quitter);
    BareWindow window;
    window.setFixedSize(1016, 729);
    window.show();
    return app.exec();
  }
  platform::Application app(argc, argv, QStringLiteral("Morvix-Demo"));
  app.installEventFilter(&quitter);
  return RunProgram(app);
}
