#include "platform/controls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/failure.h"
#include "platform/twips.h"

namespace platform {

// ---- Control ----------------------------------------------------------------------

void Control::setLeft(double twips) {
  left_ = twips;
  ApplyGeometry();
}

void Control::setTop(double twips) {
  top_ = twips;
  ApplyGeometry();
}

void Control::setWidth(double twips) {
  width_ = AdjustSize(twips);
  ApplyGeometry();
}

void Control::setHeight(double twips) {
  height_ = AdjustSize(twips);
  ApplyGeometry();
}

void Control::Move(double left, double top, double width, double height) {
  left_ = left;
  top_ = top;
  width_ = AdjustSize(width);
  height_ = AdjustSize(height);
  ApplyGeometry();
}

void Control::ApplyGeometry() {
  // Places count from the container's inner area, inside any border it has.
  QPoint origin;
  if (const auto* frame = qobject_cast<const QFrame*>(self_->parentWidget())) {
    origin = frame->contentsRect().topLeft();
  }
  self_->setGeometry(origin.x() + ToPixels(left_), origin.y() + ToPixels(top_),
                     std::max(0, ToPixels(width_)), std::max(0, ToPixels(height_)));
}

void PlaceControlsIn(QWidget* container) {
  for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (auto* control = dynamic_cast<Control*>(child)) {
      control->Move(control->Left(), control->Top(), control->Width(), control->Height());
    }
  }
}

void AddKey(QWidget* target, const QKeySequence& key, std::function<void()> action) {
  // A window shortcut acts only while its control is shown and enabled in the active
  // window. A key held down acts once, as a button held down clicks once.
  auto* shortcut = new QShortcut(key, target);
  shortcut->setContext(Qt::WindowShortcut);
  shortcut->setAutoRepeat(false);
  QObject::connect(shortcut, &QShortcut::activated, target, std::move(action));
}

namespace {

// The focus shows as a dotted rectangle in the control's text colour, from the start and
// not only once the keyboard has been used, so the visitor always sees where Space and
// Return act.
void DrawFocus(QPainter& painter, const QWidget* widget, QRect area) {
  QPen pen(widget->palette().color(widget->foregroundRole()), 1);
  pen.setCosmetic(true);
  pen.setDashPattern({1, 1});
  painter.save();
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(area.adjusted(0, 0, -1, -1));
  painter.restore();
}

bool IsPressKey(const QKeyEvent* event) {
  const int key = event->key();
  return !event->isAutoRepeat() &&
         (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter);
}

}  // namespace

void ThrowNoSuchMember(std::int16_t index) {
  throw RuntimeFailure(
      QStringLiteral("Das Steuerelementfeld hat kein Element mit dem Index %1.").arg(index));
}

void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(role, color);
  widget->setPalette(palette);
}

QFont DesignFont(const QString& face, float points, bool bold) {
  QFont font(face);
  font.setPixelSize(DesignPixelSize(points));
  font.setBold(bold);
  return font;
}

int DesignPixelSize(float points) {
  // Sizes too small for one pixel are drawn at one pixel rather than refused.
  return std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

// ---- Label ------------------------------------------------------------------------

Label::Label(QWidget* container) : QLabel(container), Control(this) {
  setWordWrap(true);
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setAutoFillBackground(false);
}

void Label::setDesignFont(const QString& face, float points, bool bold) {
  fontName_ = face;
  fontSize_ = points;
  fontBold_ = bold;
  ApplyFont();
}

void Label::setCaption(const QString& caption) {
  caption_ = caption;
  setText(ShownText(caption));
}

QString Label::ShownText(const QString& caption) const {
  // Line breaks come as CR LF, LF CR, or alone; each pair is one break on screen.
  // Each break may take two characters before it is made one: of a caption longer than the
  // label can show, twice what it shows is taken, and not the whole copied.
  const qsizetype most = ShownCharacters();
  QString shown = caption.size() > 2 * most ? caption.first(2 * most) : caption;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QLatin1String("\n\r"), QLatin1String("\n"));
  shown.replace(u'\r', u'\n');
  // A caption can be as long as its script allows, tens of megabytes, while the label shows
  // only its first lines: laying out all of it would take seconds and gigabytes. Lines are
  // broken from the top down, each at least a pixel high and its characters at least a
  // pixel wide at the smallest font drawn, so what lies past width x height characters can
  // never reach the label's area, and leaving it out draws the same pixels.
  if (shown.size() > most) shown.truncate(most);
  return shown;
}

Label::Look Label::CurrentLook() const {
  return {text(),
          font(),
          size(),
          devicePixelRatioF(),
          palette().color(QPalette::WindowText).rgba(),
          palette().color(QPalette::Window).rgba(),
          alignment()};
}

void Label::PrepareCaption(const QString& caption, float points, bool bold) {
  if (!autoFillBackground()) return;
  Look look = CurrentLook();
  look.text = ShownText(caption);
  look.font = DesignFont(fontName_, points, bold).resolve(font());
  // One drawn ahead already becomes the newest of the two again.
  if (prepared_[1].look == look && !prepared_[1].pixels.isNull())
    std::swap(prepared_[0], prepared_[1]);
  if (prepared_[0].look == look && !prepared_[0].pixels.isNull()) return;
  // A label like this one, off the screen, draws the caption as this one will. It is made
  // once: one made for every slide left Qt's caches a little larger each time.
  if (!twin_) {
    twin_ = std::make_unique<QLabel>();
    twin_->setAttribute(Qt::WA_DontShowOnScreen);
    twin_->setAutoFillBackground(true);
  }
  QLabel& twin = *twin_;
  twin.setWordWrap(wordWrap());
  twin.setTextFormat(textFormat());
  twin.setAlignment(look.alignment);
  twin.setMargin(margin());
  twin.setIndent(indent());
  twin.setFrameStyle(frameStyle());
  twin.setPalette(palette());
  twin.setFont(look.font);
  twin.resize(look.size);
  twin.setText(look.text);
  // The oldest caption's pixels are drawn over: a new image each time would leave the heap
  // a little larger now and then.
  QImage pixels = std::move(prepared_[1].pixels);
  prepared_[1] = std::move(prepared_[0]);
  if (pixels.size() != look.size * look.ratio || pixels.devicePixelRatio() != look.ratio) {
    pixels = QImage(look.size * look.ratio, QImage::Format_RGB32);
    pixels.setDevicePixelRatio(look.ratio);
  }
  twin.render(&pixels, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  prepared_[0] = {look, pixels};
}

qsizetype Label::ShownCharacters() const {
  return std::max<qsizetype>(qsizetype{1} << 16, qsizetype{width()} * height());
}

void Label::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  if (caption_.size() > ShownCharacters() || text().size() < caption_.size()) {
    setCaption(caption_);
  }
}

void Label::setFontSize(float points) {
  fontSize_ = points;
  ApplyFont();
}

void Label::setFontBold(bool bold) {
  fontBold_ = bold;
  ApplyFont();
}

void Label::ApplyFont() { setFont(DesignFont(fontName_, fontSize_, fontBold_)); }

void Label::setForeColor(const QColor& color) { SetColor(this, QPalette::WindowText, color); }

void Label::setBackColor(const QColor& color) { SetColor(this, QPalette::Window, color); }

void Label::setCentered(bool centered) {
  setAlignment((centered ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
}

void Label::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  QLabel::mousePressEvent(event);
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  QLabel::mouseReleaseEvent(event);
  if (click) Click();
}

void Label::Click() {
  if (onClick) RunHandler(onClick);
}

void Label::setTakesFocus(bool takesFocus) {
  setFocusPolicy(takesFocus ? Qt::StrongFocus : Qt::NoFocus);
  if (takesFocus) accessibility::MakeButton(this);
}

void Label::keyPressEvent(QKeyEvent* event) {
  if (focusPolicy() != Qt::NoFocus && IsPressKey(event)) {
    Click();
    return;
  }
  QLabel::keyPressEvent(event);
}

const Label::Prepared* Label::PreparedForNow() const {
  if (!autoFillBackground()) return nullptr;
  const Look now = CurrentLook();
  for (const Prepared& made : prepared_) {
    if (!made.pixels.isNull() && made.look == now) return &made;
  }
  return nullptr;
}

bool Label::ShowsPreparedCaption() const { return PreparedForNow() != nullptr; }

QRect Label::LaidOutText() const {
  return fontMetrics().boundingRect(contentsRect(), int(alignment()) | Qt::TextWordWrap, text());
}

void Label::paintEvent(QPaintEvent* event) {
  if (const Prepared* made = PreparedForNow()) {
    QPainter(this).drawImage(0, 0, made->pixels);
  } else {
    QLabel::paintEvent(event);
  }
  if (hasFocus()) {
    QPainter painter(this);
    DrawFocus(painter, this, rect());
  }
}

// ---- CommandButton ----------------------------------------------------------------

CommandButton::CommandButton(QWidget* container) : QPushButton(container), Control(this) {
  connect(this, &QPushButton::clicked, this, [this] {
    if (onClick) RunHandler(onClick);
  });
}

void CommandButton::setCaption(const QString& caption) {
  if (caption == text()) return;
  setText(caption);
  if (isVisible()) accessibility::Announce(this, caption);
}

void CommandButton::setPicture(const Picture& picture) {
  picture_ = picture;
  update();
}

void CommandButton::setBackColor(const QColor& color) {
  face_ = color;
  update();
}

Picture CommandButton::DrawnPicture(QSize* device) const {
  *device = DevicePixels(this, size());
  return picture_;
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
  // Space presses the focused button on its own; Return and Enter press it as well.
  const int key = event->key();
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat()) {
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void CommandButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = rect();
  if (!picture_.isNull()) {
    picture_.Draw(painter, area.topLeft(), area.size());
  } else {
    painter.fillRect(area, face_.isValid() ? face_ : palette().color(QPalette::Button));
  }

  // A raised bevel, sunken while pressed, drawn over the face.
  const bool down = isDown();
  const QColor light = down ? QColor(64, 64, 64) : QColor(255, 255, 255);
  const QColor dark = down ? QColor(255, 255, 255) : QColor(64, 64, 64);
  painter.setPen(light);
  painter.drawLine(area.topLeft(), area.topRight());
  painter.drawLine(area.topLeft(), area.bottomLeft());
  painter.setPen(dark);
  painter.drawLine(area.bottomLeft(), area.bottomRight());
  painter.drawLine(area.topRight(), area.bottomRight());

  painter.setPen(isEnabled() ? QColor(Qt::black) : QColor(128, 128, 128));
  painter.setFont(font());
  const QRect textArea = area.translated(down ? 1 : 0, down ? 1 : 0);
  painter.drawText(textArea, Qt::AlignCenter | Qt::TextSingleLine, text());
  if (hasFocus()) DrawFocus(painter, this, area.adjusted(3, 3, -3, -3));
}

// ---- Frame ------------------------------------------------------------------------

Frame::Frame(QWidget* container) : QFrame(container), Control(this) {
  setFrameStyle(QFrame::NoFrame);
}

void Frame::setBackColor(const QColor& color) {
  SetColor(this, QPalette::Window, color);
  setAutoFillBackground(true);
}

void Frame::setBorder(bool border) {
  setFrameStyle(border ? (QFrame::Box | QFrame::Sunken) : QFrame::NoFrame);
  PlaceControlsIn(this);
}

// ---- PictureBox -------------------------------------------------------------------

PictureBox::PictureBox(QWidget* container) : QFrame(container), Control(this) {
  setFrameStyle(QFrame::NoFrame);
}

void PictureBox::setPicture(const Picture& picture) {
  picture_ = picture;
  if (autoSize_ && !picture.isNull()) {
    const QSize measured = MeasuredSize(picture);
    setHeight(ToTwips(measured.height()));
    setWidth(ToTwips(measured.width()));
  }
  update();
  UpdateGround();
}

QSize PictureBox::MeasuredSize(const Picture& picture) const {
  const int border = 2 * frameWidth();
  return picture.size() + QSize(border, border);
}

void PictureBox::setBackColor(const QColor& color) {
  SetColor(this, QPalette::Window, color);
  setAutoFillBackground(true);
  UpdateGround();
}

void PictureBox::setBorder(bool border) {
  if (border) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
  } else {
    setFrameStyle(QFrame::NoFrame);
  }
  PlaceControlsIn(this);
}

Picture PictureBox::DrawnPicture(QSize* device) const {
  *device = DevicePixels(this, picture_.size());
  return picture_;
}

void PictureBox::paintEvent(QPaintEvent* event) {
  if (!picture_.isNull()) {
    QPainter painter(this);
    const QRect inner = contentsRect();
    painter.setClipRect(inner);
    picture_.Draw(painter, inner.topLeft(), picture_.size());
  }
  QFrame::paintEvent(event);
}

void PictureBox::PaintGround(QPainter& painter, QPoint at) const {
  painter.save();
  painter.translate(-at);
  if (autoFillBackground()) painter.fillRect(rect(), palette().brush(backgroundRole()));
  if (!picture_.isNull()) {
    const QRect inner = contentsRect();
    painter.setClipRect(inner, Qt::IntersectClip);
    picture_.Draw(painter, inner.topLeft(), picture_.size());
  }
  painter.restore();
}

// The images that paint the box's ground themselves show a new one.
void PictureBox::UpdateGround() {
  for (Image* image : findChildren<Image*>(Qt::FindDirectChildrenOnly)) {
    if (image->GroundBox()) image->update();
  }
}

// ---- Image ------------------------------------------------------------------------

Image::Image(QWidget* container) : QWidget(container), Control(this) {}

void Image::setPicture(const Picture& picture) {
  picture_ = picture;
  if (!stretch_ && !picture.isNull()) {
    setHeight(ToTwips(picture.size().height()));
    setWidth(ToTwips(picture.size().width()));
  }
  UpdateOpaque();
  update();
}

void Image::setStretch(bool stretch) {
  stretch_ = stretch;
  UpdateOpaque();
  update();
}

// An opaque picture hides what lies behind it: that need not be painted first, and a slide
// repaints in about the time of drawing it. Where the picture does not cover the whole
// control (at its natural size in a box measured with a border), the image paints what its
// picture box shows there itself.
void Image::UpdateOpaque() {
  setAttribute(Qt::WA_OpaquePaintEvent, picture_.opaque() && (PictureCovers() || GroundBox()));
}

bool Image::PictureCovers() const {
  const QSize shown = ShownSize();
  return shown.width() >= width() && shown.height() >= height();
}

const PictureBox* Image::GroundBox() const {
  const auto* box = dynamic_cast<const PictureBox*>(parentWidget());
  if (!box || !box->contentsRect().contains(geometry())) return nullptr;
  // Only on whole device pixels does the box's ground drawn from here meet the box's own.
  const qreal ratio = devicePixelRatioF();
  if (ratio != std::floor(ratio)) return nullptr;
  for (const QWidget* other : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (other != this && other->isVisibleTo(box) && other->geometry().intersects(geometry())) {
      return nullptr;
    }
  }
  return box;
}

void Image::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateOpaque();
}

// Moved, what lies behind the image is another part of the box's ground: Qt would otherwise
// move the opaque image's pixels as they are.
void Image::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  UpdateOpaque();
  if (testAttribute(Qt::WA_OpaquePaintEvent) && !PictureCovers()) update();
}

double Image::AdjustSize(double twips) const { return SnapToPixels(twips); }

QSize Image::ShownSize() const { return stretch_ ? size() : picture_.size(); }

QSize Image::DeviceSizeFor(const Picture& picture, bool stretch, QSize box) const {
  return DevicePixels(this, stretch ? box : picture.size());
}

Picture Image::DrawnPicture(QSize* device) const {
  *device = DeviceSizeFor(picture_, stretch_, size());
  return picture_;
}

void Image::paintEvent(QPaintEvent* event) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  const QSize shown = ShownSize();
  if (testAttribute(Qt::WA_OpaquePaintEvent) && !PictureCovers()) {
    if (const PictureBox* box = GroundBox()) {
      // Strip by strip, each a rectangle: drawing clipped to a rectangle copies pixels, to
      // a region of several it goes line by line.
      for (const QRect& strip : QRegion(rect()) - QRect(QPoint(0, 0), shown)) {
        painter.save();
        painter.setClipRect(strip);
        box->PaintGround(painter, pos());
        painter.restore();
      }
    }
  }
  picture_.Draw(painter, QPoint(0, 0), shown, event->region());
}

// ---- Shape ------------------------------------------------------------------------

Shape::Shape(QWidget* container) : QWidget(container), Control(this) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- ListBox ----------------------------------------------------------------------

ListBox::ListBox(QWidget* container) : QWidget(container), Control(this) {
  setAutoFillBackground(true);
}

namespace {
constexpr qsizetype kListBlock = 1 << 15;  // bytes: 32 KB, reused from the heap
}

char* ListBox::Append(qsizetype bytes, quint32 unpack) {
  used_ += used_ % 2;  // text begins on a whole character
  if (blocks_.empty() || used_ + bytes > blocks_.back().size) {
    const qsizetype size = std::max(kListBlock, bytes + 1);
    blocks_.push_back({std::unique_ptr<char16_t[]>(new char16_t[(size + 1) / 2]), size});
    used_ = 0;
  }
  items_.push_back({quint32(blocks_.size() - 1), quint32(used_), quint32(bytes), unpack});
  char* out = reinterpret_cast<char*>(blocks_.back().bytes.get()) + used_;
  used_ += bytes;
  return out;
}

QChar* ListBox::AppendItem(qsizetype length) {
  return reinterpret_cast<QChar*>(Append(length * 2, 0));
}

char* ListBox::AppendPacked(qsizetype length, Unpack unpack) {
  auto known = std::find(unpackers_.begin(), unpackers_.end(), unpack);
  if (known == unpackers_.end()) known = unpackers_.insert(unpackers_.end(), unpack);
  return Append(length, quint32(known - unpackers_.begin()) + 1);
}

void ListBox::AddItem(QStringView item) {
  std::copy(item.begin(), item.end(), AppendItem(item.size()));
}

void ListBox::Clear() {
  items_.clear();
  items_.shrink_to_fit();
  blocks_.clear();
  used_ = 0;
}

namespace {

void CheckListIndex(int index, int count) {
  if (index < 0 || index >= count) {
    throw RuntimeFailure(
        QStringLiteral("Die Liste hat keinen Eintrag mit dem Index %1.").arg(index));
  }
}

}  // namespace

QString ListBox::Text(const Item& item, qsizetype most) const {
  const char* bytes = reinterpret_cast<const char*>(blocks_[item.block].bytes.get()) + item.offset;
  if (item.unpack == 0) {
    return QStringView(reinterpret_cast<const QChar*>(bytes), item.length / 2)
        .first(std::min<qsizetype>(most, item.length / 2))
        .toString();
  }
  return unpackers_[item.unpack - 1](QByteArrayView(bytes, item.length), most);
}

QString ListBox::List(int index) const {
  return List(index, std::numeric_limits<qsizetype>::max());
}

QString ListBox::List(int index, qsizetype most) const {
  CheckListIndex(index, ListCount());
  return Text(items_[index], most);
}

// The item's text stays in its block until the list is cleared.
void ListBox::RemoveItem(int index) {
  CheckListIndex(index, ListCount());
  items_.erase(items_.begin() + index);
}

void ListBox::setBackColor(const QColor& color) { SetColor(this, QPalette::Window, color); }

void ListBox::setForeColor(const QColor& color) { SetColor(this, QPalette::WindowText, color); }

void ListBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  const int lineHeight = fontMetrics().height();
  int y = 0;
  for (const Item& item : items_) {
    if (y >= height()) break;
    painter.drawText(2, y + fontMetrics().ascent(), Text(item, 1000));
    y += lineHeight;
  }
}

// ---- Timer ------------------------------------------------------------------------

Timer::Timer(QObject* owner) : QObject(owner), timer_(new QTimer(this)) {
  timer_->setTimerType(Qt::CoarseTimer);
  connect(timer_, &QTimer::timeout, this, [this] { Fire(); });
}

void Timer::setEnabled(bool enabled) {
  if (enabled) {
    // A timer that is on already keeps its schedule.
    if (timer_->isActive()) return;
    timer_->start();
    ++starts_;
  } else {
    timer_->stop();
  }
}

void Timer::Fire() {
  if (onTimer) RunHandler(onTimer);
}

}  // namespace platform
