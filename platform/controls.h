#pragma once

#include <QByteArrayView>
#include <QColor>
#include <QCursor>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/picture.h"

namespace platform {

// What every control of a window design has: a place and size in twips relative to the
// inner area of its container, its own visibility, and a tab index. The twips values are
// kept as set, so reading back what was written gives the same number.
class Control {
 public:
  explicit Control(QWidget* self) : self_(self) {}
  virtual ~Control() = default;

  double Left() const { return left_; }
  double Top() const { return top_; }
  double Width() const { return width_; }
  double Height() const { return height_; }
  void setLeft(double twips);
  void setTop(double twips);
  void setWidth(double twips);
  void setHeight(double twips);
  void Move(double left, double top, double width, double height);

  // The control's own Visible flag; a control in a hidden container stays unseen.
  bool Visible() const { return !self_->isHidden(); }

  int TabIndex() const { return tabIndex_; }
  void setTabIndex(int index) { tabIndex_ = index; }

  QWidget* widget() const { return self_; }

  // The control's picture, and in *device the device pixels it is drawn at; a null
  // picture when it has none.
  virtual Picture DrawnPicture(QSize* device) const {
    (void)device;
    return {};
  }

 protected:
  // The size that the control actually takes when given one; most keep it as given.
  virtual double AdjustSize(double twips) const { return twips; }
  void ApplyGeometry();

 private:
  QWidget* self_;
  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int tabIndex_ = -1;
};

// Places the controls inside `container` again, after its border (and so its inner
// area) has changed.
void PlaceControlsIn(QWidget* container);

// Lets `key` act on `target` while `target` is shown in the active window: the key
// calls `action`, as the control's own click would.
void AddKey(QWidget* target, const QKeySequence& key, std::function<void()> action);

// Gives one colour role of a widget's palette a colour of its own.
void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);

// A font as the designs give it: face, size in points, bold. Sizes are turned into
// pixels at 96 dots per inch, the resolution the twips layout is made for.
QFont DesignFont(const QString& face, float points, bool bold);
// The pixel size such a font is drawn at: at least 1.
int DesignPixelSize(float points);

// A label. Buttons, frames and labels show their window's standard font unless given
// one of their own.
class Label : public QLabel, public Control {
 public:
  explicit Label(QWidget* container);

  QString Caption() const { return caption_; }
  void setCaption(const QString& caption);
  float FontSize() const { return fontSize_; }
  void setFontSize(float points);
  bool FontBold() const { return fontBold_; }
  void setFontBold(bool bold);
  QString FontName() const { return fontName_; }
  void setDesignFont(const QString& face, float points, bool bold);
  void setForeColor(const QColor& color);
  void setBackColor(const QColor& color);
  bool Opaque() const { return autoFillBackground(); }
  void setOpaque(bool opaque) { setAutoFillBackground(opaque); }
  void setCentered(bool centered);
  void setMousePointer(const QCursor& cursor) { setCursor(cursor); }
  // Repaints at once, before the handler goes on.
  void Refresh() { repaint(); }
  // A label that is clicked for an action can take the keyboard focus: it shows it as
  // the buttons do, and Space or Return on it acts as a click.
  void setTakesFocus(bool takesFocus);
  void AddKey(const QKeySequence& key) {
    platform::AddKey(this, key, [this] { Click(); });
  }
  // Acts as a click: for a key, or a screen reader's press of a label that takes the focus.
  void Click();
  // Draws ahead what an opaque label will show once given this caption and font, so that
  // showing it is a matter of copying pixels. A label that is not opaque draws on the spot.
  void PrepareCaption(const QString& caption, float points, bool bold);
  // Whether what the label shows now was drawn ahead.
  bool ShowsPreparedCaption() const;
  // The text laid out as the label draws it: wrapped at words within the label, a word
  // longer than a line running on past its right edge. Its height is the label's height for
  // its width: the label has no frame, margin or indent.
  QRect LaidOutText() const;

  std::function<void()> onClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ApplyFont();
  qsizetype ShownCharacters() const;
  // The text shown for a caption: its line breaks made one each, and no more of it than can
  // reach the label's area.
  QString ShownText(const QString& caption) const;
  // What the label's pixels depend on besides its text and font.
  struct Look {
    QString text;
    QFont font;
    QSize size;
    qreal ratio = 0;
    QRgb fore = 0, back = 0;
    Qt::Alignment alignment;
    bool operator==(const Look& other) const {
      return text == other.text && font == other.font && size == other.size &&
             ratio == other.ratio && fore == other.fore && back == other.back &&
             alignment == other.alignment;
    }
  };
  Look CurrentLook() const;
  // The captions drawn ahead: the last two, the one shown now and the next one.
  struct Prepared {
    Look look;
    QImage pixels;
  };
  const Prepared* PreparedForNow() const;
  std::array<Prepared, 2> prepared_;
  std::unique_ptr<QLabel> twin_;  // draws the captions ahead
  QString caption_;
  // Until set, the label shows its window's standard font, which these describe.
  QString fontName_ = QStringLiteral("MS Sans Serif");
  float fontSize_ = 8.25f;
  bool fontBold_ = false;
  bool pressed_ = false;
};

// A push button in graphical style: its picture (or plain face colour) behind the caption.
class CommandButton : public QPushButton, public Control {
 public:
  explicit CommandButton(QWidget* container);

  QString Caption() const { return text(); }
  // A new caption of a button on the screen (a button that stands for a state, as
  // "STOP" and "weiter") is told to screen readers.
  void setCaption(const QString& caption);
  void setPicture(const Picture& picture);
  void setBackColor(const QColor& color);
  void setMousePointer(const QCursor& cursor) { setCursor(cursor); }
  Picture DrawnPicture(QSize* device) const override;
  // A key that presses the button while it is shown.
  void AddKey(const QKeySequence& key) {
    platform::AddKey(this, key, [this] { click(); });
  }

  std::function<void()> onClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Picture picture_;
  QColor face_;
};

// A frame: a container that clips what its controls reach past its edges.
class Frame : public QFrame, public Control {
 public:
  explicit Frame(QWidget* container);
  void setBackColor(const QColor& color);
  QString Caption() const { return caption_; }
  void setCaption(const QString& caption) { caption_ = caption; }
  void setBorder(bool border);

 private:
  QString caption_;
};

// A picture box: shows its picture unscaled from the top-left corner of its inner area,
// with or without the standard sunken border of 2 pixels, and can size itself to the
// picture it is given.
class PictureBox : public QFrame, public Control {
 public:
  explicit PictureBox(QWidget* container);
  const Picture& picture() const { return picture_; }
  void setPicture(const Picture& picture);
  void setBackColor(const QColor& color);
  void setBorder(bool border);
  void setAutoSize(bool autoSize) { autoSize_ = autoSize; }
  // The size in pixels the box takes when it sizes itself to `picture`: the picture and
  // its border.
  QSize MeasuredSize(const Picture& picture) const;
  Picture DrawnPicture(QSize* device) const override;
  // Paints what the box shows behind its controls, its colour and its picture, with the
  // painter's origin at `at` in the box.
  void PaintGround(QPainter& painter, QPoint at) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void UpdateGround();
  Picture picture_;
  bool autoSize_ = false;
};

// An image: shows its picture at natural size from its top-left corner or, with
// stretching on, scaled to fill it exactly. Its size is held in whole pixels.
class Image : public QWidget, public Control {
 public:
  explicit Image(QWidget* container);
  const Picture& picture() const { return picture_; }
  // With stretching off, the control takes the picture's natural size.
  void setPicture(const Picture& picture);
  bool Stretch() const { return stretch_; }
  void setStretch(bool stretch);
  // The device pixels the image draws `picture` at: stretched to a box of `box` pixels, or
  // at the picture's natural size.
  QSize DeviceSizeFor(const Picture& picture, bool stretch, QSize box) const;
  Picture DrawnPicture(QSize* device) const override;

 protected:
  double AdjustSize(double twips) const override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  friend class PictureBox;
  // Stretched, the picture fills the control; otherwise it shows at its natural size.
  QSize ShownSize() const;
  // Whether the picture, as shown, reaches every pixel of the control.
  bool PictureCovers() const;
  // The picture box whose ground the image paints itself where its picture does not reach,
  // or none: the image lies in a picture box with nothing else behind it.
  const PictureBox* GroundBox() const;
  void UpdateOpaque();
  Picture picture_;
  bool stretch_ = false;
};

// A rectangle outline one pixel wide; it takes no input.
class Shape : public QWidget, public Control {
 public:
  explicit Shape(QWidget* container);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A list box, here used as an ordered store of text lines; it never sorts. The lines
// are packed into large blocks, so that filling it with many lines costs no allocation
// per line.
class ListBox : public QWidget, public Control {
 public:
  // Makes an item's text, or its first `most` characters, of the bytes it was kept as.
  using Unpack = QString (*)(QByteArrayView packed, qsizetype most);

  explicit ListBox(QWidget* container);
  void AddItem(QStringView item);
  // Appends an item of `length` characters and returns where to write them.
  QChar* AppendItem(qsizetype length);
  // Appends an item kept packed, as `length` bytes written where the result points, and
  // made into text by `unpack` only when it is asked for: a long list of items much longer
  // as text than as bytes costs what its bytes cost.
  char* AppendPacked(qsizetype length, Unpack unpack);
  void Clear();
  // Takes out the item at 0-based `index`; the items after it move up. An index outside the
  // list is a run-time failure.
  void RemoveItem(int index);
  int ListCount() const { return static_cast<int>(items_.size()); }
  // The item at 0-based `index`; an index outside the list is a run-time failure.
  QString List(int index) const;
  // The same, cut after its first `most` characters.
  QString List(int index, qsizetype most) const;
  void setBackColor(const QColor& color);
  void setForeColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Item {
    quint32 block;
    quint32 offset;  // in bytes
    quint32 length;  // in bytes
    quint32 unpack;  // 0: UTF-16 text; else the index of its unpacking function plus 1
  };
  struct Block {
    std::unique_ptr<char16_t[]> bytes;  // char16_t for the alignment of text; left uninitialised
    qsizetype size;                     // in bytes
  };
  char* Append(qsizetype bytes, quint32 unpack);
  QString Text(const Item& item, qsizetype most) const;
  std::vector<Block> blocks_;
  qsizetype used_ = 0;  // bytes used in the last block
  std::vector<Item> items_;
  std::vector<Unpack> unpackers_;
};

// A repeating millisecond timer. Switching it on when it is off starts a full interval;
// switching on a timer that is on changes nothing. Switching it off drops any pending tick.
class Timer : public QObject {
 public:
  explicit Timer(QObject* owner);
  bool Enabled() const { return timer_->isActive(); }
  // How often the timer has been switched on from off: two equal counts mean that the
  // schedule of ticks was kept in between.
  int Starts() const { return starts_; }
  void setEnabled(bool enabled);
  int Interval() const { return timer_->interval(); }
  void setInterval(int milliseconds) { timer_->setInterval(milliseconds); }
  // Delivers one tick now, as the event loop would.
  void Fire();

  std::function<void()> onTimer;

 private:
  QTimer* timer_;
  int starts_ = 0;
};

// Controls that share a name, addressed by index.
template <class T>
class ControlArray {
 public:
  void Add(std::int16_t index, T* control) { members_[index] = control; }
  T* operator[](std::int16_t index) const;
  std::vector<std::int16_t> Indices() const {
    std::vector<std::int16_t> indices;
    for (const auto& [index, control] : members_) indices.push_back(index);
    return indices;
  }

 private:
  std::map<std::int16_t, T*> members_;
};

[[noreturn]] void ThrowNoSuchMember(std::int16_t index);

template <class T>
T* ControlArray<T>::operator[](std::int16_t index) const {
  const auto it = members_.find(index);
  if (it == members_.end()) ThrowNoSuchMember(index);
  return it->second;
}

}  // namespace platform
