#pragma once

#include "platform/controls.h"
#include "platform/form.h"

// Half the difference between the available and the used extent, rounded down to a
// multiple of 10 twips (towards minus infinity, so a window larger than the screen gets
// a negative offset): the offset that centres a window.
double CentredOffset(double available, double used);

// Where a window of extent `used` goes in an area of extent `available` that begins at
// `start`: centred, and where it does not fit, at the area's start, so that its title bar
// and its top-left corner stay on the screen.
double PlaceInArea(double start, double available, double used);

// The info window: how to reach the publisher. Start-up also uses it to measure how
// large a maximized window is on this screen.
class subs : public platform::Form {
 public:
  subs();

  // The one shared instance, created from the design on first use.
  static subs& Get() { return platform::SharedInstance<subs>::Get(); }
  static bool Loaded() { return platform::SharedInstance<subs>::Loaded(); }

  platform::PictureBox* Picture1 = nullptr;        // info logo
  platform::ControlArray<platform::Label> Label2;  // contact block
  platform::ControlArray<platform::Label> Label3;  // web addresses
  platform::ControlArray<platform::Label> Label4;  // hint lines
  platform::Label* Label6 = nullptr;               // "<< zurück"
  platform::Image* Image1 = nullptr;               // menu panel

  void Label6_Click();

  // On entry fx and fy are the outer width and height of the window to centre; on return
  // they are the left and top position that centres it in the primary screen's available
  // area, or where it does not fit, puts its top-left corner at that area's.
  void checkpix(double& fx, double& fy);

 private:
  void Design();
};
