#include <array>

#include "app/morvix_demo.h"
#include "info/subs.h"
#include "platform/application.h"
#include "show/demo_folder.h"
#include "show/notice.h"

// The menu buttons: all demos (0), a single demo (1 to 6), "Bezug" (7), "Ende" (8).
void morvix_demo::Command1_Click(std::int16_t Index) {
  // The demo script of each single-demo button; an empty name means the button has none.
  const std::array<QString, 7> scripts = {QString(), demo::kScript};
  QString chosen;

  List2->Clear();
  Timer1->setInterval(10000);
  Command5[4]->setVisible(true);
  Command5[5]->setVisible(true);

  switch (Index) {
    case 0:
      for (std::size_t j = 1; j <= 6; ++j) {
        if (!scripts[j].isEmpty()) dmo_laden(scripts[j]);
      }
      break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
      chosen = scripts[Index];
      break;
    case 7: {
      subs& info = subs::Get();
      info.setLeft(Left());
      info.setTop(Top());
      info.ShowModal(this);
      return;
    }
    case 8:
      platform::EndProgram();
      return;
    default:
      break;
  }

  if (!chosen.isEmpty()) dmo_laden(chosen);
  Label3->setVisible(false);
  Label11->setVisible(true);
  dauer();
  // The show's pictures, given back while the menu was up, are decoded again while the
  // visitor reads the notice.
  PrefetchHiddenPictures();
}

// Puts the running-time notice into Label11 and shows the start and cancel buttons.
void morvix_demo::dauer() {
  Command2[1]->setVisible(true);
  Command2[2]->setVisible(true);
  const int count = List2->ListCount();
  Label11->setCaption(notice::Text(notice::Minutes(count, Timer1->Interval())));
}

// "starten" (1) plays the show from slide 1; any other index goes back to the menu.
void morvix_demo::Command2_Click(std::int16_t Index) {
  Command2[1]->setVisible(false);
  Command2[2]->setVisible(false);
  if (Index == 1) {
    Timer1->setEnabled(true);
    nr = 1;
    shownSlide_ = 0;  // a new show goes forward from its first slide
    demoshow(1);      // the first slide is loaded while the menu is still up
    vis_1(0);
    Picture1->setVisible(true);
    Image6->setStretch(false);
    zentrieren();
    // Stretching may have changed, and with it the size the next slide is drawn at.
    DecodeAhead(nr + 1);
  } else {
    vis_1(1);
  }
  KeepScreenAwake();
}
