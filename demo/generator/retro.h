/*
 * Declares pixel-exact painting helpers for grey 3D desktop controls: a shared palette, two font
 * makers, line and frame primitives, an icon set, and widgets from windows, menus and toolbars to
 * grids, trees and a taskbar. Every function paints with a QPainter the caller owns into
 * rectangles or points the caller chooses, and none of them keeps state between calls. Some return
 * geometry the caller uses for layout: window returns the client rectangle that further controls
 * are placed into, tabs returns the page below the tabs, and menuBar and popupMenu report the
 * rectangles of their entries. Option structs with defaults (WindowStyle, ButtonStyle, Tool,
 * MenuItem, Grid) carry the per-call look.
 */
#pragma once

// Painting of classic grey 3D desktop controls, pixel for pixel, so that the slide
// pictures look like screen shots of the program on a late-nineties desktop.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

namespace retro {

namespace color {
// The palette uses C++17 inline variables, so every file that includes this header shares one
// definition of each colour.
inline const QColor face{192, 192, 192};
inline const QColor light{223, 223, 223};
inline const QColor white{255, 255, 255};
inline const QColor shadow{128, 128, 128};
inline const QColor dark{0, 0, 0};
inline const QColor navy{0, 0, 128};
inline const QColor titleEnd{16, 132, 208};
inline const QColor inactiveEnd{181, 181, 181};
inline const QColor desktop{0, 128, 128};
inline const QColor info{255, 255, 225};
inline const QColor workspace{128, 128, 128};
}  // namespace color

// The dialog font of that era is an 8 pt sans serif at 96 dpi, drawn without smoothing.
QFont font(int pixels = 11, bool bold = false);
// For artwork (splash screens, printed pages) where smoothed glyphs are right.
QFont smoothFont(qreal pixels, bool bold = false, bool italic = false,
                 const QString& family = QString());

void hline(QPainter& p, int x1, int x2, int y, const QColor& c);
void vline(QPainter& p, int x, int y1, int y2, const QColor& c);
// One colour goes to the top and left edges of r and the other to the bottom and right edges.
void ring(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight);

void raisedButtonFrame(QPainter& p, const QRect& r);
void raisedWindowFrame(QPainter& p, const QRect& r);
void sunkenFieldFrame(QPainter& p, const QRect& r);
void pressedFrame(QPainter& p, const QRect& r);
void thinRaised(QPainter& p, const QRect& r);
void thinSunken(QPainter& p, const QRect& r);
void etchedRect(QPainter& p, const QRect& r);
void etchedHLine(QPainter& p, int x1, int x2, int y);
void etchedVLine(QPainter& p, int x, int y1, int y2);

// One enum serves icon() and the icon fields of WindowStyle, MenuItem, Tool and TreeItem; it has
// no "none" member.
enum class Icon {
  App,
  New,
  Open,
  Save,
  Print,
  Preview,
  Cut,
  Copy,
  Paste,
  Undo,
  Import,
  Table,
  Chart,
  Fit,
  Simulate,
  Report,
  Help,
  Zoom,
  Folder,
  Project,
  Play,
  Stop,
  Info,
  Warning,
  Check,
  Phone,
  Mail,
  Globe,
  Setup,
  Pointer
};
// Icons are placed by their top-left corner; disabled defaults to false.
void icon(QPainter& p, QPoint topLeft, Icon which, bool disabled = false);

// The defaults describe an active main window with minimize and maximize boxes and the application
// icon; dialogStyle in the screen code switches off both boxes and the icon and turns on help.
struct WindowStyle {
  bool active = true;
  bool minimize = true;
  bool maximize = true;
  bool maximized = false;
  bool help = false;
  bool appIcon = true;
  Icon iconKind = Icon::App;
};
// Draws frame and title bar and returns the client rectangle.
QRect window(QPainter& p, const QRect& outer, const QString& title, const WindowStyle& style = {});
QRect titleBar(QPainter& p, const QRect& bar, const QString& title, const WindowStyle& style);

// Returns the rectangles of the menu titles; '&' marks the underlined letter.
std::vector<QRect> menuBar(QPainter& p, const QRect& r, const QStringList& items,
                           int openIndex = -1);

// Because Icon has no empty value, hasIcon decides whether itemIcon is used at all; the default
// Icon::Pointer only fills the field.
struct MenuItem {
  QString text;
  QString shortcut;
  bool separator = false;
  bool disabled = false;
  bool checked = false;
  bool submenu = false;
  Icon itemIcon = Icon::Pointer;
  bool hasIcon = false;
};
// Helper that builds a MenuItem with separator set, so a separator line can sit directly in an
// initializer list.
MenuItem separator();
// Returns the popup's rectangle; itemRects (optional) receives every entry's rectangle.
QRect popupMenu(QPainter& p, QPoint topLeft, const QList<MenuItem>& items, int highlighted = -1,
                std::vector<QRect>* itemRects = nullptr, int minWidth = 0);

// Callers build tools by brace initialization in member order (kind, separator, pressed, hot,
// disabled, text), so {Icon::Fit, false, true} yields a pressed button; reordering the fields
// would change every such list.
struct Tool {
  Icon kind = Icon::New;
  bool separator = false;
  bool pressed = false;
  bool hot = false;
  bool disabled = false;
  QString text;  // optional text next to the icon
};
Tool toolSeparator();
int toolBar(QPainter& p, const QRect& r, const QList<Tool>& tools);

// Positional initialization is used here too: {true, true} sets isDefault and focus.
struct ButtonStyle {
  bool isDefault = false;
  bool focus = false;
  bool pressed = false;
  bool disabled = false;
};
void button(QPainter& p, const QRect& r, const QString& text, const ButtonStyle& style = {});
void edit(QPainter& p, const QRect& r, const QString& text, Qt::Alignment align = Qt::AlignLeft,
          bool disabled = false, bool selected = false);
void combo(QPainter& p, const QRect& r, const QString& text, bool disabled = false);
void spin(QPainter& p, const QRect& r, const QString& text);
void checkBox(QPainter& p, QPoint topLeft, const QString& text, bool checked,
              bool disabled = false);
void radio(QPainter& p, QPoint topLeft, const QString& text, bool checked);
void groupBox(QPainter& p, const QRect& r, const QString& title);
void text(QPainter& p, const QRect& r, const QString& text,
          int flags = Qt::AlignLeft | Qt::AlignVCenter, const QColor& c = color::dark,
          bool bold = false);
void statusBar(QPainter& p, const QRect& r, const QList<QPair<QString, int>>& panels);
void sizeGrip(QPainter& p, QPoint bottomRight);
// Callers pass position and page as fractions, for example 0.0 and 0.12 for a short view at the
// top of a long list.
void vScroll(QPainter& p, const QRect& r, double position, double page);
void hScroll(QPainter& p, const QRect& r, double position, double page);
void progress(QPainter& p, const QRect& r, double fraction);
// Returns the page area below the tabs.
QRect tabs(QPainter& p, const QRect& r, const QStringList& titles, int current);
void arrowGlyph(QPainter& p, QPoint center, int direction, const QColor& c = color::dark);

// width has no default and must be given in every initializer; align defaults to right, which
// suits numeric cells.
struct Column {
  QString title;
  int width;
  Qt::Alignment align = Qt::AlignRight;
};
// The -1 defaults of the four index fields lie outside every valid row and column index;
// firstRowNumber offsets the shown row numbers, so with the default 1 row index 12 is labelled 13.
struct Grid {
  QList<Column> columns;
  QList<QStringList> rows;
  bool rowHeaders = true;
  int rowHeaderWidth = 34;
  int firstRowNumber = 1;
  int rowHeight = 17;
  int selectedRow = -1;
  int currentRow = -1;
  int currentColumn = -1;
  int selectedColumn = -1;
  bool gridLines = true;
};
void grid(QPainter& p, const QRect& r, const Grid& g);

// Items form a flat list in display order, with depth giving the indentation level of each entry.
struct TreeItem {
  int depth;
  QString text;
  Icon kind;
  bool expandable = false;
  bool expanded = false;
  bool selected = false;
};
void tree(QPainter& p, const QRect& r, const QList<TreeItem>& items);

void taskbar(QPainter& p, const QRect& r, const QStringList& tasks, int active,
             const QString& clock);
void tooltip(QPainter& p, QPoint topLeft, const QString& text);
void mousePointer(QPainter& p, QPoint tip);

}  // namespace retro
