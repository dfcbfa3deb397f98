#include "platform/accessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include "show/slide_line.h"
#include "tests/fixture.h"

namespace {

struct Caption {
  const char16_t* caption;
  const char16_t* name;
};

class WindowNameTest : public ::testing::TestWithParam<Caption> {};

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

QAccessible::Role RoleOf(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget)->role();
}

QString NameOf(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

class AccessibilityTest : public ::testing::Test {
 protected:
  DemoFolder folder;
  std::unique_ptr<morvix_demo> w = StartedWindow();
};

TEST_F(AccessibilityTest, PicturesAreImagesExactlyWhenTheyHaveAName) {
  int named = 0;
  for (QWidget* picture : w->findChildren<QWidget*>()) {
    // The controls are not QObject classes of their own: findChildren cannot tell them.
    if (!dynamic_cast<platform::Image*>(picture) && !dynamic_cast<platform::PictureBox*>(picture)) {
      continue;
    }
    const bool hasName = !picture->accessibleName().isEmpty();
    named += hasName;
    EXPECT_EQ(RoleOf(picture), hasName ? QAccessible::Graphic : QAccessible::Client)
        << picture->accessibleName().toStdString();
  }
  EXPECT_EQ(named, 5)
      << "the publisher's logo and address strip, the contact card, two product logos";
}

// The slide picture's accessible object is made before it gets its name with the first slide.
TEST_F(AccessibilityTest, SlidePictureBecomesAnImageNamedByItsCaption) {
  EXPECT_EQ(RoleOf(w->Image6), QAccessible::Client);
  WriteDemo(folder, 2);
  w->Command1_Click(0);
  w->Command2_Click(1);
  EXPECT_EQ(RoleOf(w->Image6), QAccessible::Graphic);
  EXPECT_EQ(NameOf(w->Image6), QStringLiteral("Folie 1"));
  w->Command5_Click(3);
  EXPECT_EQ(NameOf(w->Image6), QStringLiteral("Folie 2"));
}

struct Break {
  const char* name;
  QByteArrayView caption;
  const char16_t* spoken;
};

void PrintTo(const Break& value, std::ostream* out) { *out << value.name; }

class CaptionBreakTest : public AccessibilityTest, public ::testing::WithParamInterface<Break> {};

TEST_P(CaptionBreakTest, SlideNameHasSpacesForLineBreaks) {
  folder.WritePicture("p.jpg", 40, 30);
  const slide::Record record{"p.jpg", "0", "0", "12", "", "", "", "", "", GetParam().caption};
  w->List2->AddItem(slide::BuildLine(1, record));
  w->demoshow(1);
  EXPECT_EQ(NameOf(w->Image6), QString::fromUtf16(GetParam().spoken));
}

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
  EXPECT_EQ(NameOf(w->Label11), w->Label11->text());
  EXPECT_TRUE(NameOf(w->Label11).contains(QStringLiteral("Minuten")));
  w->Command2_Click(1);
  EXPECT_EQ(RoleOf(w->Label1), QAccessible::Notification);
  EXPECT_EQ(NameOf(w->Label1), QStringLiteral("Folie 1"));
}

// Qt makes a label's accessible object as soon as its text is set, before the label can be
// made a notification.
TEST(Notification, ReplacesAnAccessibleObjectMadeBefore) {
  QWidget window;
  platform::Label label(&window);
  label.setCaption(QStringLiteral("Hinweis"));
  ASSERT_EQ(RoleOf(&label), QAccessible::StaticText);
  platform::accessibility::MakeNotification(&label);
  EXPECT_EQ(RoleOf(&label), QAccessible::Notification);
  EXPECT_EQ(NameOf(&label), QStringLiteral("Hinweis"));
}

}  // namespace
