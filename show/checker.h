#pragma once

#include <QString>
#include <map>
#include <vector>

#include "platform/files.h"
#include "platform/picture.h"

// Checks a demo folder before it ships: reads its script with the show's reader, takes
// each slide back out of its slide line as the show does, fits its picture with the show's
// arithmetic and measures its caption with the show's caption label, and says where the
// show would fail or show something other than was meant. It finds; the caller decides
// how to tell it.
namespace checker {

enum class Severity { Error, Warning };

struct Finding {
  QString file;    // as the publisher names it: "morvix.dmo", "daten/bild.jpg", or a folder
  int line = 0;    // 1-based line in the script; 0 where none applies
  int record = 0;  // 1-based record; 0 where none applies
  int field = 0;   // 1 to 10; 0 where none applies
  Severity severity = Severity::Error;
  QString text;   // German, one line
  int alike = 0;  // further findings of the same kind on later slides that this one sums up
};

struct Report {
  std::vector<Finding> findings;
  int slides = 0;
  // The slides (1-based, ascending) that carry an error: the show would stop at them or show
  // something other than was meant. A driver that must not stop leaves them out.
  std::vector<int> failing;
  // Whether the script was read to its end: without it the show stops while loading, and
  // nothing of the folder can be played.
  bool scriptWhole = false;
  long long minutes = 0;  // the running time as the running-time notice estimates it
  int Count(Severity severity) const;
  // Whether anything of the folder can be played: a whole script with a slide left over once
  // the failing ones are left out.
  bool Playable() const;
};

// How far a check goes: everything, or what decides whether the show can play each slide.
// The errors alone need no window system objects, so they can be found on any thread; the
// warnings of fitting and captions measure with the show's own controls.
enum class Scope { All, Errors };

// The pictures a check found usable, for the next check of the same folder (the preview
// checks at every save): a picture whose file is still the one examined, by its identity,
// is not decoded again. Each check keeps the pictures it used, and no others.
struct PictureMemo {
  struct Usable {
    platform::Picture header;         // its file closed
    platform::FileIdentity identity;  // of the file examined
  };
  std::map<QString, Usable> usable;  // by path
};

// Takes into the memo a picture that the show has decoded whole from its file, at whatever
// size: a check decodes every pixel of a picture in the same way, so the next check takes it
// as examined while the file stays the one it was decoded from. A null picture, or one whose
// file has changed since, leaves the memo as it is.
void RememberDecoded(PictureMemo* memo, const platform::Picture& decoded);

// Checks the demo folder `folder` (the folder that holds the script, the documents and
// "daten"). Needs a running application for the caption's fonts, but no display; with
// Scope::Errors, neither, and it may run on a thread of its own. With `memo`, pictures
// found usable by the check before are taken from it where their files are unchanged.
Report CheckFolder(const QString& folder, Scope scope = Scope::All, PictureMemo* memo = nullptr);

}  // namespace checker
