/*
 * Runs the built program's checker (--pruefen) on a folder as a separate process and measures it,
 * then uses that to test the checker against hostile pictures. CheckAsProgram starts /usr/bin/time
 * around the program, with the program's output discarded, and returns the elapsed time, exit
 * status and peak memory. CheckHostilePictures writes each hostile picture into a fresh demo
 * folder whose one-line script names it, runs CheckAsProgram on each, and checks the slowest time
 * and the highest peak against limits. It also requires every run to end with status 1.
 */
#include "bench/hostile_check.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "tests/hostile_pictures.h"

// Passed to posix_spawn so that the child gets this process's environment.
extern char** environ;

namespace {

using Run = CheckRun;

}  // namespace

// Runs the checker on `folder` as a child process of /usr/bin/time, which reports the peak
// memory of the checker alone: a process started from this one directly would count the
// benchmark's own memory as its peak (Linux keeps the peak across exec).
Run CheckAsProgram(const QString& folder) {
  QTemporaryDir scratch;
  const QByteArray report = QFile::encodeName(scratch.filePath("peak"));
  std::vector<QByteArray> words = {
      "/usr/bin/time",          "-f", "%M", "-o", report, MORVIX_DEMO_EXECUTABLE, "--pruefen",
      QFile::encodeName(folder)};
  std::vector<char*> arguments;
  // The pointers stay valid because `words` outlives the spawn; the argv array must end in a null
  // pointer.
  for (QByteArray& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The checker's own output goes to /dev/null, while time writes its figure to the -o file.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Run run;
  QElapsedTimer clock;
  clock.start();
  pid_t child = -1;
  // If the spawn or the wait fails, every field of `run` stays -1.
  if (posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), environ) == 0) {
    int status = 0;
    if (waitpid(child, &status, 0) == child) {
      run.seconds = clock.nsecsElapsed() / 1e9;
      // A child killed by a signal gives -1.
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      QFile peak(QString::fromLocal8Bit(report));
      if (peak.open(QIODevice::ReadOnly)) {
        bool number = false;
        // %M is the peak resident size in kilobytes, on the last line because time may write a
        // note before it; 204800 gives 200 MB.
        const double kilobytes = peak.readAll().trimmed().split('\n').last().toDouble(&number);
        if (number) run.peakMB = kilobytes / 1024.0;
      }
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

bool CheckHostilePictures() {
  struct Hostile {
    const char* name;
    const char* file;
    std::function<QByteArray()> bytes;
  };
  // At 4 bytes a pixel, a full decode at the claimed size would need 3.6 GB.
  const QSize huge(30000, 30000);
  const std::vector<Hostile> pictures = {
      {"progressive JPEG 30000x30000", "p.jpg",
       [&] {
         return hostile::ClaimingSize(hostile::Jpeg({64, 64}, true), huge);
       }},
      {"baseline JPEG 30000x30000", "p.jpg",
       [&] {
         return hostile::ClaimingSize(hostile::Jpeg({64, 64}, false), huge);
       }},
      {"PNG deflate bomb 30000x30000", "p.png", [&] { return hostile::Png(huge, true); }},
      {"RLE BMP 16000x16000", "p.bmp",
       [] {
         return hostile::Bmp({16000, 16000}, true);
       }},
      {"scan bomb 4000x4000, 20000 scans", "p.jpg",
       [] {
         return hostile::ScanBomb(20000, {4000, 4000});
       }},
      {"scan bomb 4000x4000, 100000 scans", "p.jpg",
       [] {
         return hostile::ScanBomb(100000, {4000, 4000});
       }},
  };
  std::printf("\nThe checker on hostile pictures (morvix-demo --pruefen, one folder each):\n");
  // These start at -1 so that the first measured run sets them.
  double worstSeconds = -1, worstMB = -1;
  bool allErrors = true;
  bool measured = true;
  for (const Hostile& h : pictures) {
    // Each picture gets its own folder, so several can share a file name.
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("daten");
    QFile picture(dir.filePath(QStringLiteral("daten/") + h.file));
    picture.open(QIODevice::WriteOnly);
    picture.write(h.bytes());
    picture.close();
    QFile script(dir.filePath("morvix.dmo"));
    script.open(QIODevice::WriteOnly);
    script.write(QByteArray(h.file) + ",0,0,12,wahr,&H0&,&HFFFFFF&,1,10,\"Folie\"\r\n");
    script.close();
    const Run run = CheckAsProgram(dir.path());
    std::printf("  %-40s %6.3f s  %7.1f MB peak  exit %d\n", h.name, run.seconds, run.peakMB,
                run.status);
    // The checker ends with status 1 when it found errors: each of these is one.
    allErrors &= run.status == 1;
    measured &= run.seconds >= 0;
    worstSeconds = std::max(worstSeconds, run.seconds);
    worstMB = std::max(worstMB, run.peakMB);
  }
  // One unmeasured run makes both figures -1, which Check reports as not measured and fails.
  if (!measured) worstSeconds = worstMB = -1;
  bool ok = Check("check a hostile picture, s", worstSeconds, 5);
  ok &= Check("check a hostile picture, peak memory in MB", worstMB, 300);
  if (!allErrors) std::printf("  NOT every hostile picture was reported as an error\n");
  return ok && allErrors;
}
