// Times start-up to the first painted screen as whole processes: the program against a
// bare Qt window of the same size with the same backdrop, run alternately on the same
// display. Prints the medians and their ratio.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double TimeOnce(const QString& program, const QStringList& arguments) {
  QElapsedTimer timer;
  timer.start();
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(30000);
  return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString probe = QCoreApplication::applicationDirPath() + "/morvix-startup-probe";
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 21;
  TimeOnce(probe, {});  // warm the caches for both
  TimeOnce(probe, {"bare"});
  std::vector<double> program;
  std::vector<double> bare;
  for (int i = 0; i < rounds; ++i) {
    program.push_back(TimeOnce(probe, {}));
    bare.push_back(TimeOnce(probe, {"bare"}));
  }
  const double ratio = Median(program) / Median(bare);
  std::printf("start-up to first paint, median of %d: program %.1f ms, bare window %.1f ms\n",
              rounds, Median(program), Median(bare));
  std::printf("%-62s %8.3f  (limit 1.30)  %s\n", "start-up / bare window", ratio,
              ratio <= 1.3 ? "ok" : "OVER");
  return ratio <= 1.3 ? 0 : 1;
}
