#include "app/stand.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <algorithm>

#include "app/command_line.h"
#include "app/morvix_demo.h"
#include "info/subs.h"
#include "platform/application.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/service_manager.h"
#include "platform/single_instance.h"
#include "platform/terminal.h"
#include "show/demo_folder.h"
#include "show/slide_line.h"

namespace {

const QString kPlaying = QStringLiteral("STOP");
// The picture name stands in the slide line's first columns.
constexpr qsizetype kPictureColumns = 40;
// How many slides' pictures are noted at a run's start; those of a longer script are noted
// when they come.
constexpr int kNotedAtStart = 1000;
const QString kProgram = QStringLiteral("Morvix-Demo");

// A message of several lines as the one line a journal keeps.
QString OneLine(const QString& text) {
  QStringList lines;
  for (const QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
    lines << platform::Escaped(line.trimmed());
  }
  return lines.join(u' ');
}

void Say(const QString& line) {
  platform::Print(stderr, kProgram + QStringLiteral(": ") + line + u'\n');
}

QString Slides(int n) {
  return n == 1 ? QStringLiteral("1 Folie") : QStringLiteral("%1 Folien").arg(n);
}

}  // namespace

Stand::Stand(morvix_demo& window, int idleSeconds)
    : window_(window), given_(platform::ProgramFolder()) {
  idle_.setInterval(idleSeconds * 1000);
  pointer_.setInterval(kPointerMs);
  look_.setInterval(kLookMs);
  connect(&idle_, &QTimer::timeout, this,
          [this] { platform::RunHandler([this] { IdleTimeOver(); }); });
  connect(&pointer_, &QTimer::timeout, this, [this] { PointerTimeOver(); });
  connect(&look_, &QTimer::timeout, this, [this] { Look(); });
  afterFailure_.setSingleShot(true);
  afterFailure_.setInterval(kGroundAfterFailureMs);
  connect(&afterFailure_, &QTimer::timeout, this,
          [this] { platform::RunHandler([this] { RunAfterFailure(); }); });
  input_.onInput = [this] { Input(); };
  input_.onMove = [this] { Moved(); };
  // Where the show would go back to the menu after its last slide, it starts again.
  window_.onShowEnd = [this] { StartShow(); };
  // The show leaving the screen (a visitor's Escape) starts the idle time anew.
  window_.Frame2->installEventFilter(this);
  platform::TakeFailures([this](const platform::RuntimeFailure& failure) { Failed(failure); });
}

Stand::~Stand() {
  platform::TakeFailures(nullptr);
  window_.Frame2->removeEventFilter(this);
  window_.onShowEnd = nullptr;
  platform::kiosk::HidePointer(false);
  // A check still under way ends before what it uses goes.
  if (ahead_.valid()) ahead_.get();
}

void Stand::Start() {
  ground_ = std::make_unique<platform::kiosk::Ground>(window_);
  StartShow();
  ground_->ShowOnScreen();
  idle_.start();
  pointer_.start();
  look_.start();
}

// Where the demo folder leads now, and what the checker finds there. Runs on any thread.
Stand::Version Stand::Check(const QString& given) {
  QString folder = QDir::cleanPath(given);
  if (const QString resolved = QFileInfo(folder).canonicalFilePath(); !resolved.isEmpty()) {
    folder = resolved;
  }
  return {platform::WithTrailingSeparator(QDir::toNativeSeparators(folder)),
          checker::CheckFolder(folder, checker::Scope::Errors)};
}

void Stand::StartShow() {
  if (ended_) return;
  const Version version = ahead_.valid() ? ahead_.get() : Check(given_);
  ahead_ = {};
  if (!Take(version)) return;
  ++run_;
  groundAlone_ = false;
  afterFailure_.stop();
  window_.show();
  window_.Command1_Click(0);
  // The slides that would fail are left out of this run, the last first.
  for (auto slide = leftOut_.rbegin(); slide != leftOut_.rend(); ++slide) {
    if (*slide <= window_.List2->ListCount()) window_.List2->RemoveItem(*slide - 1);
  }
  NotePictures();
  window_.Command2_Click(1);
  // A new run plays from its first slide whatever the last one was left at: the pause
  // button says so, as it does when a show is resumed.
  if (window_.Command5[1]->Caption() != kPlaying) window_.Command5[1]->setCaption(kPlaying);
  TellStatus();
}

// Takes a checked version of the folder for the next run, in one step: the script, the
// pictures and the slides left out all come from it. A version that cannot be played is
// not taken; the one that played goes on while it is still whole.
bool Stand::Take(const Version& version) {
  Tell(version);
  Version taken = version;
  if (!version.report.Playable()) {
    const QString why =
        QStringLiteral("Im Demo-Ordner \"%1\" ist keine Folie zu zeigen.")
            .arg(platform::Escaped(QDir::toNativeSeparators(QDir::cleanPath(version.folder))));
    if (playing_.isEmpty()) {
      EndForGood(why);
      return false;
    }
    taken = Check(playing_);
    if (!taken.report.Playable()) {
      EndForGood(why + QStringLiteral(" Der zuletzt gezeigte Stand \"%1\" ist nicht mehr ganz da.")
                           .arg(platform::Escaped(QDir::cleanPath(playing_))));
      return false;
    }
    Say(why + QStringLiteral(" Die Vorführung zeigt weiter \"%1\".")
                  .arg(platform::Escaped(QDir::cleanPath(playing_))));
  }
  if (!playing_.isEmpty() && taken.folder != playing_) {
    Say(QStringLiteral("Die Vorführung zeigt von jetzt an \"%1\".")
            .arg(platform::Escaped(QDir::cleanPath(taken.folder))));
  }
  playing_ = taken.folder;
  leftOut_ = taken.report.failing;
  platform::SetProgramFolder(playing_);
  window_.pfad = playing_;
  window_.datenpfad = playing_ + demo::kDataFolder + platform::Separator();
  return true;
}

// Writes what the checker found, once for each version of the folder, not at every run.
void Stand::Tell(const Version& version) {
  QStringList lines;
  for (const checker::Finding& finding : version.report.findings) {
    lines << command_line::FormatFinding(finding);
  }
  if (!version.report.failing.empty() && version.report.Playable()) {
    QStringList numbers;
    for (const int slide : version.report.failing) numbers << QString::number(slide);
    lines << (version.report.failing.size() == 1 ? QStringLiteral("Folie %1 wird ausgelassen.")
                                                 : QStringLiteral("Folien %1 werden ausgelassen."))
                 .arg(numbers.join(QStringLiteral(", ")));
  }
  const QString key = version.folder + u'\n' + lines.join(u'\n');
  if (key == told_) return;
  told_ = key;
  const QString folder = platform::Escaped(QDir::cleanPath(version.folder));
  for (const QString& line : lines) Say(folder + QStringLiteral(": ") + line);
}

// A failure during a run: its message on standard error, the black ground for a moment,
// and a new run from the folder as it is then.
void Stand::Failed(const platform::RuntimeFailure& failure) {
  Say(OneLine(failure.message()));
  window_.Timer1->setEnabled(false);
  if (groundAlone_) return;
  groundAlone_ = true;
  ahead_ = {};
  window_.hide();
  afterFailure_.start();
}

void Stand::RunAfterFailure() {
  if (groundAlone_) NewRun();
}

void Stand::EndForGood(const QString& why) {
  ended_ = true;
  Say(why + QStringLiteral(" Das Programm endet."));
  platform::service_manager::Status(why);
  groundAlone_ = true;
  window_.hide();
  platform::EndProgram(1);
}

void Stand::TellStatus() {
  if (groundAlone_) return;
  QString status = QStringLiteral("Lauf %1 · Folie %2 von %3 · Ordner %4")
                       .arg(run_)
                       .arg(std::max<int>(1, std::min<int>(window_.nr, window_.List2->ListCount())))
                       .arg(window_.List2->ListCount())
                       .arg(QDir::cleanPath(playing_));
  if (!leftOut_.empty()) {
    status += QStringLiteral(" · %1 ausgelassen").arg(Slides(static_cast<int>(leftOut_.size())));
  }
  if (!ShowOnScreen()) status += QStringLiteral(" · im Menü");
  if (status == status_) return;
  status_ = status;
  platform::service_manager::Status(status);
}

// The picture file of the 1-based slide in the run's table.
QString Stand::PicturePath(int slide) const {
  return demo::PicturePath(
      window_.datenpfad, slide::ParseLine(window_.List2->List(slide - 1, kPictureColumns)).picture);
}

void Stand::NotePictures() {
  pictures_.clear();
  const int slides = std::min(window_.List2->ListCount(), kNotedAtStart);
  for (int slide = 1; slide <= slides; ++slide) PictureReplaced(slide);
}

// Whether the slide's picture file is no longer the one the run started with; one not
// noted yet is noted now.
bool Stand::PictureReplaced(int slide) {
  const QString path = PicturePath(slide);
  QString why;
  const platform::OpenFile file = platform::OpenFile::Open(path, &why);
  const platform::FileIdentity now = file.isOpen() ? file.identity() : platform::FileIdentity{};
  const auto [noted, first] = pictures_.try_emplace(path, now);
  return !first && !(noted->second == now);
}

void Stand::Look() {
  TellStatus();
  if (ShowOnScreen() && !groundAlone_) {
    // The slide on the screen and the next one: a picture changed in place ends the run
    // before its slide would show the new version beside the old.
    for (const int slide : {int(window_.nr), window_.nr + 1}) {
      if (slide < 1 || slide > window_.List2->ListCount() || !PictureReplaced(slide)) continue;
      Failed(platform::RuntimeFailure(
          QStringLiteral("Das Bild \"%1\" der Folie %2 wurde während des Laufs geändert; der "
                         "Lauf endet, der nächste nimmt den Ordner, wie er dann ist.")
              .arg(platform::Escaped(PicturePath(slide)))
              .arg(slide)));
      return;
    }
  }
  // The folder is checked for the next run in the background while the last slide is up.
  if (ShowOnScreen() && !groundAlone_ && !ahead_.valid() &&
      window_.nr >= window_.List2->ListCount()) {
    ahead_ = platform::Ahead<Version>([given = given_] { return Check(given); });
  }
}

void Stand::Reload() { NewRun(); }

bool Stand::ShowOnScreen() const { return window_.Frame2->Visible(); }

bool Stand::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_.Frame2 && event->type() == QEvent::Hide) {
    // Back in the menu: the idle time counts from here, and a check made ahead for a run
    // that now does not follow is left, as the folder may change while the menu is up.
    idle_.start();
    ahead_ = {};
  }
  return false;
}

void Stand::NewRun() {
  if (subs::Loaded()) {
    // The info window is left as its back label leaves it; the show starts once its
    // modal wait in the menu has returned, with the keyboard back at the main window
    // (without a window manager nobody else gives it back).
    subs::Get().Label6_Click();
    QTimer::singleShot(0, this, [this] {
      platform::RunHandler([this] {
        if (!ShowOnScreen()) StartShow();
        platform::BringToFront(&window_);
      });
    });
    return;
  }
  StartShow();
}

void Stand::IdleTimeOver() {
  if (ShowOnScreen()) return;
  NewRun();
}

void Stand::PointerTimeOver() { platform::kiosk::HidePointer(ShowOnScreen()); }

void Stand::Input() { idle_.start(); }

void Stand::Moved() {
  platform::kiosk::HidePointer(false);
  pointer_.start();
}
