#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "platform/controls.h"
#include "platform/form.h"
#include "show/slide_pictures.h"

// The main window: the demo menu, the slide show and its player. It owns the state that
// the whole program shares: the slide table (the items of List2), the slide position nr,
// the measures of the show area, the program and data folders, and the show timer.
class morvix_demo : public platform::Form {
 public:
  morvix_demo();

  // The show area that start-up sets up: its height, width and free margin, in twips.
  static constexpr std::int16_t kShowHeight = 9060;
  static constexpr std::int16_t kShowWidth = 15360;
  static constexpr std::int16_t kShowMargin = 0;
  // The client area, in twips. The show area and the caption bar are wider than it; in show
  // mode both begin at its left edge.
  static constexpr std::int16_t kClientWidth = 15240;
  static constexpr std::int16_t kClientHeight = 10935;

  // ---- Shared state ----
  QString pfad;             // program folder, ending with the separator
  QString datenpfad;        // pfad + "daten" + separator: the slide pictures
  std::int16_t nr = 0;      // 1-based position of the current slide
  std::int16_t rand = 0;    // free margin inside the show area, twips
  std::int16_t hoehe = 0;   // height of the show area, twips
  std::int16_t breite = 0;  // width of the show area, twips

  // Where set, runs in place of the return to the menu after the show's last slide.
  std::function<void()> onShowEnd;

  // ---- Controls ----
  platform::ControlArray<platform::CommandButton>
      Command1;  // 0 demo, 1-6 single demos, 7 Bezug, 8 Ende
  platform::ControlArray<platform::CommandButton> Command2;  // 1 starten, 2 abbrechen
  platform::ControlArray<platform::CommandButton> Command3;  // 1, 2 information documents
  platform::ControlArray<platform::CommandButton> Command5;  // 1-6 player buttons
  platform::PictureBox* Picture1 = nullptr;                  // the show area
  platform::PictureBox* Picture2 = nullptr;                  // contact card
  platform::PictureBox* Picture4 = nullptr;                  // address strip
  platform::PictureBox* Picture6 = nullptr;                  // measuring box, never shown
  platform::Frame* Frame2 = nullptr;                         // player bar
  platform::Frame* Frame3 = nullptr;                         // caption bar
  platform::Frame* Frame4 = nullptr;   // holds Command1(1) to (6), never shown
  platform::Image* Image1 = nullptr;   // menu panel
  platform::Image* Image2 = nullptr;   // publisher logo
  platform::Image* Image3 = nullptr;   // player bar background
  platform::Image* Image4 = nullptr;   // product logo in the caption bar
  platform::Image* Image5 = nullptr;   // caption bar background
  platform::Image* Image6 = nullptr;   // the slide image
  platform::Image* Image7 = nullptr;   // product logo on the menu
  platform::Label* Label1 = nullptr;   // slide caption
  platform::Label* Label2 = nullptr;   // e-mail address on the contact card
  platform::Label* Label3 = nullptr;   // title of the menu box
  platform::Label* Label4 = nullptr;   // never shown
  platform::Label* Label6 = nullptr;   // publisher's field of work
  platform::Label* Label11 = nullptr;  // running-time notice
  platform::Shape* Shape1 = nullptr;   // outline of the menu box
  platform::ListBox* List2 = nullptr;  // the slide table
  platform::Timer* Timer1 = nullptr;   // the show timer

  // ---- Event handlers ----
  void Form_Load();
  void Command1_Click(std::int16_t Index);
  void Command2_Click(std::int16_t Index);
  void Command3_Click(std::int16_t Index);
  void Command5_Click(std::int16_t Index);
  void Timer1_Timer();

  // The slide caption as the design makes it, in the caption bar `bar`; the show's own
  // and the checker's, which measures captions with it.
  static platform::Label* CaptionLabel(QWidget* bar);

  // ---- Methods ----
  void vis_1(int x);
  void dmo_laden(const QString& datei);
  void demoshow(int n);
  // The picture of the slide at position n, decoded as demoshow will show it and held for
  // it; a null picture where it cannot be read or decoded, which demoshow then says.
  platform::Picture DecodeSlide(int n);
  void zentrieren();
  void dauer();

 protected:
  void CloseBoxPressed() override;
  void GiveBackMore() override;

 private:
  // Keeps the screen awake while the show plays (its timer runs), and lets it rest after.
  void KeepScreenAwake();
  void DecodeAhead(int n);
  void HoldAround(int n);
  QSize DrawnSize(const platform::Picture& picture) const;
  void Design();
  void PlayerKeys();
  void PlaceOnScreen();
  void Centre();

  SlidePictures slidePictures_;  // the slide pictures held decoded
  int shownSlide_ = 0;           // the position demoshow showed last
  int travel_ = 1;               // the way the show stepped last: 1 forward, -1 back
  bool menuShown_ = false;       // the screen vis_1 switched to last
};
