#pragma once

#include <QString>

// The test's own connection to a display, for what the X server alone can tell: whether
// its screen saver is on, and what the pointer looks like.
namespace e2e {

class XSession {
 public:
  explicit XSession(const QString& display);
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool connected() const { return display_ != nullptr; }

  // The screen saver extension's answer: the saver is active now.
  bool SaverActive() const;

  // The pointer's image is empty: every pixel fully transparent (XFixes).
  bool PointerHidden() const;

  // Asks `windowId`'s client to close it, as a close box or a window manager's close key
  // does (WM_DELETE_WINDOW).
  bool AskToClose(const QString& windowId) const;

 private:
  void* display_ = nullptr;
};

}  // namespace e2e
