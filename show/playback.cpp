#include <limits>

#include "app/morvix_demo.h"
#include "platform/failure.h"
#include "platform/screen_awake.h"

using platform::ToInt16;

namespace {

const QString kPlaying = QStringLiteral("STOP");
const QString kPaused = QStringLiteral("weiter");

}  // namespace

void morvix_demo::Timer1_Timer() {
  nr = ToInt16(nr + 1);
  demoshow(nr);
}

// The player buttons. Whether the show plays is read from the caption of Command5(1)
// alone ("STOP" while it plays), never from the timer.
void morvix_demo::Command5_Click(std::int16_t Index) {
  switch (Index) {
    case 1:  // pause or resume
      if (Command5[1]->Caption() == kPlaying) {
        Command5[1]->setCaption(kPaused);
        Timer1->setEnabled(false);
      } else {
        Command5[1]->setCaption(kPlaying);
        Timer1->setEnabled(true);
        Timer1_Timer();
      }
      break;
    case 2:  // one slide back, paused
      nr = ToInt16(nr - 1);
      if (nr < 1) nr = 1;
      Timer1->setEnabled(false);
      Command5[1]->setCaption(kPaused);
      demoshow(nr);
      break;
    case 3:  // one slide forward, playing
      Command5[1]->setCaption(kPlaying);
      // Presses past the end of a paused show may pile up; they stop at the limit.
      if (nr < std::numeric_limits<std::int16_t>::max()) ++nr;
      if (nr > List2->ListCount()) break;
      Timer1->setEnabled(false);
      demoshow(nr);
      Timer1->setEnabled(true);
      break;
    case 4: {  // faster
      int v = Timer1->Interval() - 2000;
      if (v < 1000) {
        v = 1000;
        Command5[4]->setVisible(false);
      }
      Command5[5]->setVisible(true);
      Timer1->setInterval(v);
      break;
    }
    case 5: {  // slower
      int v = Timer1->Interval();
      if (v < 2000) v = 0;
      v += 2000;
      if (v > 20000) {
        v = 20000;
        Command5[5]->setVisible(false);
      }
      Command5[4]->setVisible(true);
      Timer1->setInterval(v);
      break;
    }
    case 6:  // cancel, back to the menu
      Timer1->setEnabled(false);
      // The menu's title comes with the menu, in one change of the screen.
      SwitchScreen([&] {
        vis_1(1);
        Label3->setVisible(true);
        Picture1->setVisible(false);
      });
      break;
    default:
      break;
  }
  KeepScreenAwake();
}

void morvix_demo::KeepScreenAwake() { platform::screen_awake::Keep(Timer1->Enabled()); }
