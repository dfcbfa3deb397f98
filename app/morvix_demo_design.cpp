/*
 * Builds the main window's controls from its design tables, with measures in twips. The
 * constructor runs Design, then sets the tab order and prefetches pictures. Design creates each
 * client-area control through Place from front to back, so every control made later stands behind
 * the ones made before it. It fills the button arrays Command1, Command2, Command3 and Command5 by
 * index and wires each button to its click handler with that index. CaptionLabel is static and
 * takes its bar as a parameter, so the same caption label can be made in any bar.
 */
#include "app/design_helpers.h"
#include "app/morvix_demo.h"
#include "assets/builtin.h"
#include "assets/publisher.h"
#include "platform/accessibility.h"

using namespace platform;
using design::Place;
using design::Text;

namespace {

const QString kSansSerif = QStringLiteral("MS Sans Serif");
const QString kArial = QStringLiteral("Arial");

// The caption: three spaces, the title, 160 spaces and the publisher's web address.
QString WindowCaption() {
  return QString(3, u' ') + QStringLiteral("Morvix - Demo") + QString(160, u' ') +
         QString::fromUtf16(publisher::kWeb);
}

// What the contact card shows, for a screen reader.
QString ContactDetails() {
  return QStringList{QString::fromUtf16(publisher::kCompany),
                     QString::fromUtf16(publisher::kStreet),
                     QString::fromUtf16(publisher::kTown),
                     QString::fromUtf16(publisher::kPhone),
                     QString::fromUtf16(publisher::kFax),
                     QStringLiteral("E-Mail: ") + QString::fromUtf16(publisher::kEmail)}
      .join(QStringLiteral(", "));
}

}  // namespace

// ApplyTabOrder and PrefetchPictures come after Design because they work on the controls and tab
// indices that Design has just placed.
morvix_demo::morvix_demo() : Form(kClientWidth, kClientHeight) {
  Design();
  ApplyTabOrder();
  PrefetchPictures();
}

platform::Label* morvix_demo::CaptionLabel(QWidget* bar) {
  // The label starts hidden at tab index 21 with the placeholder caption "Label1".
  Label* label = Text(Place<Label>(bar, 8340, -10, 7005, 1260, false, 21), QStringLiteral("Label1"),
                      kArial, 9.75f, false, Qt::black, false);
  label->setBackColor(QColor(0xFF, 0xC0, 0x80));
  // Without setOpaque the orange back colour would not show, as with Label11 below, whose
  // background stays transparent.
  label->setOpaque(true);
  return label;
}

void morvix_demo::Design() {
  setCaption(WindowCaption());
  // Must follow setCaption, because the accessible name is derived from the caption just set.
  setAccessibleName(accessibility::WindowName(Caption()));
  setWindowIcon(builtin::ProgramIcon());
  setBackColor(design::kNavy);
  setPicture(builtin::Picture("demo_backdrop.jpg"));

  // Loaded once and shared: the texture by every textured button and the player bar background,
  // and the product logo by Image4 and Image7.
  const Picture texture = builtin::Picture("button_texture.jpg");
  const Picture productLogo = builtin::Picture("product_logo.jpg");
  const QCursor hand = builtin::HandCursor();

  auto textured = [&](CommandButton* button, const QString& caption) {
    button->setCaption(caption);
    button->setPicture(texture);
    return button;
  };
  const QString demoCaption = QStringLiteral("Demo - MORVIX");
  // The index is captured by value because the click closure outlives this call. Registering the
  // button in Command1 under that index is what lets vis_1 address buttons 0 to 8.
  auto menuButton = [&](std::int16_t index, CommandButton* button, const QString& caption) {
    textured(button, caption)->setMousePointer(hand);
    Command1.Add(index, button);
    button->onClick = [this, index] { Command1_Click(index); };
  };
  auto pdfButton = [&](std::int16_t index, CommandButton* button, const QString& caption) {
    button->setCaption(caption);
    button->setBackColor(QColor(0xC0, 0xFF, 0xC0));
    Command3.Add(index, button);
    button->onClick = [this, index] { Command3_Click(index); };
  };
  auto noticeButton = [&](std::int16_t index, CommandButton* button, const QString& caption) {
    textured(button, caption);
    Command2.Add(index, button);
    button->onClick = [this, index] { Command2_Click(index); };
  };

  // ---- The client area, front to back ----
  QWidget* const client = Client();
  // Created first, so the two document buttons stand in front of everything created later in the
  // client area.
  pdfButton(2, Place<CommandButton>(client, 7900, 7230, 1815, 285, true, 31),
            QStringLiteral("pdf-info   Ing - Büro"));
  pdfButton(1, Place<CommandButton>(client, 5900, 7230, 1815, 285, true, 30),
            QStringLiteral("pdf-info  Morvix"));

  Picture1 = Place<PictureBox>(client, 60, 8460, 705, 405, true, 29);
  Picture1->setBackColor(design::kNavy);
  Picture1->setPicture(builtin::Picture("demo_backdrop.jpg"));
  // These design measures for the show area and its slide image are replaced in Form_Load by the
  // show area's measures.
  Image6 = Place<Image>(Picture1, 30, 60, 645, 270);

  // Frame4 is placed hidden, so its buttons 1 to 6 stay off the screen even while vis_1 makes all
  // of Command1 visible. They exist so that every index from 0 to 8 is filled.
  Frame4 = Place<Frame>(client, 6330, 10170, 915, 705, false, 22);
  Frame4->setCaption(QStringLiteral("Frame4"));
  Frame4->setBorder(true);
  menuButton(1, Place<CommandButton>(Frame4, 90, 270, 285, 135, true, 23), demoCaption);
  menuButton(2, Place<CommandButton>(Frame4, 90, 420, 285, 135, true, 24), demoCaption);
  menuButton(3, Place<CommandButton>(Frame4, 60, 570, 285, 135, true, 25), demoCaption);
  menuButton(4, Place<CommandButton>(Frame4, 90, 750, 285, 135, true, 26), demoCaption);
  menuButton(5, Place<CommandButton>(Frame4, 420, 540, 285, 135, true, 27), demoCaption);
  menuButton(6, Place<CommandButton>(Frame4, 4, 2000, 900, 195, true, 28), demoCaption);

  // Form_Load later widens this caption bar to 15360 by 1260 and moves it to top 9500.
  Frame3 = Place<Frame>(client, 8340, 10400, 7000, 300, false, 20);
  Frame3->setAccessibleName(QStringLiteral("Bildunterschrift"));
  Image4 = Place<Image>(Frame3, 200, 160, 1005, 405, false);
  Image4->setStretch(true);
  Image4->setPicture(productLogo);
  Image4->setAccessibleName(design::kProductLogo);
  // Made by the same function that lays out captions elsewhere, so the caption the show draws and
  // one laid out by CaptionLabel in another bar come out alike.
  Label1 = CaptionLabel(Frame3);
  accessibility::MakeNotification(Label1);
  // Created after the logo and the caption, so this background lies behind both of them in the
  // bar.
  Image5 = Place<Image>(Frame3, -40, -40, 15400, 1300);
  Image5->setStretch(true);
  Image5->setPicture(builtin::Picture("bar_panel.jpg"));

  Picture6 = Place<PictureBox>(client, 30, 8100, 645, 330, false, 19);
  Picture6->setBackColor(design::kNavy);
  Picture6->setBorder(true);
  Picture6->setAutoSize(true);
  NeverShown(Picture6);  // it only measures the slide

  noticeButton(1, Place<CommandButton>(client, 8670, 6260, 2130, 315, false, 16),
               QStringLiteral("starten"));
  noticeButton(2, Place<CommandButton>(client, 11130, 6260, 2130, 315, false, 15),
               QStringLiteral("abbrechen"));
  // Escape presses "abbrechen" just as a click would.
  Command2[2]->AddKey(Qt::Key_Escape);

  Picture4 = Place<PictureBox>(client, 1080, 9270, 13230, 285, true, 14);
  Picture4->setPicture(builtin::Picture("address_strip.jpg"));
  Picture4->setAccessibleName(QString::fromUtf16(publisher::kWeb));

  Picture2 = Place<PictureBox>(client, 1490, 2990, 3810, 5400, true, 13);
  Picture2->setBorder(true);
  Picture2->setPicture(builtin::Picture("contact_card.jpg"));
  Picture2->setAccessibleName(QStringLiteral("Visitenkarte"));
  Picture2->setAccessibleDescription(ContactDetails());
  Label2 = Text(Place<Label>(Picture2, 1290, 4590, 1815, 280, true, 32),
                QString::fromUtf16(publisher::kEmail), kSansSerif, 9.75f, false,
                QColor(0xC0, 0xFF, 0xFF), false);

  menuButton(8, Place<CommandButton>(client, 6000, 6090, 1695, 285, true, 12),
             QStringLiteral("Ende"));
  menuButton(7, Place<CommandButton>(client, 6000, 5655, 1700, 285, true, 11),
             QStringLiteral("Bezug"));
  menuButton(0, Place<CommandButton>(client, 6000, 5220, 1700, 285, true, 10), demoCaption);

  Frame2 = Place<Frame>(client, 0, 0, 15360, 390, false, 1);
  Frame2->setBackColor(design::kSilver);
  Frame2->setAccessibleName(QStringLiteral("Steuerung"));
  // The rows run right to left as the design lists them. The tab indices, not the row order, make
  // Tab go from STOP (2) to abbrechen (7).
  const struct {
    std::int16_t index;
    double left;
    const char16_t* caption;
    int tabIndex;
  } player[] = {
      {6, 10170, u"abbrechen", 7}, {5, 8790, u"langsamer", 6},  {4, 7530, u"schneller", 5},
      {3, 6240, u">>  vor", 4},    {2, 4950, u"<<  zurück", 3}, {1, 3570, u"STOP", 2},
  };
  for (const auto& p : player) {
    auto* button = textured(Place<CommandButton>(Frame2, p.left, 40, 1200, 300, true, p.tabIndex),
                            QString::fromUtf16(p.caption));
    // Copied out of the row because the table is local to Design and is gone by the time a click
    // runs.
    const std::int16_t index = p.index;
    Command5.Add(index, button);
    button->onClick = [this, index] { Command5_Click(index); };
  }
  // Must follow the loop, since PlayerKeys looks up Command5[1] to [6], which exist only once they
  // have been added.
  PlayerKeys();
  // Hidden, because it holds the slide table rather than anything meant for the screen.
  List2 = Place<ListBox>(Frame2, 12870, 60, 525, 255, false, 9);
  List2->setBackColor(design::kNavy);
  List2->setForeColor(Qt::white);
  Label4 = Place<Label>(Frame2, 13110, 45, 1365, 300, false, 8);
  Image3 = Place<Image>(Frame2, 0, 0, 15360, 1080);
  Image3->setStretch(true);
  Image3->setPicture(texture);

  // Created disabled with an interval of 10000, so no slide advances until the show enables the
  // timer.
  Timer1 = new Timer(this);
  Timer1->setInterval(10000);
  Timer1->setEnabled(false);
  Timer1->onTimer = [this] { Timer1_Timer(); };

  Image7 = Place<Image>(client, 8100, 2400, 4755, 1155);
  Image7->setStretch(true);
  Image7->setPicture(productLogo);
  Image7->setAccessibleName(design::kProductLogo);

  Label3 =
      Text(Place<Label>(client, 8655, 5500, 4605, 465, true, 18),
           QStringLiteral("Selbstlaufende DEMO"), kArial, 14.25f, true, design::kDarkBlue, true);
  Label11 = Text(Place<Label>(client, 8190, 4900, 5640, 1845, false, 17), QString(), kArial, 9.75f,
                 false, QColor(0x00, 0x00, 0xFF), false);
  Label11->setBackColor(design::kSilver);  // does not show: the background is transparent
  accessibility::MakeNotification(Label11);

  Shape1 = Place<Shape>(client, 5730, 4605, 8600, 2415);

  Label6 = Text(Place<Label>(client, 1320, 1995, 4245, 285, true, 0),
                QStringLiteral("technisch wissenschaftliche Software"), kSansSerif, 9.75f, true,
                design::kNavy, true);

  Image2 = Place<Image>(client, 1440, 1320, 5880, 825);
  Image2->setPicture(builtin::Picture("publisher_logo.jpg"));
  Image2->setAccessibleName(QStringLiteral("Logo ") + QString::fromUtf16(publisher::kCompany));

  // The menu panel is created last, so it lies behind every other control in the client area.
  Image1 = Place<Image>(client, 600, 645, 14220, 9400);
  Image1->setStretch(true);
  Image1->setPicture(builtin::Picture("menu_panel.jpg"));
}

// The player's keys. Each presses its button, and only while the button is shown.
void morvix_demo::PlayerKeys() {
  // Each row gives up to two key sequences for one player button. An empty sequence, like Escape's
  // second, is skipped. The keypad plus and minus need KeypadModifier, because Qt reports keypad
  // keys with that modifier.
  const struct {
    std::int16_t index;
    QKeySequence keys[2];
  } keys[] = {
      {1, {Qt::Key_P, Qt::Key_Pause}},
      {2, {Qt::Key_Left, Qt::Key_PageUp}},
      {3, {Qt::Key_Right, Qt::Key_PageDown}},
      {4, {Qt::Key_Plus, Qt::KeypadModifier | Qt::Key_Plus}},
      {5, {Qt::Key_Minus, Qt::KeypadModifier | Qt::Key_Minus}},
      {6, {Qt::Key_Escape, {}}},
  };
  for (const auto& k : keys) {
    for (const QKeySequence& key : k.keys) {
      if (!key.isEmpty()) Command5[k.index]->AddKey(key);
    }
  }
}
