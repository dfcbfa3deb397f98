// Benchmarks of script loading and slide display, each judged as a ratio against a
// baseline measured in the same run: absolute times on a shared machine say little.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "app/morvix_demo.h"
#include "bench/hostile_check.h"
#include "bench/script_memory.h"
#include "bench/virtual_display.h"
#include "platform/application.h"
#include "platform/background.h"
#include "platform/files.h"
#include "show/checker.h"

namespace {

// A program folder with scripts of several lengths and two slide pictures.
struct BenchFolder {
  QTemporaryDir dir;

  BenchFolder() {
    QDir(dir.path()).mkdir("daten");
    platform::SetProgramFolder(dir.path());
    for (int records : {1000, 10000, 30000, 100000}) WriteScript(records);
    WritePicture("vga.jpg", 1024, 768);
    WritePicture("foto.jpg", 6000, 4000);
    WriteText("vga.dmo", "vga.jpg,0,0,12,wahr,&H0&,&HFFFFFF&,1,10,\"Ein Bild\"\r\n");
    WriteText("foto.dmo", "foto.jpg,0,0,12,wahr,&H0&,&HFFFFFF&,1,10,\"Ein Foto\"\r\n");
    WriteCheckedFolder();
    WriteLargeScript();
    QFile::copy(path("daten/vga.jpg"), path("daten/vga2.jpg"));
    WriteText("ahead.dmo",
              "vga.jpg,0,0,12,wahr,&H0&,&HFFFFFF&,1,10,\"Eins\"\r\n"
              "vga2.jpg,0,0,12,wahr,&H0&,&HFFFFFF&,1,10,\"Zwei\"\r\n");
  }

  // A demo folder of its own for the checker: 100 slides, each a 1024 x 768 JPEG file of
  // its own.
  void WriteCheckedFolder() {
    QDir(dir.path()).mkpath("pruefung/daten");
    QFile vga(path("daten/vga.jpg"));
    vga.open(QIODevice::ReadOnly);
    const QByteArray jpeg = vga.readAll();
    QString script;
    for (int i = 1; i <= kCheckedSlides; ++i) {
      const QString name = QStringLiteral("bild%1.jpg").arg(i);
      QFile picture(path("pruefung/daten/" + name));
      picture.open(QIODevice::WriteOnly);
      picture.write(jpeg);
      script += name + QStringLiteral(",0,0,12,wahr,&H0&,&HFFFFFF&,1,10,\"Folie %1\"\r\n").arg(i);
    }
    WriteText("pruefung/morvix.dmo", script);
  }
  static constexpr int kCheckedSlides = 100;

  // A script of the largest size read, made as hard to check as it can be: each slide the
  // show can reach names a missing picture and has a caption of 1,000 characters to lay
  // out, and after them come as many of the smallest records as fit, each as faulty.
  void WriteLargeScript() {
    QDir(dir.path()).mkpath("gross/daten");
    const QByteArray caption = QByteArray("Messreihe ").repeated(100);
    const QByteArray reached = "a,0,0,12,,,,,,\"" + caption + "\"\r\n";
    const QByteArray tiny = "a,,,,,,,,,\r\n";
    QByteArray script = reached.repeated(kReachedSlides);
    script += tiny.repeated((kLargeScriptBytes - script.size()) / tiny.size());
    QFile file(path("gross/morvix.dmo"));
    file.open(QIODevice::WriteOnly);
    file.write(script);
  }
  static constexpr int kReachedSlides = 32765;
  static constexpr qint64 kLargeScriptBytes = 64 * 1024 * 1024;

  QString path(const QString& name) const { return dir.filePath(name); }

  void WriteText(const QString& name, const QString& text) {
    QFile file(path(name));
    file.open(QIODevice::WriteOnly);
    file.write(QStringEncoder("windows-1252").encode(text));
  }

  // Records like those of a real demo: both layouts, quoted captions with commas and
  // umlauts.
  void WriteScript(int records) {
    QString text;
    for (int i = 1; i <= records; ++i) {
      if (i % 3 == 0) {
        text += QStringLiteral(
                    "bild%1.jpg\r\n0,0\r\n10.5,falsch,&H00000000&,&H0080C0FF&\r\n1,10\r\n"
                    "\"Schritt %1: Messreihe laden, prüfen und auswerten\"\r\n")
                    .arg(i % 100);
      } else {
        text += QStringLiteral(
                    "bild%1.jpg,0,0,12,wahr,&H00000000&,&H0080C0FF&,1,10,"
                    "\"Folie %2 – Ergebnisse, Grafiken und Tabellen der Auswertung\"\r\n")
                    .arg(i % 100)
                    .arg(i);
      }
    }
    WriteText(QStringLiteral("s%1.dmo").arg(records), text);
  }

  // A picture with gradients, shapes and noise, so that it compresses like a screenshot
  // or photo and not like a flat colour.
  void WritePicture(const QString& name, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(30, 60, 140));
    gradient.setColorAt(1, QColor(230, 220, 190));
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator random(42);
    for (int i = 0; i < 400; ++i) {
      painter.fillRect(random.bounded(width), random.bounded(height), random.bounded(width / 8 + 1),
                       random.bounded(height / 8 + 1),
                       QColor::fromRgb(random.generate() | 0xff000000));
    }
    painter.end();
    for (int y = 0; y < height; y += 2) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < width; x += 3) line[x] ^= random.generate() & 0x000f0f0f;
    }
    QImageWriter writer(path("daten/" + name), "jpeg");
    writer.setQuality(90);
    writer.write(image);
  }
};

BenchFolder* folder = nullptr;

std::unique_ptr<morvix_demo> ShowWindow() {
  auto window = std::make_unique<morvix_demo>();
  window->Form_Load();
  window->show();
  // Painting starts once the window system has exposed the window.
  while (!window->windowHandle()->isExposed()) QCoreApplication::processEvents();
  window->vis_1(0);
  window->Picture1->setVisible(true);
  return window;
}

// Script loading, timed outside Google Benchmark: its ratios are each the median of five
// runs. A run times every measure five times, in rounds that each take every measure once in
// a random order, and keeps each measure's median. This machine's speed changes in phases
// (the same load takes 1.0 or 1.9 ms); a phase then meets a run's measures alike, where whole
// blocks of one measure's calls could each fall in a different phase.
constexpr int kLoadRuns = 5;
constexpr int kLoadRounds = 5;
const int kLoadedRecords[] = {10000, 30000, 100000};

// Per run, the time of each measure in ms: "load N" and "read and decode".
std::vector<std::map<std::string, double>> LoadRuns() {
  morvix_demo window;
  struct Measure {
    std::string name;
    std::function<void()> prepare;  // untimed
    std::function<void()> act;
  };
  std::vector<Measure> measures;
  for (const int records : kLoadedRecords) {
    // Emptying the table belongs to the menu button, not to the load.
    measures.push_back(
        {"load " + std::to_string(records), [&] { window.List2->Clear(); },
         [&window, records] { window.dmo_laden(QStringLiteral("s%1.dmo").arg(records)); }});
  }
  const QString path = folder->path(QStringLiteral("s10000.dmo"));
  measures.push_back({"read and decode", [] {},
                      [path] {
                        QFile file(path);
                        file.open(QIODevice::ReadOnly);
                        QString text = QStringDecoder("windows-1252").decode(file.readAll());
                        benchmark::DoNotOptimize(text);
                      }});
  for (const Measure& measure : measures) {  // one untimed call each
    measure.prepare();
    measure.act();
  }
  std::vector<std::map<std::string, double>> runs(kLoadRuns);
  std::vector<std::size_t> order(measures.size());
  std::iota(order.begin(), order.end(), 0);
  for (auto& run : runs) {
    std::map<std::string, std::vector<double>> ms;
    for (int round = 0; round < kLoadRounds; ++round) {
      std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
      for (const std::size_t index : order) {
        const Measure& measure = measures[index];
        measure.prepare();
        QElapsedTimer timer;
        timer.start();
        measure.act();
        ms[measure.name].push_back(timer.nsecsElapsed() / 1e6);
      }
    }
    for (const auto& [name, times] : ms) run[name] = bench::Median(times);
  }
  window.List2->Clear();
  return runs;
}

// The median over the runs of `measured` / `baseline`, with each run's ratio on the line
// before it.
bool CompareRuns(const std::vector<std::map<std::string, double>>& runs, const char* what,
                 const std::string& measured, const std::string& baseline, double limit) {
  std::vector<double> ratios;
  std::printf("  %s / %s, ms, each run:", measured.c_str(), baseline.c_str());
  for (const auto& run : runs) {
    const double ratio = run.at(measured) / run.at(baseline);
    std::printf(" %.2f/%.2f (%.2f)", run.at(measured), run.at(baseline), ratio);
    ratios.push_back(ratio);
  }
  std::printf("\n");
  return Check(what, bench::Median(ratios), limit);
}

// demoshow of the only slide, then a synchronous repaint of the show area: the slide is
// decoded on the spot, as it is when it was not decoded ahead.
void ShowSlide(benchmark::State& state, const char* script) {
  auto window = ShowWindow();
  window->dmo_laden(script);
  for (auto _ : state) {
    state.PauseTiming();
    window->Image6->picture().releasePixels();  // the show holds what it has drawn
    state.ResumeTiming();
    window->demoshow(1);
    window->Picture1->repaint();
  }
  state.counters["held_MB"] = window->Image6->picture().heldBytes() / 1e6;
}
BENCHMARK_CAPTURE(ShowSlide, vga, "vga.dmo")->Unit(benchmark::kMillisecond)->Repetitions(11);
BENCHMARK_CAPTURE(ShowSlide, foto, "foto.dmo")->Unit(benchmark::kMillisecond)->Repetitions(5);

// demoshow of a 1024 x 768 slide whose decode ahead has finished, and the repaint: the
// step from slide 1 to slide 2 as the show takes it.
void ShowSlideDecodedAhead(benchmark::State& state) {
  auto window = ShowWindow();
  window->dmo_laden("ahead.dmo");
  for (auto _ : state) {
    state.PauseTiming();
    window->Image6->picture().releasePixels();  // slide 2 is decoded afresh each time
    window->demoshow(1);                        // which starts decoding slide 2
    window->Picture1->repaint();
    platform::WaitForBackground();
    state.ResumeTiming();
    window->demoshow(2);
    window->Picture1->repaint();
  }
}
BENCHMARK(ShowSlideDecodedAhead)->Unit(benchmark::kMillisecond)->Repetitions(11);

// Baseline: a plain full decode of the same file.
void Decode(benchmark::State& state, const char* picture) {
  const QString path = folder->path(QStringLiteral("daten/") + picture);
  qsizetype bytes = 0;
  for (auto _ : state) {
    QImage image = QImageReader(path).read();
    bytes = image.sizeInBytes();
    benchmark::DoNotOptimize(image);
  }
  state.counters["held_MB"] = bytes / 1e6;
}
BENCHMARK_CAPTURE(Decode, vga, "vga.jpg")->Unit(benchmark::kMillisecond)->Repetitions(11);
BENCHMARK_CAPTURE(Decode, foto, "foto.jpg")->Unit(benchmark::kMillisecond)->Repetitions(5);

// Drawing a decoded 1024 x 768 slide held in `format` onto a window's backing store (32 bits
// a pixel, as on a 24-bit X display): what a slide decoded ahead costs when it is shown.
void DrawSlide(benchmark::State& state, QImage::Format format) {
  const QImage slide = QImageReader(folder->path("daten/vga.jpg")).read().convertToFormat(format);
  QImage window(1016, 729, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&window);
    painter.drawImage(QPoint(-4, 0), slide);
    painter.end();
    benchmark::DoNotOptimize(window.constBits());
  }
  state.counters["held_MB"] = slide.sizeInBytes() / 1e6;
}
BENCHMARK_CAPTURE(DrawSlide, rgb32, QImage::Format_RGB32)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(11);
BENCHMARK_CAPTURE(DrawSlide, rgb888, QImage::Format_RGB888)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(11);

// The checker on a folder of 100 slides of 1024 x 768 JPEGs.
void CheckFolder(benchmark::State& state) {
  const QString checked = folder->path("pruefung");
  for (auto _ : state) {
    const checker::Report report = checker::CheckFolder(checked);
    if (report.slides != BenchFolder::kCheckedSlides) state.SkipWithError("slides missing");
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(CheckFolder)->Unit(benchmark::kMillisecond)->Repetitions(11);

// The checker on the script of the largest size read.
void CheckLargeScript(benchmark::State& state) {
  const QString checked = folder->path("gross");
  for (auto _ : state) {
    const checker::Report report = checker::CheckFolder(checked);
    if (report.slides <= BenchFolder::kReachedSlides) state.SkipWithError("slides missing");
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(CheckLargeScript)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Baseline: the show's own load of that script.
void LoadLargeScript(benchmark::State& state) {
  morvix_demo window;
  for (auto _ : state) {
    window.dmo_laden(QStringLiteral("gross/morvix.dmo"));
    state.PauseTiming();
    window.List2->Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(LoadLargeScript)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Baseline: a plain full decode of the folder's pictures.
void DecodeFolder(benchmark::State& state) {
  const QString pictures = folder->path("pruefung/daten/");
  for (auto _ : state) {
    for (int i = 1; i <= BenchFolder::kCheckedSlides; ++i) {
      QImage image = QImageReader(pictures + QStringLiteral("bild%1.jpg").arg(i)).read();
      benchmark::DoNotOptimize(image);
    }
  }
}
BENCHMARK(DecodeFolder)->Unit(benchmark::kMillisecond)->Repetitions(11);

// Keeps the median over the repetitions of each benchmark (real time per iteration, and
// the memory counter) for the ratios, and the fastest and slowest repetition beside it.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Times {
    double median = -1;
    double min = -1;
    double max = -1;
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const std::string& args = run.run_name.args;
      const std::string name = run.run_name.function_name + (args.empty() ? "" : "/" + args);
      Times& t = times[name];
      if (run.run_type == Run::RT_Iteration) {
        const double time = run.GetAdjustedRealTime();
        t.min = t.min < 0 ? time : std::min(t.min, time);
        t.max = std::max(t.max, time);
        continue;
      }
      if (run.aggregate_name != "median") continue;
      t.median = run.GetAdjustedRealTime();
      const auto held = run.counters.find("held_MB");
      if (held != run.counters.end()) heldMB[name] = held->second;
    }
  }
  std::map<std::string, Times> times;
  std::map<std::string, double> heldMB;
};

// The ratio of the medians of two benchmarks against its limit, with both medians and
// their ranges on the line before it.
bool Compare(RatioReporter& reporter, const char* what, const std::string& measured,
             const std::string& baseline, double limit) {
  const RatioReporter::Times a = reporter.times[measured];
  const RatioReporter::Times b = reporter.times[baseline];
  std::printf("  %s %.3f ms (min %.3f, max %.3f) / %s %.3f ms (min %.3f, max %.3f)\n",
              measured.c_str(), a.median, a.min, a.max, baseline.c_str(), b.median, b.min, b.max);
  return Check(what, a.median >= 0 && b.median > 0 ? a.median / b.median : -1.0, limit);
}

}  // namespace

// Without a limit (0) the ratio is told for information and never fails.
bool Check(const char* what, double value, double limit) {
  if (limit == 0) {
    std::printf("%-62s %8.3f  (no limit)  %s\n", what, value, value < 0 ? "NOT MEASURED" : "info");
    return true;
  }
  const bool ok = value >= 0 && value <= limit;
  std::printf("%-62s %8.3f  (limit %.2f)  %s\n", what, value, limit,
              ok          ? "ok"
              : value < 0 ? "NOT MEASURED"
                          : "OVER");
  return ok;
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  platform::Application app(argc, argv, QStringLiteral("Morvix-Demo"));
  BenchFolder benchFolder;
  folder = &benchFolder;

  // --loads-only: the three record-loading lines alone, in a few seconds.
  const auto compareLoads = [] {
    const auto loads = LoadRuns();
    bool ok = CompareRuns(loads, "load 30000 records / load 10000 records", "load 30000",
                          "load 10000", 3.6);
    ok &= CompareRuns(loads, "load 100000 records / load 10000 records", "load 100000",
                      "load 10000", 12);
    ok &= CompareRuns(loads, "load 10000 records / read and decode the same file", "load 10000",
                      "read and decode", 3.0);
    return ok;
  };
  if (argc == 2 && std::string(argv[1]) == "--loads-only") return compareLoads() ? 0 : 1;

  // The repetitions of all benchmarks run in a random order, so that a baseline and what is
  // compared with it meet the same load of a shared machine. Given flags come later and win.
  std::vector<char*> arguments(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleave);
  // With a filter only the benchmarks it picks run, and only their ratios are told.
  const bool filtered = std::any_of(arguments.begin(), arguments.end(), [](const char* a) {
    return std::string(a).rfind("--benchmark_filter", 0) == 0;
  });
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nRatios of medians against baselines measured in this run:\n");
  bool ok = true;
  struct Ratio {
    const char* what;
    const char* measured;
    const char* baseline;
    double limit;
  };
  const Ratio ratios[] = {
      // A slide is decoded on the spot only when nothing could be decoded ahead; the preview
      // shows a saved picture this way.
      {"show a 1024x768 slide and repaint / decode it", "ShowSlide/vga", "Decode/vga", 3.0},
      {"show a 6000x4000 slide and repaint / decode it", "ShowSlide/foto", "Decode/foto", 0.6},
      {"show a slide decoded ahead / decode it", "ShowSlideDecodedAhead", "Decode/vga", 0.5},
      {"check a folder of 100 1024x768 slides / decode its pictures", "CheckFolder", "DecodeFolder",
       1.5},
      {"draw a 1024x768 slide held in 24 bits / held in 32 bits", "DrawSlide/rgb888",
       "DrawSlide/rgb32", 0},
      {"check a 64 MB script / load it in the show", "CheckLargeScript", "LoadLargeScript", 25},
  };
  for (const Ratio& r : ratios) {
    if (filtered && (reporter.times[r.measured].median < 0 || reporter.times[r.baseline].median < 0)) {
      continue;
    }
    ok &= Compare(reporter, r.what, r.measured, r.baseline, r.limit);
  }
  if (filtered) {
    benchmark::Shutdown();
    return ok ? 0 : 1;
  }
  ok &= compareLoads();
  const auto held = reporter.heldMB.find("ShowSlide/foto");
  ok &= Check("memory held for the 6000x4000 slide, MB",
              held == reporter.heldMB.end() ? -1.0 : held->second, 16);
  std::printf("(a full decode of it holds %.1f MB)\n", reporter.heldMB["Decode/foto"]);
  const double largeCheck = reporter.times["CheckLargeScript"].median;
  ok &= Check("check a 64 MB script, s", largeCheck < 0 ? -1.0 : largeCheck / 1000, 60);
  const CheckRun largeRun = CheckAsProgram(folder->path("gross"));
  ok &= Check("peak memory of --pruefen on a 64 MB script, MB",
              largeRun.status == 1 ? largeRun.peakMB : -1.0, 512);
  ok &= CheckHostilePictures();
  ok &= CheckScriptMemory();
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
