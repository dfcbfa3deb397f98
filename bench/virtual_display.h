#pragma once

#include <sys/types.h>

#include <QSize>
#include <QtGlobal>
#include <QString>
#include <string>

// What the benchmarks that drive the real program on a display of their own share.
namespace bench {

// Why a run broke. Thrown to main, which keeps the run's folder for a look.
struct Broken {
  std::string why;
};

[[noreturn]] void Break(const QString& why);

// The resident memory of a process in kB, as /proc reports it.
long ResidentKB(qint64 pid);

// Xvfb on a display number it finds free itself and reports once it accepts clients.
// It ends with this process, however this process ends.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(QSize screen);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  const QString& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  QString name_;
};

}  // namespace bench
