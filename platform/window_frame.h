#pragma once

#include <QMargins>
#include <optional>

class QWidget;

namespace platform {

// The frame (title bar and border) the window manager will put round the top-level window
// `window` when it is shown, asked for before, in device-independent pixels. Nothing where
// the window system cannot say: without a window manager, or one that does not answer
// such a request, and on window systems that frame windows themselves or not at all.
std::optional<QMargins> FrameToCome(QWidget* window);

// Sends the first questions FrameToCome asks the window system (the numbers of the window
// manager's property names), so that their answers are waiting when it asks: made at once,
// a question waits for the program's other threads to let the answer through.
void AskAheadAboutFrames();

}  // namespace platform
