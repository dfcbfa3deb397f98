/*
 * Checks what a screen reader is told about the demo windows: window names without their layout
 * padding, which pictures and labels count as images or notifications, and the roles of windows,
 * frames and buttons. Most tests use a fixture that writes a demo folder and starts the main
 * window, then drive the window through its click handlers (Command1_Click, Command2_Click,
 * Command5_Click) before asking Qt's accessibility layer for roles, names and states. The info
 * window is a single instance from subs::Get(), so tests that touch it close it again through its
 * back label.
 */
#include "platform/accessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTimer>
#include <QWindow>

#include "info/subs.h"
#include "platform/controls.h"
#include "show/slide_line.h"
#include "tests/fixture.h"

namespace {

// A raw window caption and the accessible name expected from it.
struct Caption {
  const char16_t* caption;
  const char16_t* name;
};

class WindowNameTest : public ::testing::TestWithParam<Caption> {};

// Per the cases below, padding at either end goes, and so does text after a wide run of spaces,
// while single spaces inside the title stay; an all-space or empty caption gives an empty name.
TEST_P(WindowNameTest, LeavesOutThePadding) {
  EXPECT_EQ(platform::accessibility::WindowName(QString::fromUtf16(GetParam().caption)),
            QString::fromUtf16(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Captions, WindowNameTest,
    ::testing::Values(
        Caption{u"   Morvix - Demo                    www.vokt-lab.test", u"Morvix - Demo"},
        Caption{u"     MORVIX - DEMO          Vokt Softlabor        ", u"MORVIX - DEMO"},
        Caption{u"Morvix - Demo", u"Morvix - Demo"},    // nothing to leave out
        Caption{u"Morvix - Demo  ", u"Morvix - Demo"},  // padding at the end only
        Caption{u"        ", u""}, Caption{u"", u""}));

// Dereferences the interface without a check, so the widget must be one Qt can give an accessible
// interface for.
QAccessible::Role RoleOf(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget)->role();
}

QString NameOf(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

class AccessibilityTest : public ::testing::Test {
 protected:
  // Declared before w, so the folder is built before StartedWindow() runs and destroyed only after
  // the window.
  DemoFolder folder;
  std::unique_ptr<morvix_demo> w = StartedWindow();
};

TEST_F(AccessibilityTest, PicturesAreImagesExactlyWhenTheyHaveAName) {
  // Counts the named pictures so that a run that finds none cannot pass the role checks vacuously.
  int named = 0;
  for (QWidget* picture : w->findChildren<QWidget*>()) {
    // The controls are not QObject classes of their own: findChildren cannot tell them.
    if (!dynamic_cast<platform::Image*>(picture) && !dynamic_cast<platform::PictureBox*>(picture)) {
      continue;
    }
    const bool hasName = !picture->accessibleName().isEmpty();
    // The bool adds 0 or 1.
    named += hasName;
    EXPECT_EQ(RoleOf(picture), hasName ? QAccessible::Graphic : QAccessible::Client)
        << picture->accessibleName().toStdString();
  }
  EXPECT_EQ(named, 5)
      << "the publisher's logo and address strip, the contact card, two product logos";
}

// The slide picture's accessible object is made before it gets its name with the first slide.
TEST_F(AccessibilityTest, SlidePictureBecomesAnImageNamedByItsCaption) {
  // No slide has been shown yet, so the slide picture has no name and is still a plain client
  // area.
  EXPECT_EQ(RoleOf(w->Image6), QAccessible::Client);
  WriteDemo(folder, 2);
  w->Command1_Click(0);
  w->Command2_Click(1);
  EXPECT_EQ(RoleOf(w->Image6), QAccessible::Graphic);
  EXPECT_EQ(NameOf(w->Image6), QStringLiteral("Folie 1"));
  // The name follows the slide shown: after Command5_Click(3) it is the second slide's caption.
  w->Command5_Click(3);
  EXPECT_EQ(NameOf(w->Image6), QStringLiteral("Folie 2"));
}

// A caption's raw bytes with its line breaks, the name expected for it, and a label used in the
// test's name.
struct Break {
  const char* name;
  QByteArrayView caption;
  const char16_t* spoken;
};

// gtest prints a parameter through PrintTo, so a failure shows the case's label rather than its
// bytes.
void PrintTo(const Break& value, std::ostream* out) { *out << value.name; }

// Joins the fixture to the parameters, so each caption gets a fresh folder and window.
class CaptionBreakTest : public AccessibilityTest, public ::testing::WithParamInterface<Break> {};

TEST_P(CaptionBreakTest, SlideNameHasSpacesForLineBreaks) {
  folder.WritePicture("p.jpg", 40, 30);
  // The caption is the tenth and last field; the picture name matches the file written just above.
  const slide::Record record{"p.jpg", "0", "0", "12", "", "", "", "", "", GetParam().caption};
  w->List2->AddItem(slide::BuildLine(1, record));
  // Shows slide 1 straight from List2, without the start buttons.
  w->demoshow(1);
  EXPECT_EQ(NameOf(w->Image6), QString::fromUtf16(GetParam().spoken));
}

// Each break, whatever its order of CR and LF, becomes one space; two breaks become two spaces and
// are not merged.
INSTANTIATE_TEST_SUITE_P(Captions, CaptionBreakTest,
                         ::testing::Values(Break{"CrLf", "oben\r\nunten", u"oben unten"},
                                           Break{"LfCr", "oben\n\runten", u"oben unten"},
                                           Break{"Lf", "oben\nunten", u"oben unten"},
                                           Break{"Cr", "oben\runten", u"oben unten"},
                                           Break{"TwoBreaks", "oben\r\n\r\nunten", u"oben  unten"},
                                           Break{"None", "oben unten", u"oben unten"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccessibilityTest, NoticeAndCaptionAreNotificationsNamedByTheirText) {
  WriteDemo(folder, 4);
  w->Command1_Click(0);
  EXPECT_EQ(RoleOf(w->Label11), QAccessible::Notification);
  // Read as one line: the spaces that lay the text out and its line breaks go.
  EXPECT_EQ(NameOf(w->Label11), w->Label11->text().simplified());
  // The notice text does start with padding, so the simplified() comparison above has something to
  // remove.
  EXPECT_TRUE(w->Label11->text().startsWith(u' '));
  EXPECT_TRUE(NameOf(w->Label11).contains(QStringLiteral("Minuten")));
  w->Command2_Click(1);
  EXPECT_EQ(RoleOf(w->Label1), QAccessible::Notification);
  EXPECT_EQ(NameOf(w->Label1), QStringLiteral("Folie 1"));
}

// Qt makes a label's accessible object as soon as its text is set, before the label can be
// made a notification.
TEST(Notification, ReplacesAnAccessibleObjectMadeBefore) {
  // A bare label on its own window; no fixture is needed.
  QWidget window;
  platform::Label label(&window);
  label.setCaption(QStringLiteral("Hinweis"));
  // Before MakeNotification the label already has an accessible object as plain static text.
  ASSERT_EQ(RoleOf(&label), QAccessible::StaticText);
  platform::accessibility::MakeNotification(&label);
  EXPECT_EQ(RoleOf(&label), QAccessible::Notification);
  EXPECT_EQ(NameOf(&label), QStringLiteral("Hinweis"));
}

// What each kind of window and container is to a screen reader.
TEST_F(AccessibilityTest, WindowsAreFramesOrDialogsAndBarsAreNamedPanels) {
  EXPECT_EQ(RoleOf(w.get()), QAccessible::Window);
  EXPECT_EQ(NameOf(w.get()), QStringLiteral("Morvix - Demo"));
  EXPECT_EQ(RoleOf(w->Frame2), QAccessible::Grouping);
  EXPECT_EQ(NameOf(w->Frame2), QStringLiteral("Steuerung"));
  EXPECT_EQ(RoleOf(w->Frame3), QAccessible::Grouping);
  EXPECT_EQ(NameOf(w->Frame3), QStringLiteral("Bildunterschrift"));

  subs& info = subs::Get();
  // The info window has not been shown over the main window here, so it is still a plain window.
  EXPECT_EQ(RoleOf(&info), QAccessible::Window) << "no dialog until it is shown over its owner";
  EXPECT_EQ(RoleOf(info.Label6), QAccessible::Button);
  EXPECT_EQ(NameOf(info.Label6), QStringLiteral("<< zurück"));
  // Its press is the back label's click.
  QAccessibleInterface* back = QAccessible::queryAccessibleInterface(info.Label6);
  ASSERT_TRUE(back->actionInterface());
  EXPECT_TRUE(
      back->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  // Pressing through the accessibility action must run the back label's click, which unloads the
  // info window.
  back->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_FALSE(subs::Loaded());
}

// The spaces that place a label's text on the screen are no part of what it says.
TEST_F(AccessibilityTest, LabelNamesCarryNoLayoutPadding) {
  subs& info = subs::Get();
  // Counts labels whose text carries padding, so the name checks are known to have met at least
  // one.
  int padded = 0;
  for (QWidget* window : {static_cast<QWidget*>(w.get()), static_cast<QWidget*>(&info)}) {
    for (auto* label : window->findChildren<platform::Label*>()) {
      if (label->text() != label->text().simplified()) ++padded;
      const QString name = NameOf(label);
      EXPECT_EQ(name, name.simplified()) << label->text().toStdString();
    }
  }
  EXPECT_GT(padded, 0) << "no padded label left to try this on";
  // Closes the info window opened by subs::Get(), as the press in the test above does.
  info.Label6_Click();
}

TEST_F(AccessibilityTest, InfoWindowShownOverTheMainWindowIsADialog) {
  w->show();
  subs& info = subs::Get();
  // The zero-timer lambda runs from the event loop while Command1_Click(7) has the info window up;
  // its Label6_Click closes that window.
  QTimer::singleShot(0, [this, &info] {
    EXPECT_EQ(RoleOf(&info), QAccessible::Dialog);
    EXPECT_EQ(info.windowHandle()->transientParent(), w->windowHandle());
    info.Label6_Click();
  });
  w->Command1_Click(7);
}

// The notice stays visible when the show starts, covered by the show area.
TEST_F(AccessibilityTest, NoticeCoveredByTheShowIsNotOnTheScreen) {
  WriteDemo(folder, 2);
  w->show();
  w->Command1_Click(0);
  // Before the show starts, the notice is both shown and reported as on screen.
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(w->Label11)->state().invisible);
  w->Command2_Click(1);
  ASSERT_TRUE(w->Label11->isVisible());
  // The widget stays visible, but the show area covers it, so its accessible state must say
  // invisible.
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(w->Label11)->state().invisible);
  // Command5_Click(6) ends with the notice hidden.
  w->Command5_Click(6);
  EXPECT_FALSE(w->Label11->isVisible());
}

// A button that stands for a state says its new caption, wherever the focus is.
TEST_F(AccessibilityTest, PlayStateChangeIsAnnounced) {
  WriteDemo(folder, 2);
  w->show();
  w->Command1_Click(0);
  w->Command2_Click(1);
  // Pauses the show; the button's caption turns to "weiter".
  w->Command5_Click(1);
  ASSERT_EQ(w->Command5[1]->Caption(), QStringLiteral("weiter"));
  // Gathers the names of the main window's direct children that are visible notifications, leaving
  // out the notice, so the play button's announcement is all that should be left.
  const auto notifications = [this] {
    QStringList said;
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(child);
      if (a && a->role() == QAccessible::Notification && child != w->Label11 &&
          !a->state().invisible) {
        said << a->text(QAccessible::Name);
      }
    }
    return said;
  };
  EXPECT_EQ(notifications(), QStringList{QStringLiteral("weiter")});
  w->Command5_Click(1);
  // Clicking again resumes, and the announcement follows the caption back to "STOP".
  EXPECT_EQ(notifications(), QStringList{QStringLiteral("STOP")});
}

}  // namespace
