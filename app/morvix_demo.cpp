#include "app/morvix_demo.h"

#include "info/subs.h"
#include "platform/application.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "show/demo_folder.h"

using platform::ToInt16;

void morvix_demo::Form_Load() {
  pfad = platform::ProgramFolder();
  datenpfad = pfad + demo::kDataFolder + platform::Separator();
  vis_1(1);

  hoehe = kShowHeight;
  breite = kShowWidth;
  rand = kShowMargin;

  Picture1->setHeight(hoehe);
  Picture1->setTop(400);
  Picture1->setWidth(breite);
  Picture1->setLeft(0);

  Image6->setHeight(ToInt16(hoehe - 2 * rand));
  Image6->setTop(rand);
  Image6->setWidth(ToInt16(breite - 2 * rand));
  Image6->setLeft(rand);

  Image4->setHeight(940);
  Image4->setWidth(4800);

  Frame3->setWidth(15360);
  Frame3->setHeight(1260);
  Frame3->setLeft(0);
  Frame3->setTop(9500);

  PlaceOnScreen();
}

// All that places the window on the screen, before it is first shown.
void morvix_demo::PlaceOnScreen() {
  Centre();
  // The outer measures include the frame the window manager said it will give the window.
  // One that does not say so frames the window only once it is shown: the window is then
  // centred again by its real outer measures. An info window opened before that stands
  // where the window stood, and so does the window.
  WhenFramed([this] {
    if (!subs::Loaded()) Centre();
  });
}

// Centres the window on the primary screen by its outer measures; where it does not fit
// there, its top-left corner stays on the screen. The one place that places the window.
void morvix_demo::Centre() {
  double w = Width();
  double h = Height();
  subs::Get().checkpix(w, h);
  setLeft(w);
  setTop(h);
}

void morvix_demo::vis_1(int x) {
  bool a = false;
  SwitchScreen([&] {
    if (x == 1) {
      a = true;
      Label11->setVisible(false);
    }
    for (std::int16_t index = 0; index <= 8; ++index) Command1[index]->setVisible(a);
    Picture1->setVisible(!a);
    Frame2->setVisible(!a);
    Picture2->setVisible(a);
    Image7->setVisible(a);
    Picture4->setVisible(a);
    Image1->setVisible(a);
    Label1->setVisible(!a);
    Image4->setVisible(!a);
    Frame3->setVisible(!a);
    Command3[1]->setVisible(a);
    Command3[2]->setVisible(a);
  });
  // Back to the menu: its pictures, given back while the show ran, are made ready while it
  // is painted. (The show's were decoded ahead in the menu.)
  if (x == 1) MapInShownScreen();
  // What the screen now hidden drew is given back once the new one is painted; with the
  // menu, the show's slides too (GiveBackMore).
  menuShown_ = a;
  ScreenSwitched();
}

void morvix_demo::GiveBackMore() {
  if (menuShown_) slidePictures_.KeepOnly({});
}

void morvix_demo::CloseBoxPressed() { platform::EndProgram(); }
