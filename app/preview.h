#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "show/checker.h"

class morvix_demo;
class QLabel;
class QListWidget;

namespace platform {
class FolderWatch;
class RuntimeFailure;
}  // namespace platform

namespace preview {

// A change is read at once; what changes after it is read once the folder has stayed still
// this long: an editor's save (write a scratch file, rename it over, touch the backup) and
// a burst of saves are read at their first change and at their last.
inline constexpr int kSettleMs = 120;

// The script's slides that the preview plays, 1 to `slides` less the failing ones.
std::vector<int> Played(int slides, const std::vector<int>& failing);

// The 1-based position in `played` (the script's slides played, ascending) at which the
// show stands for the script's slide `slide`: that slide, else the next one played after
// it, else the last one played. 0 where nothing is played.
int PositionOf(const std::vector<int>& played, int slide);

// The findings as the list shows them: errors before warnings, each kind in the checker's
// order.
std::vector<checker::Finding> InListOrder(std::vector<checker::Finding> findings);

// A row of the list: the slide it concerns, then the finding in --pruefen's words.
QString RowText(const checker::Finding& finding);

}  // namespace preview

// The list of the checker's findings beside the preview, "Prüfbericht": a header line with
// the number of slides and the running time, a row per finding. Return or a double click
// on a row that names a slide asks for that slide; Escape asks to go back to the show.
class ReportWindow : public QWidget {
 public:
  static constexpr int kHeight = 140;

  ReportWindow();

  // The findings of a check, and what failed since while the show played.
  void Show(const checker::Report& report, const QStringList& failures);

  // Gives the list the keyboard.
  void FocusList();

  std::function<void(int slide)> onJump;
  std::function<void()> onBack;

  QListWidget& list() { return *list_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Jump();

  QLabel* header_ = nullptr;
  QListWidget* list_ = nullptr;
};

// The publisher's preview (--vorschau): the show of a demo folder opened at the slide being
// worked on, read again at every save and shown at the same slide, with the checker's
// findings in a window beside it. A folder that cannot be played leaves the last version on
// the screen. It drives the show only through the handlers a visitor's clicks run, and
// the show's own steps, never through flags inside the show.
class Preview : public QObject {
 public:
  // `report` is the check of `folder` made before start-up, `memo` the pictures it found
  // usable; `slide` the script's slide to open at.
  Preview(morvix_demo& window, const QString& folder, int slide, checker::Report report,
          checker::PictureMemo memo = {});
  ~Preview() override;

  // Shows both windows, the show at the slide asked for, and begins watching the folder;
  // run as a handler.
  void Start();

  // Reads the folder again and shows the same slide of the new version.
  void Reload();

  // Takes the show to the script's slide `slide` (or the next one played).
  void JumpTo(int slide);

  ReportWindow& report() { return *report_; }
  QTimer& settleTimer() { return settle_; }
  // The folder changed: read at once, or once it has settled.
  void Changed();

 private:
  bool ShowOnScreen() const;
  void OpenOrWait();
  void Open(int slide);
  void ShowAt(int position);
  void Place(int slide);
  void PlaceReport();
  void KeepPlayed(const std::vector<int>& failing);
  QStringList Table() const;
  void SetTable(const QStringList& lines);
  void Keys();
  void Failed(const platform::RuntimeFailure& failure);
  void ShowReport();

  morvix_demo& window_;
  QString folder_;
  int slide_;  // the script's slide asked for while nothing is played
  checker::Report checked_;
  checker::PictureMemo memo_;  // the pictures found usable: unchanged ones are not decoded
  QStringList failures_;       // failures caught since the last check, one line each
  std::vector<int> played_;    // the script's slides in the slide table, in order
  // Where the show was put last (a position in the table) and the script's slide asked for.
  int placedAt_ = 0;
  int placedSlide_ = 0;
  std::unique_ptr<ReportWindow> report_;
  std::unique_ptr<platform::FolderWatch> watch_;
  QTimer settle_;
  bool changedSince_ = false;  // a change came while the folder was settling
};
