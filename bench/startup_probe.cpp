// Starts the program exactly as morvix-demo does and quits after the first paint of its
// main window; with the argument "bare", a plain window of the same size that paints the
// same backdrop picture does the same. Prints the steady clock's time (ns) once the first
// paint has been delivered, so that morvix-startup-bench times the whole process from its
// start to the first painted window, without its ending. With "bare stay" the bare window
// stays open, so that its resident memory can be read.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/program.h"
#include "platform/application.h"

namespace {

// Tells when the first paint of a top-level window has been delivered, and quits then
// unless told to stay.
class QuitAfterFirstPaint : public QObject {
 public:
  explicit QuitAfterFirstPaint(bool stay) : stay_(stay) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      QTimer::singleShot(0, qApp, [this] {
        // The paint event and the flush of its pixels to the window system are done.
        if (!told_) {
          told_ = true;
          std::printf("%lld\n", static_cast<long long>(
                                    std::chrono::steady_clock::now().time_since_epoch().count()));
          std::fflush(stdout);
        }
        if (!stay_) QCoreApplication::quit();
      });
    }
    return false;
  }

 private:
  bool stay_;
  bool told_ = false;
};

class BareWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).drawImage(0, 0, QImage(QStringLiteral(":/assets/demo_backdrop.jpg")));
  }
};

}  // namespace

int main(int argc, char** argv) {
  const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
  QuitAfterFirstPaint quitter(bare && argc > 2 && std::strcmp(argv[2], "stay") == 0);
  if (bare) {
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
