#include "info/subs.h"

#include <algorithm>
#include <cmath>

#include "app/design_helpers.h"
#include "assets/builtin.h"
#include "assets/publisher.h"
#include "platform/accessibility.h"

using namespace platform;
using design::Place;
using design::Text;

double CentredOffset(double available, double used) {
  return std::floor((available - used) / 2.0 / 10.0) * 10.0;
}

double PlaceInArea(double start, double available, double used) {
  return start + std::max(0.0, CentredOffset(available, used));
}

namespace {

// Five spaces, the title, 179 spaces, the publisher's name and 24 spaces.
QString WindowCaption() {
  return QString(5, u' ') + QStringLiteral("MORVIX - DEMO") + QString(179, u' ') +
         QString::fromUtf16(publisher::kCompany) + QString(24, u' ');
}

}  // namespace

subs::subs() : Form(15240, 10935) {
  Design();
  ApplyTabOrder();
}

void subs::Design() {
  setCaption(WindowCaption());
  setAccessibleName(accessibility::WindowName(Caption()));
  setWindowIcon(builtin::ProgramIcon());
  setBackColor(design::kDarkBlue);

  const QString sansSerif = QStringLiteral("MS Sans Serif");
  const QString arial = QStringLiteral("Arial");
  auto contact = [&](std::int16_t index, double left, double top, const char16_t* text, bool bold,
                     int tabIndex) {
    Label2.Add(index,
               Text(Place<Label>(this, left, top, 3195, 285, true, tabIndex),
                    QString::fromUtf16(text), sansSerif, 9.75f, bold, design::kDarkBlue, false));
  };

  // ---- The client area, front to back ----
  Picture1 = Place<PictureBox>(this, 9360, 1080, 4760, 1160, true, 0);
  Picture1->setBackColor(Qt::white);
  Picture1->setPicture(builtin::Picture("info_logo.jpg"));
  Picture1->setAccessibleName(design::kProductLogo);
  contact(0, 1580, 2760, publisher::kEmail, false, 10);
  Label4.Add(1, Text(Place<Label>(this, 11490, 3840, 3000, 315, true, 9),
                     QStringLiteral("Infos und Preise zur Software "), arial, 9.75f, false,
                     Qt::black, true));
  Label4.Add(0, Text(Place<Label>(this, 11490, 4170, 3000, 315, true, 8),
                     QStringLiteral("auf unserer Homepage"), arial, 9.75f, false, Qt::black, true));
  contact(1, 1575, 1530, publisher::kCompanyCaps, true, 7);
  Label3.Add(0, Text(Place<Label>(this, 10815, 9720, 3195, 345, true, 6),
                     QString::fromUtf16(publisher::kWeb), arial, 9.75f, true, Qt::white, true));
  Label3.Add(1, Text(Place<Label>(this, 10815, 10020, 3195, 345, true, 5),
                     QString::fromUtf16(publisher::kWeb2), arial, 9.75f, true, Qt::white, true));
  Label6 = Text(Place<Label>(this, 990, 9870, 1725, 375, true, 4), QStringLiteral("<< zurück"),
                arial, 14.25f, true, Qt::black, true);
  Label6->setMousePointer(builtin::HandCursor());
  Label6->onClick = [this] { Label6_Click(); };
  // The window's one way back, for the keyboard too: it takes the focus, and Escape
  // anywhere in the window acts as its click.
  Label6->setTakesFocus(true);
  Label6->AddKey(Qt::Key_Escape);
  contact(4, 1575, 2460, publisher::kPhone, false, 3);
  contact(3, 1575, 2145, publisher::kTown, false, 2);
  contact(2, 1575, 1845, publisher::kStreet, false, 1);
  Image1 = Place<Image>(this, 0, -60, 15360, 11100);
  Image1->setStretch(true);
  Image1->setPicture(builtin::Picture("menu_panel.jpg"));
}

void subs::Label6_Click() { Unload(); }

void subs::checkpix(double& fx, double& fy) {
  setVisible(false);
  // The size of a maximized window is read from the screen, so the window need not
  // reach it: it goes through showing and maximizing without being mapped, which
  // spares start-up the round trips to the window system and the user a flashing window.
  setAttribute(Qt::WA_DontShowOnScreen);
  show();
  setWindowStateTo(State::Maximized);
  const QRectF maximized = MaximizedGeometry();
  fx = PlaceInArea(maximized.left(), maximized.width(), fx);
  fy = PlaceInArea(maximized.top(), maximized.height(), fy);
  setWindowStateTo(State::Normal);
  Unload();
}
