#pragma once

#include <QString>

class QWidget;

// What a screen reader learns of the windows beyond what Qt tells it by itself. Qt's
// AT-SPI bridge (Linux) speaks only through roles, names, descriptions and a few events;
// everything here is expressed in those, so that the bridge passes it on.
namespace platform::accessibility {

// Lets the controls below speak for themselves. Called once, before the first window is
// made: Qt keeps the accessible object it made first for a control.
void Install();

// A window's name is its caption without the spaces that pad it: the first words of the
// caption, up to the first run of two or more spaces.
QString WindowName(const QString& caption);

// Pictures (images and picture boxes) need no call: one with an accessible name is read as
// an image of that name, one without a name is taken for decoration, a filler, which is
// what AT-SPI calls an object that only takes up room.

// A label that takes the focus is a button to a screen reader; called when it begins to
// take it, as the label's accessible object may have been made before.
void MakeButton(QWidget* label);

// Windows are frames, or dialogs when they are one; frames are panels named by their
// accessible names; a control wholly covered by another in front of it is not on the screen.

// Makes a label a notification: screen readers speak a notification when it appears. Its
// name is the text it shows.
void MakeNotification(QWidget* label);

// A notification that is already on the screen has a new text: screen readers are told as
// though it had just appeared. Does nothing while the notification is not on the screen;
// showing it tells them then.
void AnnounceNewText(QWidget* notification);

// Tells screen readers `text` at once, wherever the focus is, as a notification that
// appears in the window of `control`.
void Announce(QWidget* control, const QString& text);

}  // namespace platform::accessibility
