// Times start-up to the first painted screen as whole processes, from the start of the
// process to the moment its first paint has been delivered (the probe tells it on the
// steady clock): the program against a bare Qt window of the same size with the same
// backdrop, run alternately on the same display. Prints the medians, the ranges and the
// ratio.
#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Milliseconds from the start of the process to its first paint; a run that does not
// tell its first paint counts as never painted.
double TimeOnce(const QString& program, const QStringList& arguments) {
  QProcess process;
  const auto start = std::chrono::steady_clock::now().time_since_epoch().count();
  process.start(program, arguments);
  process.waitForFinished(30000);
  bool ok = false;
  const long long painted = process.readAllStandardOutput().trimmed().toLongLong(&ok);
  if (!ok || process.exitCode() != 0) {
    std::fprintf(stderr, "start-up: %s %s did not tell its first paint\n", qPrintable(program),
                 qPrintable(arguments.join(' ')));
    return std::numeric_limits<double>::infinity();
  }
  return (painted - start) / 1e6;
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
  const auto [programMin, programMax] = std::minmax_element(program.begin(), program.end());
  const auto [bareMin, bareMax] = std::minmax_element(bare.begin(), bare.end());
  std::printf(
      "start-up to first paint, median of %d (min-max): program %.1f ms (%.1f-%.1f), "
      "bare window %.1f ms (%.1f-%.1f)\n",
      rounds, Median(program), *programMin, *programMax, Median(bare), *bareMin, *bareMax);
  constexpr double kLimit = 1.35;
  std::printf("%-62s %8.3f  (limit %.2f)  %s\n", "start-up / bare window", ratio, kLimit,
              ratio <= kLimit ? "ok" : "OVER");
  return ratio <= kLimit ? 0 : 1;
}
