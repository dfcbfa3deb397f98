#include <QDir>

#include "app/morvix_demo.h"
#include "platform/accessibility.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "show/demo_folder.h"
#include "show/fitting.h"
#include "show/slide_line.h"

using platform::RuntimeFailure;

namespace {

// The picture of slide n, named by the script relative to the data folder.
platform::Picture LoadSlidePicture(const QString& datenpfad, const QString& name, int n) {
  const QString path = demo::PicturePath(datenpfad, name);
  const QString place = QStringLiteral("Das Bild der Folie %1 kann nicht geladen werden.\n").arg(n);
  if (!platform::IsInsideFolder(datenpfad, path)) {
    throw RuntimeFailure(
        place +
        QStringLiteral("Die Datei \"%1\" liegt nicht im Datenordner \"%2\".").arg(path, datenpfad));
  }
  QString error;
  platform::Picture picture = platform::Picture::Load(path, &error);
  if (picture.isNull()) throw RuntimeFailure(place + error);
  // Pixels that turn out not to decode when the slide is drawn fail with the same words.
  picture.setPlace(place);
  return picture;
}

}  // namespace

QString demo::PicturePath(const QString& datenpfad, const QString& name) {
  QString nativeName = name;
  nativeName.replace(u'\\', platform::Separator());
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
    vis_1(1);
    Picture1->setVisible(false);
    return;
  }

  const slide::Slide slide = slide::ParseLine(List2->List(k));
  // One picture serves the measuring box and the slide image: it is decoded only once.
  const platform::Picture picture = LoadSlidePicture(datenpfad, slide.picture, n);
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
