#include <QDir>

#include "app/morvix_demo.h"
#include "platform/accessibility.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "platform/twips.h"
#include "show/demo_folder.h"
#include "show/fitting.h"
#include "show/slide_line.h"

using platform::RuntimeFailure;

namespace {

QString SlidePlace(int n) {
  return QStringLiteral("Das Bild der Folie %1 kann nicht geladen werden.\n").arg(n);
}

// The picture of slide n, named by the script relative to the data folder: one held from
// before, or read afresh. Without one, a null picture and the message that says why.
platform::Picture FindSlidePicture(SlidePictures& held, const QString& datenpfad,
                                   const QString& name, int n, QString* failure) {
  const QString place = SlidePlace(n);
  if (const QString control = platform::ControlCharacterIn(name); !control.isEmpty()) {
    // No file can be named so; the part of the name before a NUL must not be taken for it.
    *failure = place + QStringLiteral(
                           "Die Bilddatei \"%1\" hat im Namen das Steuerzeichen %2, "
                           "das kein Dateiname enthalten kann.")
                           .arg(platform::Escaped(datenpfad + name), control);
    return {};
  }
  if (name.isEmpty()) {
    // The data folder itself would be taken for the picture: said as what it is.
    *failure = place + QStringLiteral(
                           "Die Folie nennt kein Bild: Feld 1 ihres Datensatzes ist "
                           "leer (Datenordner \"%1\").")
                           .arg(platform::Escaped(datenpfad));
    return {};
  }
  const QString path = demo::PicturePath(datenpfad, name);
  if (!platform::IsInsideFolder(datenpfad, path)) {
    const QString target = platform::LinkTargetOutside(datenpfad, path);
    *failure = place + (target.isEmpty()
                            ? QStringLiteral("Die Datei \"%1\" liegt nicht im Datenordner \"%2\".")
                                  .arg(platform::Escaped(path), platform::Escaped(datenpfad))
                            : QStringLiteral("Die Datei \"%1\" ist ein Verweis auf \"%2\", und "
                                             "das liegt außerhalb des Datenordners \"%3\".")
                                  .arg(platform::Escaped(path), platform::Escaped(target),
                                       platform::Escaped(datenpfad)));
    return {};
  }
  platform::Picture picture = held.Find(path);
  if (picture.isNull()) {
    QString error;
    picture = platform::Picture::Load(path, &error);
    if (picture.isNull()) {
      *failure = place + error;
      return {};
    }
    held.Keep(path, picture);
  }
  // Pixels that turn out not to decode when the slide is drawn fail with the same words.
  picture.setPlace(place);
  return picture;
}

}  // namespace

QString demo::PicturePath(const QString& datenpfad, const QString& name) {
  QString nativeName = name;
  nativeName.replace(u'\\', platform::Separator());
  // No file can have a name with a control character: the file system is not asked (Qt
  // would warn about a NUL on standard error), and the picture's load says what is wrong.
  if (!platform::ControlCharacterIn(name).isEmpty()) return datenpfad + nativeName;
  return platform::ResolveInFolder(datenpfad, nativeName);
}

// Shows the slide at 1-based position n. One past the last slide changes nothing; two or
// more past it end the show.
void morvix_demo::demoshow(int n) {
  const int k = n - 1;
  const int c = List2->ListCount();
  if (k == c) return;
  if (k > c) {
    Timer1->setEnabled(false);
    if (onShowEnd) {
      onShowEnd();
      return;
    }
    KeepScreenAwake();
    vis_1(1);
    Picture1->setVisible(false);
    return;
  }

  const slide::Slide slide = slide::ParseLine(List2->List(k));
  // One picture serves the measuring box and the slide image: it is decoded only once.
  QString failure;
  const platform::Picture picture =
      FindSlidePicture(slidePictures_, datenpfad, slide.picture, n, &failure);
  if (picture.isNull()) throw RuntimeFailure(failure);
  // The picture is decoded whole, at the size it will be drawn at, before anything of its
  // slide changes: a picture that does not decode fails here, not as a grey box behind
  // a caption that is already shown. A decode begun ahead is waited for; its cost is
  // bounded by the decoder.
  if (QString why; !picture.Decode(DrawnSize(picture), &why)) {
    throw RuntimeFailure(
        SlidePlace(n) +
        QStringLiteral("Die Bilddatei \"%1\" %2.").arg(platform::Escaped(picture.path()), why));
  }
  Picture6->setPicture(picture);
  Image6->setPicture(picture);
  zentrieren();

  Label1->setFontSize(slide.fontSize);
  Label1->setFontBold(slide.bold);
  Label1->setCaption(slide.caption);
  Label1->Refresh();

  // A screen reader names the slide by its caption, read as one line, and speaks a caption
  // that replaces one on the screen.
  Image6->setAccessibleName(Label1->text().replace(u'\n', u' '));
  platform::accessibility::AnnounceNewText(Label1);

  // The direction of travel: a slide before the one shown last is a step back, and the next
  // step is taken to go the same way. Showing the same slide again keeps the direction.
  if (n < shownSlide_) travel_ = -1;
  if (n > shownSlide_) travel_ = 1;
  shownSlide_ = n;
  HoldAround(n);
  // At either end of the show the only step left goes the other way.
  const int ahead = n + travel_;
  DecodeAhead(ahead >= 1 && ahead <= List2->ListCount() ? ahead : n - travel_);
  // The menu's pictures, given back while the show plays, are decoded again before the show
  // ends on its own.
  if (n == List2->ListCount()) PrefetchHiddenPictures();
}

platform::Picture morvix_demo::DecodeSlide(int n) {
  const int k = n - 1;
  if (k < 0 || k >= List2->ListCount()) return {};
  // The picture's name stands before the caption: the line is not made whole for it.
  const slide::Slide slide = slide::ParseLine(List2->List(k, slide::kColumnsBeforeCaption));
  QString failure;
  const platform::Picture picture =
      FindSlidePicture(slidePictures_, datenpfad, slide.picture, n, &failure);
  if (picture.isNull()) return {};
  // A picture fitted to less than a pixel is not decoded to be shown: it is not given as
  // decoded either.
  const QSize drawn = DrawnSize(picture);
  if (QString why; drawn.isEmpty() || !picture.Decode(drawn, &why)) return {};
  return picture;
}

// Keeps the pictures of the slides around slide n, the one before it, its own and the one
// after it, and gives back the others: whichever way the show steps next, its picture is
// held.
void morvix_demo::HoldAround(int n) {
  QStringList around;
  for (int p = n - 1; p <= n + 1; ++p) {
    const int k = p - 1;
    if (k < 0 || k >= List2->ListCount()) continue;
    // The picture's name stands before the caption: the line is not made whole for it.
    around << demo::PicturePath(
        datenpfad, slide::ParseLine(List2->List(k, slide::kColumnsBeforeCaption)).picture);
  }
  slidePictures_.KeepOnly(around);
}

// Starts decoding the picture of slide n, in the background, at the size it will be drawn
// at, and draws its caption, so that showing it is a matter of drawing. A picture that
// cannot be read is left to fail when its slide is shown.
void morvix_demo::DecodeAhead(int n) {
  const int k = n - 1;
  if (k < 0 || k >= List2->ListCount()) return;
  const slide::Slide slide = slide::ParseLine(List2->List(k));
  QString failure;
  const platform::Picture picture =
      FindSlidePicture(slidePictures_, datenpfad, slide.picture, n, &failure);
  if (!picture.isNull()) picture.Prefetch(DrawnSize(picture));
  // Its caption is drawn ahead too.
  Label1->PrepareCaption(slide.caption, slide.fontSize, slide.bold);
}

// The device pixels the slide image will draw `picture` at, once zentrieren has fitted it
// in the measuring box: made smaller where it must be, stretched to its box where
// stretching is on (it only ever goes on), else at its own size.
QSize morvix_demo::DrawnSize(const platform::Picture& picture) const {
  const QSize measured = Picture6->MeasuredSize(picture);
  const fitting::Placement place =
      fitting::Place(static_cast<float>(platform::ToTwips(measured.height())),
                     static_cast<float>(platform::ToTwips(measured.width())), hoehe, breite, rand);
  const QSize box(platform::ToPixels(place.width), platform::ToPixels(place.height));
  return Image6->DeviceSizeFor(picture, Image6->Stretch() || place.scaled, box);
}

// Fits the picture that the measuring box holds into the show area, keeping its
// proportions and never enlarging it, and centres it.
void morvix_demo::zentrieren() {
  const fitting::Placement place =
      fitting::Place(static_cast<float>(Picture6->Height()), static_cast<float>(Picture6->Width()),
                     hoehe, breite, rand);
  // Stretching is only ever switched on here; the start of a show switches it off.
  if (place.scaled) Image6->setStretch(true);
  Image6->setHeight(place.height);
  Image6->setWidth(place.width);
  Image6->setLeft(place.left);
  Image6->setTop(place.top);
}
