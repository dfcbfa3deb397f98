#include "app/preview.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/command_line.h"
#include "app/morvix_demo.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/failure.h"
#include "platform/folder_watch.h"
#include "platform/picture.h"
#include "platform/twips.h"
#include "show/demo_folder.h"
#include "show/fitting.h"
#include "show/slide_line.h"

namespace preview {

std::vector<int> Played(int slides, const std::vector<int>& failing) {
  std::vector<int> played;
  for (int slide = 1; slide <= slides; ++slide) {
    if (!std::binary_search(failing.begin(), failing.end(), slide)) played.push_back(slide);
  }
  return played;
}

int PositionOf(const std::vector<int>& played, int slide) {
  if (played.empty()) return 0;
  const auto at = std::lower_bound(played.begin(), played.end(), slide);
  if (at == played.end()) return static_cast<int>(played.size());
  return static_cast<int>(at - played.begin()) + 1;
}

std::vector<checker::Finding> InListOrder(std::vector<checker::Finding> findings) {
  std::stable_partition(findings.begin(), findings.end(), [](const checker::Finding& finding) {
    return finding.severity == checker::Severity::Error;
  });
  return findings;
}

QString RowText(const checker::Finding& finding) {
  const QString where = finding.record > 0 ? QStringLiteral("Folie %1").arg(finding.record)
                                           : QStringLiteral("Ordner");
  return where + QStringLiteral(" – ") + command_line::FormatFinding(finding);
}

}  // namespace preview

namespace {

const QString kPlaying = QStringLiteral("STOP");
constexpr int kSlideRole = Qt::UserRole;

}  // namespace

ReportWindow::ReportWindow() {
  setWindowTitle(QStringLiteral("Prüfbericht"));
  auto* layout = new QVBoxLayout(this);
  header_ = new QLabel(this);
  header_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  list_ = new QListWidget(this);
  list_->setAccessibleName(QStringLiteral("Befunde"));
  layout->addWidget(header_);
  layout->addWidget(list_, 1);
  list_->installEventFilter(this);
  connect(list_, &QListWidget::itemActivated, this, [this] { Jump(); });
}

void ReportWindow::Show(const checker::Report& report, const QStringList& failures) {
  header_->setText(command_line::FormatSummary(report));
  // The title says it too: it shows in the task bar while the list is behind the show.
  setWindowTitle(QStringLiteral("Prüfbericht – ") + header_->text());
  const int current = list_->currentRow();
  list_->clear();
  // What failed while the show played heads the list: it is an error the check did not
  // see (the file changed after it), and the next save checks again.
  for (const QString& failure : failures) {
    list_->addItem(QStringLiteral("Vorführung – Fehler: ") + failure);
  }
  for (const checker::Finding& finding : preview::InListOrder(report.findings)) {
    auto* item = new QListWidgetItem(preview::RowText(finding), list_);
    if (finding.record > 0) item->setData(kSlideRole, finding.record);
  }
  if (list_->count() > 0) list_->setCurrentRow(std::clamp(current, 0, list_->count() - 1));
}

void ReportWindow::FocusList() {
  show();
  raise();
  activateWindow();
  list_->setFocus(Qt::TabFocusReason);
}

void ReportWindow::Jump() {
  const QListWidgetItem* item = list_->currentItem();
  if (!item || !onJump) return;
  const QVariant slide = item->data(kSlideRole);
  if (slide.isValid()) onJump(slide.toInt());
}

bool ReportWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape && onBack) {
      onBack();
      return true;
    }
    // Return jumps even where the style's activation needs a double click.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Jump();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

Preview::Preview(morvix_demo& window, const QString& folder, int slide, checker::Report report,
                 checker::PictureMemo memo)
    : window_(window),
      folder_(folder),
      slide_(slide),
      checked_(std::move(report)),
      memo_(std::move(memo)),
      report_(std::make_unique<ReportWindow>()) {
  settle_.setSingleShot(true);
  settle_.setInterval(preview::kSettleMs);
  connect(&settle_, &QTimer::timeout, this, [this] {
    if (!std::exchange(changedSince_, false)) return;
    platform::RunHandler([this] { Reload(); });
  });
  report_->onJump = [this](int slide) { platform::RunHandler([this, slide] { JumpTo(slide); }); };
  report_->onBack = [this] {
    window_.raise();
    window_.activateWindow();
  };
}

Preview::~Preview() {
  platform::TakeFailures(nullptr);
  report_->onJump = nullptr;
}

void Preview::Start() {
  // A failure while the show plays (a picture deleted since the last check, say) is a
  // finding, not the end: the show stays on what it shows.
  platform::TakeFailures([this](const platform::RuntimeFailure& failure) { Failed(failure); });
  Keys();
  ShowReport();
  watch_ = std::make_unique<platform::FolderWatch>(folder_, demo::kDataFolder,
                                                   [this](const QString&) { Changed(); });
  OpenOrWait();
  window_.show();
  PlaceReport();
  report_->show();
  window_.raise();
  window_.activateWindow();
}

// Below the show where the screen has room for it, else over the bottom of it, where the
// show's caption bar is and no slide is hidden.
void Preview::PlaceReport() {
  const QRect screen = window_.screen()->availableGeometry();
  const QRect show = window_.frameGeometry();
  report_->resize(std::min(show.width(), screen.width()), ReportWindow::kHeight);
  const int below = show.bottom() + 1;
  report_->move(show.left(),
                std::min(below, screen.bottom() + 1 - report_->frameGeometry().height()));
}

bool Preview::ShowOnScreen() const { return window_.Frame2->Visible(); }

// Opens the show at the slide asked for where the folder can be played. Where it cannot, or
// opening fails (a file changed since the check), the show's screen waits, empty, for the
// next save.
void Preview::OpenOrWait() {
  if (checked_.Playable()) {
    try {
      Open(slide_);
      return;
    } catch (const platform::RuntimeFailure& failure) {
      Failed(failure);
    }
  }
  played_.clear();
  window_.List2->Clear();
  window_.Timer1->setEnabled(false);
  window_.vis_1(0);
  window_.Picture1->setVisible(true);
}

// The show as a visitor starts it ("Demo - MORVIX", then "starten"), with the slides that
// fail left out, then at the slide asked for as a visitor who stepped to it sees it.
void Preview::Open(int slide) {
  window_.Command1_Click(0);
  KeepPlayed(checked_.failing);
  window_.Command2_Click(1);
  const int position = preview::PositionOf(played_, slide);
  if (position <= 1) {
    placedAt_ = window_.nr;
    placedSlide_ = slide;
    return;
  }
  // Stretching stays on once a slide had to be made smaller: had the visitor stepped here,
  // one of the slides before might have switched it on. Their headers tell; nothing is
  // decoded for them.
  for (int k = 0; k + 1 < position && !window_.Image6->Stretch(); ++k) {
    QString why;
    const platform::Picture header = platform::Picture::Open(
        demo::PicturePath(window_.datenpfad, slide::ParseLine(window_.List2->List(k)).picture),
        &why);
    if (header.isNull()) continue;
    const QSize measured = window_.Picture6->MeasuredSize(header);
    if (fitting::Place(static_cast<float>(platform::ToTwips(measured.height())),
                       static_cast<float>(platform::ToTwips(measured.width())), window_.hoehe,
                       window_.breite, window_.rand)
            .scaled) {
      window_.Image6->setStretch(true);
    }
  }
  Place(slide);
}

// Shows the script's slide `slide`, or the one played after it while it is held back,
// which a later version shows again.
void Preview::Place(int slide) {
  ShowAt(preview::PositionOf(played_, slide));
  placedAt_ = window_.nr;
  placedSlide_ = slide;
}

// A new version goes into the slide table through the window's own reader, dmo_laden, and
// is shown with demoshow; not through "Demo - MORVIX" and "starten", which set the speed
// back, start at the first slide and switch stretching off. So the position, and the table,
// are all that is written here: the speed (the timer's interval), the play state (the pause
// button's caption and the timer) and stretching stay as the publisher left them. demoshow
// decodes the picture whole before it changes anything on the screen, so the slide is drawn
// from the new version in one step; where it fails, the old table is put back and the old
// slide stays on the screen.
void Preview::Changed() {
  if (settle_.isActive()) {
    changedSince_ = true;
  } else {
    // Read once the events that came with this one have been taken.
    QTimer::singleShot(0, this, [this] { platform::RunHandler([this] { Reload(); }); });
  }
  settle_.start();
}

void Preview::Reload() {
  // The picture on the screen is decoded first, as the show will draw it, where its file
  // changed: the check then takes it as examined instead of decoding it a second time.
  if (ShowOnScreen() && !played_.empty()) {
    checker::RememberDecoded(&memo_, window_.DecodeSlide(window_.nr));
  }
  // What can be played decides the show, which changes first; the warnings of fitting and
  // captions, which lay out every caption, follow in the list once the slide is shown.
  checked_ = checker::CheckFolder(folder_, checker::Scope::Errors, &memo_);
  failures_.clear();
  ShowReport();
  QTimer::singleShot(0, this, [this] {
    platform::RunHandler([this] {
      checked_ = checker::CheckFolder(folder_, checker::Scope::All, &memo_);
      ShowReport();
    });
  });
  // In the menu the visitor's own start reads the folder afresh.
  if (!ShowOnScreen() || !checked_.Playable()) return;
  if (played_.empty()) {
    OpenOrWait();
    return;
  }
  // The slide the show was put at, where it was held back and nothing has moved the show
  // since; else the one on the screen.
  const int slide =
      window_.nr == placedAt_
          ? placedSlide_
          : played_[std::clamp<int>(window_.nr, 1, static_cast<int>(played_.size())) - 1];
  const QStringList oldTable = Table();
  const std::vector<int> oldPlayed = played_;
  try {
    window_.List2->Clear();
    window_.dmo_laden(demo::kScript);
    KeepPlayed(checked_.failing);
    Place(slide);
  } catch (const platform::RuntimeFailure& failure) {
    SetTable(oldTable);
    played_ = oldPlayed;
    window_.nr = static_cast<std::int16_t>(preview::PositionOf(played_, slide));
    placedAt_ = window_.nr;
    placedSlide_ = slide;
    Failed(failure);
  }
}

void Preview::JumpTo(int slide) {
  if (played_.empty() || !ShowOnScreen()) {
    slide_ = slide;
    OpenOrWait();
  } else {
    Place(slide);
  }
  window_.raise();
  window_.activateWindow();
}

// Shows the table's slide at `position`; a show that plays gives it a full interval.
void Preview::ShowAt(int position) {
  if (position < 1) return;
  const bool playing = window_.Command5[1]->Caption() == kPlaying;
  window_.nr = static_cast<std::int16_t>(position);
  window_.demoshow(position);
  if (playing) {
    window_.Timer1->setEnabled(false);
    window_.Timer1->setEnabled(true);
  }
}

void Preview::KeepPlayed(const std::vector<int>& failing) {
  played_ = preview::Played(window_.List2->ListCount(), failing);
  if (static_cast<int>(played_.size()) == window_.List2->ListCount()) return;
  const QStringList all = Table();
  QStringList kept;
  for (const int slide : played_) kept << all[slide - 1];
  SetTable(kept);
}

QStringList Preview::Table() const {
  QStringList lines;
  for (int k = 0; k < window_.List2->ListCount(); ++k) lines << window_.List2->List(k);
  return lines;
}

void Preview::SetTable(const QStringList& lines) {
  window_.List2->Clear();
  for (const QString& line : lines) window_.List2->AddItem(line);
}

// The show's keys, and Home and End for its first and last slide; Tab goes to the list.
void Preview::Keys() {
  const auto key = [this](Qt::Key k, std::function<void()> action) {
    platform::AddKey(window_.Picture1, QKeySequence(k),
                     [action = std::move(action)] { platform::RunHandler(action); });
  };
  key(Qt::Key_Home, [this] {
    if (!played_.empty()) ShowAt(1);
  });
  key(Qt::Key_End, [this] {
    if (!played_.empty()) ShowAt(static_cast<int>(played_.size()));
  });
  key(Qt::Key_Tab, [this] { report_->FocusList(); });
}

void Preview::Failed(const platform::RuntimeFailure& failure) {
  failures_ << failure.message().simplified();
  ShowReport();
}

void Preview::ShowReport() { report_->Show(checked_, failures_); }
