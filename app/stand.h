#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <map>
#include <memory>
#include <vector>

#include "platform/background.h"
#include "platform/files.h"
#include "platform/kiosk.h"
#include "show/checker.h"

class morvix_demo;

namespace platform {
class RuntimeFailure;
}

// The unattended show for a stand (--endlos): the main window on a black ground that
// covers the screen, the show started as a visitor starts it, started again after its last
// slide, and brought back when the menu, the notice or the info window has been left alone
// for a while. It drives the show only through the handlers a visitor's clicks run.
//
// Nobody is there to read a message box: each run takes the demo folder as it is then,
// checked with the checker's own code, leaves out the slides that would fail, and a failure
// during a run is written to standard error and followed by a new run.
class Stand : public QObject {
 public:
  // How long the pointer stays over the show without movement before it hides.
  static constexpr int kPointerMs = 3000;
  // How long the black ground stands alone after a failure before the next run.
  static constexpr int kGroundAfterFailureMs = 1500;
  // How often the stand looks at the show: the last slide (to check the folder ahead of
  // the next run) and the status it tells the service manager.
  static constexpr int kLookMs = 500;

  // The demo folder is the program folder as it stands now: --ordner's, a link maybe,
  // which each run resolves again.
  Stand(morvix_demo& window, int idleSeconds);
  ~Stand() override;

  // Shows the window on its ground and starts the show; run as a handler. A folder with
  // nothing to play ends the program with status 1 after saying why.
  void Start();

  // The show as a new run of the demo, from the folder as checked last: "Demo - MORVIX",
  // then "starten".
  void StartShow();

  // A new run from the folder as it is now (SIGHUP, the operator's reload).
  void Reload();

  // The times without input that bring the show back and hide the pointer, as they tick.
  void IdleTimeOver();
  void PointerTimeOver();
  // What the stand sees when it looks at the show.
  void Look();
  // The next run once the ground has stood alone after a failure.
  void RunAfterFailure();

  QTimer& idleTimer() { return idle_; }
  QTimer& pointerTimer() { return pointer_; }
  QTimer& afterFailureTimer() { return afterFailure_; }
  int runs() const { return run_; }
  const QString& playing() const { return playing_; }

 private:
  // One version of the demo folder: where its link led, and what the checker found there.
  struct Version {
    QString folder;  // resolved, ending with the separator
    checker::Report report;
  };
  static Version Check(const QString& given);

  bool eventFilter(QObject* watched, QEvent* event) override;
  bool ShowOnScreen() const;
  void NewRun();
  bool Take(const Version& version);
  void Tell(const Version& version);
  void Failed(const platform::RuntimeFailure& failure);
  void EndForGood(const QString& why);
  void TellStatus();
  QString PicturePath(int slide) const;
  void NotePictures();
  bool PictureReplaced(int slide);
  void Input();
  void Moved();

  morvix_demo& window_;
  std::unique_ptr<platform::kiosk::Ground> ground_;
  platform::kiosk::InputWatch input_;
  QTimer idle_;
  QTimer pointer_;
  QTimer look_;
  QTimer afterFailure_;
  QString given_;    // the demo folder as named
  QString playing_;  // the version of it that plays, resolved
  std::vector<int> leftOut_;
  // The picture files of the run under way as they were when it started: one replaced or
  // deleted in place ends the run, so that no run shows two versions of the folder.
  std::map<QString, platform::FileIdentity> pictures_;
  platform::Later<Version> ahead_;  // the next run's version, checked during the last slide
  QString told_;                    // the version whose findings were written last
  QString status_;                  // told to the service manager last
  int run_ = 0;
  bool groundAlone_ = false;  // after a failure, until the next run
  bool ended_ = false;        // nothing was left to play
};
