#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "platform/picture.h"

class QEventLoop;

namespace platform {

class Control;

// A top-level window made from a design: a fixed client area in twips, a background
// colour and an unscaled background picture. Left, Top, Width and Height are its outer
// measures in screen twips.
class Form : public QWidget {
 public:
  Form(double clientWidth, double clientHeight);

  double Left() const;
  double Top() const;
  double Width() const;
  double Height() const;
  void setLeft(double twips);
  void setTop(double twips);

  QString Caption() const { return windowTitle(); }
  void setCaption(const QString& caption) { setWindowTitle(caption); }
  void setBackColor(const QColor& color);
  void setPicture(const Picture& picture);

  enum class State { Normal, Maximized };
  void setWindowStateTo(State state);

  // The place and outer size a maximized window gets, in screen twips: the available
  // area of the primary screen (the desktop without its panels). Maximizing is
  // asynchronous under X11 and Wayland, so this is read from the screen rather than
  // from a window that may not have been resized yet.
  QRectF MaximizedGeometry() const;

  // Shows the window application-modal, as a transient child of `owner` (it stays in
  // front of it, and window systems open it over it), and returns once it has been
  // unloaded.
  void ShowModal(QWidget* owner);

  // Destroys the window: it disappears at once, a modal show of it returns, and the
  // object itself goes when control is back in the event loop.
  void Unload();
  bool IsUnloaded() const { return unloaded_; }

  // The area the window's controls are placed in, the whole client area: there, rather
  // than in the window itself, a switch from one screen to another shows them as one.
  QWidget* Client();

  // Runs `switches`, which show and hide controls of the client area to change from one
  // screen to another, as one change: the controls shown are shown with their container,
  // and the new screen is painted once. Shown one by one, each would ask the window system
  // where the mouse pointer is (for its enter and leave events) once the mouse has been
  // used in the window, and each would mark its own region. A focused control that is
  // still shown keeps the focus. A switch made within `switches` is part of this one.
  void SwitchScreen(const std::function<void()>& switches);

  // Lays the tab order along the tab indexes of the window's controls, lowest first: when
  // the window is activated, the first of them that is shown takes the focus.
  void ApplyTabOrder();

  // Calls `placeAgain` once, after a window manager has framed the shown window: only
  // then do the outer measures include its title bar and border. Without a window
  // manager the window has no frame, and it is never called.
  void WhenFramed(std::function<void()> placeAgain);

  // Starts decoding, in the background, the pictures of the window and of the controls its
  // first paint draws; those of its other screens follow once that paint is done, so that
  // until then the window system and the first paint have the processors to themselves.
  void PrefetchPictures();

  // After the window has switched from one screen to another: once the new screen is
  // painted, the pixels of the pictures that only hidden controls draw are given back, and
  // with them the heap they were freed to.
  void ScreenSwitched();

  // A control the window never shows (one that only measures, say): its picture is not
  // decoded ahead with the hidden screens'.
  void NeverShown(const Control* control) { neverShown_.insert(control); }

  // Starts decoding, in the background, the pictures of the controls now hidden: ahead of a
  // switch to the screen that shows them.
  void PrefetchHiddenPictures() const { PrefetchControlPictures(false); }
  // After a switch back to a screen whose ready pixels were given back: they are mapped in
  // again, in the background, while the window paints the screen. Asked for within a
  // switch, it begins when the switch is done: begun before, it would take a processor
  // from the switch, which waits on the window system. Before the first paint it does
  // nothing: the other screens' pictures wait until that is done.
  void MapInShownScreen();

 protected:
  // After the pictures only the hidden controls draw have been given back (ScreenSwitched):
  // what else the window holds for the hidden screen goes now too, before the freed heap is
  // returned to the system.
  virtual void GiveBackMore() {}

  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  // What the close box does; by default the same as unloading.
  virtual void CloseBoxPressed() { Unload(); }

 private:
  void PlaceFrame(QPoint outer);
  QPoint FramePlace() const;
  // The frame the window has, or before it is shown, the one the window manager says it
  // will give it; none without a window manager.
  QMargins FrameMargins() const;
  void FocusFirstShownControl();
  // The controls that take the focus, lowest tab index first.
  std::vector<QWidget*> TabOrder() const;
  void Framed();
  void PrefetchControlPictures(bool seenFirst, bool mapIn = false) const;
  void GiveBackHiddenPictures();

  Picture picture_;
  QWidget* client_ = nullptr;  // made by the first Client()
  std::optional<QPoint> placed_;  // where the frame's top-left corner was put
  bool framed_ = false;
  mutable std::optional<QMargins> expectedFrame_;
  bool focusToPlace_ = false;
  bool otherScreensToPrefetch_ = false;
  bool painted_ = false;           // the window has been painted at least once
  bool switching_ = false;         // within SwitchScreen
  bool mapInAfterSwitch_ = false;  // MapInShownScreen was asked for within it
  bool hiddenToGiveBack_ = false;  // after the next paint (ScreenSwitched)
  std::set<const Control*> neverShown_;
  std::function<void()> whenFramed_;
  bool unloaded_ = false;
  QEventLoop* modalLoop_ = nullptr;
};

// The one shared instance of a window class: created from its design on first use,
// created afresh on the first use after it has been unloaded.
template <class F>
class SharedInstance {
 public:
  static F& Get() {
    if (!instance_ || instance_->IsUnloaded()) instance_ = new F();
    return *instance_;
  }
  static bool Loaded() { return instance_ && !instance_->IsUnloaded(); }

 private:
  static inline QPointer<F> instance_;
};

}  // namespace platform
