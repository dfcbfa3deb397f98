#include "show/checker.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "app/morvix_demo.h"
#include "platform/controls.h"
#include "platform/field_reader.h"
#include "platform/files.h"
#include "platform/picture.h"
#include "platform/picture_decoder.h"
#include "platform/terminal.h"
#include "platform/twips.h"
#include "platform/windows1252.h"
#include "show/demo_folder.h"
#include "show/fitting.h"
#include "show/notice.h"
#include "show/script_reader.h"
#include "show/slide_line.h"

namespace checker {

int Report::Count(Severity severity) const {
  int n = 0;
  for (const Finding& finding : findings) {
    if (finding.severity == severity) n += 1 + finding.alike;
  }
  return n;
}

bool Report::Playable() const { return scriptWhole && slides > static_cast<int>(failing.size()); }

namespace {

constexpr float kLargestFontSize = 72;
// Captions drawn smaller than a 5-point font cannot be read: 1 or 2 pixels draw nothing at
// all, up to 4 only specks.
constexpr float kSmallestReadableFontSize = 5;
// The position of the current slide is a 16-bit integer that runs two past the last slide
// before the show ends.
constexpr int kMostSlides = std::numeric_limits<std::int16_t>::max() - 2;
// A finding that recurs slide after slide is listed this many times; the next stands for
// all the rest.
constexpr int kListedAlike = 10;
constexpr int kPictureNameWidth = 15;
// The caption bar shows some 470 × 84 pixels: at a size that can be read, well under 10,000
// characters. Of a longer caption only as many are laid out, which give its first lines as
// the whole caption would.
constexpr qsizetype kLongestMeasuredCaption = 10000;
// A field quoted in a finding is cut after this many characters.
constexpr qsizetype kLongestQuote = 500;
constexpr int kFontSizeWidth = 4;

// Whether the bytes hold a multi-byte UTF-8 sequence: a lead byte followed by as many
// continuation bytes as it announces. Text written in Windows-1252 has such pairs only by
// rare chance ("Ã¼"); text saved as UTF-8 has one for every umlaut.
bool LooksLikeUtf8(QByteArrayView bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const qsizetype size = bytes.size();
  for (qsizetype i = 0; i < size; ++i) {
    const unsigned char c = data[i];
    const int following = c >= 0xC2 && c <= 0xDF   ? 1
                          : c >= 0xE0 && c <= 0xEF ? 2
                          : c >= 0xF0 && c <= 0xF4 ? 3
                                                   : 0;
    if (following == 0) continue;
    bool sequence = i + following < size;
    for (int k = 1; k <= following && sequence; ++k) sequence = (data[i + k] & 0xC0) == 0x80;
    if (sequence) return true;
  }
  return false;
}

// The text of a field as a finding quotes it.
QString Quoted(const QString& text) {
  if (text.size() <= kLongestQuote) return text;
  return text.first(kLongestQuote) + QStringLiteral("…");
}

QString Number(float value) { return QString::number(value, 'g', 6); }

QString Lines(int n) {
  return n == 1 ? QStringLiteral("1 Zeile") : QStringLiteral("%1 Zeilen").arg(n);
}

// Of a long list, the first slides are named, and how many more there are up to the last.
QString SlideList(const std::vector<int>& slides) {
  QStringList numbers;
  const std::size_t named = slides.size() > kListedAlike + 1 ? kListedAlike : slides.size();
  for (std::size_t i = 0; i < named; ++i) numbers << QString::number(slides[i]);
  if (named < slides.size()) {
    return QStringLiteral("Folien %1 und %2 weitere bis Folie %3")
        .arg(numbers.join(QStringLiteral(", ")))
        .arg(slides.size() - named)
        .arg(slides.back());
  }
  if (numbers.size() == 1) return QStringLiteral("Folie ") + numbers.front();
  const QString last = numbers.takeLast();
  return QStringLiteral("Folien ") + numbers.join(QStringLiteral(", ")) + QStringLiteral(" und ") +
         last;
}

// One slide as the script gives it and as the show takes it back from its slide line.
struct Slide {
  int record = 0;
  script::FieldLines lines{};
  QString name;      // field 1 as written, outer spaces removed
  QString sizeText;  // field 4 likewise
  slide::Slide shown;
};

// What a picture file turned out to be; checked once however many slides show it.
struct PictureFile {
  bool usable = false;
  platform::Picture picture;  // its header: the size the measuring box takes
  std::vector<int> slides;
};

class Checker {
 public:
  // The folder is taken as an absolute path, as the show takes its program folder: paths
  // inside it are then named relative to it however it was given.
  Checker(const QString& folder, Scope scope, PictureMemo* memo)
      : scope_(scope),
        given_(folder),
        folder_(
            platform::WithTrailingSeparator(QDir::toNativeSeparators(QDir(folder).absolutePath()))),
        datenpfad_(folder_ + demo::kDataFolder + platform::Separator()),
        memo_(memo) {}

  Report Run() {
    if (!FolderThere()) return std::move(report_);
    ReadScript();
    if (scope_ == Scope::All) {
      CheckSlides();
    } else {
      CheckSlidesPlayable();
    }
    CheckCount();
    CheckEnding();
    SummariseAlike();
    report_.slides = ending_.records;
    report_.scriptWhole = scriptRead_ && !ending_.cutOff;
    // A record cut off at the end of the script is no slide.
    for (const int record : failing_) {
      if (record <= ending_.records) report_.failing.push_back(record);
    }
    report_.minutes = notice::Minutes(report_.slides, 10000);
    return std::move(report_);
  }

 private:
  void Add(const QString& file, int line, int record, int field, Severity severity,
           const QString& text) {
    if (severity == Severity::Error && record > 0) failing_.insert(record);
    if (record > 0) {
      // Findings of a slide are alike when they differ only in what they quote and count.
      static const QRegularExpression quotedOrNumber(QStringLiteral("\"[^\"]*\"|[0-9.]+"));
      Alike& alike = alike_[{file, field, severity, QString(text).replace(quotedOrNumber, "#")}];
      if (alike.listed == kListedAlike) {
        if (++alike.more > 1) {
          alike.lastRecord = record;
          alike.lastLine = line;
          return;
        }
        alike.summary = report_.findings.size();
      } else {
        ++alike.listed;
      }
    }
    report_.findings.push_back({file, line, record, field, severity, text});
  }

  // The first finding past the listed ones of a kind says how many more there are and
  // where the last of them is.
  void SummariseAlike() {
    for (const auto& [kind, alike] : alike_) {
      if (alike.more < 2) continue;
      Finding& summary = report_.findings[alike.summary];
      const int others = alike.more - 1;
      const QString where =
          QStringLiteral("Datensatz %1 (Zeile %2)").arg(alike.lastRecord).arg(alike.lastLine);
      summary.text +=
          others == 1
              ? QStringLiteral(" … und 1 weitere Folie mit demselben Befund, in %1.").arg(where)
              : QStringLiteral(" … und %1 weitere Folien mit demselben Befund, die letzte in %2.")
                    .arg(others)
                    .arg(where);
      summary.alike = others;
    }
  }
  void AtField(const Slide& slide, int field, Severity severity, const QString& text) {
    Add(scriptName_, slide.lines[field - 1], slide.record, field, severity, text);
  }

  bool FolderThere() {
    // Asked without the trailing separator, with which a file would not be there at all.
    const QFileInfo info(QDir(folder_).absolutePath());
    const QString name = QDir::toNativeSeparators(given_);
    if (!info.exists()) {
      Add(name, 0, 0, 0, Severity::Error, QStringLiteral("Den Demo-Ordner gibt es nicht."));
      return false;
    }
    if (!info.isDir()) {
      Add(name, 0, 0, 0, Severity::Error, QStringLiteral("Das ist kein Ordner."));
      return false;
    }
    return true;
  }

  void ReadScript() {
    const QString path = platform::ResolveInFolder(folder_, demo::kScript);
    scriptName_ = QFileInfo(path).fileName();
    if (!platform::IsInsideFolder(folder_, path)) {
      Add(scriptName_, 0, 0, 0, Severity::Error,
          QStringLiteral("Das Demo-Skript ist ein Verweis auf \"%1\", außerhalb des "
                         "Demo-Ordners; die Vorführung liest nur ein Skript aus diesem Ordner.")
              .arg(platform::LinkTargetOutside(folder_, path)));
      return;
    }
    if (const QString why = platform::WhyNotReadable(path); !why.isEmpty()) {
      Add(scriptName_, 0, 0, 0, Severity::Error, QStringLiteral("Das Demo-Skript %1.").arg(why));
      return;
    }
    QString error;
    std::optional<platform::FieldReader> reader = platform::FieldReader::Open(path, &error);
    if (!reader) {
      Add(scriptName_, 0, 0, 0, Severity::Error, error);
      return;
    }
    if (scriptName_ != demo::kScript) {
      Add(scriptName_, 0, 0, 0, Severity::Warning,
          QStringLiteral("Die Vorführung sucht \"%1\" und nimmt diese Datei nur, weil sich die "
                         "Namen bloß in Groß- und Kleinschreibung unterscheiden.")
              .arg(demo::kScript));
    }

    scriptRead_ = true;
    const script::Ending ending = script::ReadRecords(
        *reader, [this](int record, const slide::Record& fields, const script::FieldLines& lines) {
          // The show never reaches the slides past the last it can count: they are read to
          // the end of the script, as the show reads them, but not checked.
          if (record > kMostSlides) {
            if (record == kMostSlides + 1) firstUnreachableLine_ = lines[0];
            return;
          }
          Slide slide;
          slide.record = record;
          slide.lines = lines;
          slide.name = slide::TrimSpaces(platform::windows1252::Decode(fields[0])).toString();
          slide.sizeText = slide::TrimSpaces(platform::windows1252::Decode(fields[3])).toString();
          // Whether a slide can be played does not depend on its caption: a check for that
          // alone does not hold it, which for a caption of megabytes is most of the memory.
          slide::Record taken = fields;
          if (scope_ == Scope::Errors) taken[9] = {};
          slide.shown = slide::ParseLine(slide::BuildLine(record, taken));
          for (int i = 0; i < slide::kFieldsPerRecord; ++i) {
            if (LooksLikeUtf8(fields[i])) {
              AtField(slide, i + 1, Severity::Warning,
                      QStringLiteral("Der Text sieht nach UTF-8 aus: die Vorführung zeigt \"%1\" "
                                     "statt \"%2\". Das Skript muss in Windows-1252 gespeichert "
                                     "sein.")
                          .arg(Quoted(platform::windows1252::Decode(fields[i])),
                               Quoted(QString::fromUtf8(fields[i]))));
            }
          }
          slides_.push_back(slide);
        });
    ending_ = ending;
  }

  void CheckCount() {
    if (ending_.records <= kMostSlides) return;
    Add(scriptName_, firstUnreachableLine_, kMostSlides + 1, 0, Severity::Error,
        QStringLiteral("Das Skript hat %1 Folien, die Vorführung zeigt höchstens %2: sie zählt "
                       "die Folien mit einer 16-Bit-Zahl und bricht nach der letzten mit einem "
                       "Überlauf ab. Dieser Datensatz ist der erste, der nicht mehr passt.")
            .arg(ending_.records)
            .arg(kMostSlides));
  }

  // The end of the script comes last, after the slides before it.
  void CheckEnding() {
    if (ending_.cutOff) {
      Add(scriptName_, ending_.firstLine, ending_.records + 1, ending_.fieldsRead + 1,
          Severity::Error,
          QStringLiteral("Die Datei endet mitten im Datensatz (%1): nach Feld %2 fehlen %3 der "
                         "10 Felder. Die Vorführung bricht beim Laden ab.")
              .arg(script::LinesOf(ending_))
              .arg(ending_.fieldsRead)
              .arg(slide::kFieldsPerRecord - ending_.fieldsRead));
    } else if (scriptRead_ && ending_.records == 0) {
      Add(scriptName_, 0, 0, 0, Severity::Warning,
          QStringLiteral("Das Skript enthält keine Folie: die Vorführung endet gleich nach "
                         "\"starten\"."));
    }
  }

  void CheckSlides() {
    // The measuring box and the caption label are the show's own controls.
    platform::PictureBox measure(nullptr);
    measure.setBorder(true);
    measure.setAutoSize(true);
    QWidget bar;
    platform::Label* caption = morvix_demo::CaptionLabel(&bar);

    bool stretching = false;  // the start of a show switches it off
    int firstScaled = 0;
    std::vector<int> stretchedLater;
    for (const Slide& slide : slides_) {
      const bool sizeUsable = CheckFontSize(slide);
      PictureFile* picture = CheckName(slide) ? CheckPicture(slide) : nullptr;
      // A picture that cannot be shown is said once, at its file; each slide that shows it
      // fails.
      if (picture && !picture->usable) failing_.insert(slide.record);
      if (picture && picture->usable) {
        measure.setPicture(picture->picture);
        const fitting::Placement place = fitting::Place(
            static_cast<float>(measure.Height()), static_cast<float>(measure.Width()),
            morvix_demo::kShowHeight, morvix_demo::kShowWidth, morvix_demo::kShowMargin);
        if (place.scaled) {
          ReportScaled(slide, *picture, place);
          if (!stretching) firstScaled = slide.record;
          stretching = true;
        } else if (stretching) {
          stretchedLater.push_back(slide.record);
        }
      }
      if (sizeUsable) CheckCaption(slide, caption);
    }
    if (!stretchedLater.empty()) {
      const Slide& first = slides_[firstScaled - 1];
      AtField(first, 1, Severity::Warning,
              QStringLiteral("Von dieser Folie an zeigt die Vorführung jedes Bild auf seinen "
                             "Messrahmen gestreckt, 4 Pixel größer und dadurch leicht unscharf, "
                             "auch die Bilder, die hineinpassen: %1.")
                  .arg(SlideList(stretchedLater)));
    }
  }

  // The errors of each slide, without the warnings of fitting and captions.
  void CheckSlidesPlayable() {
    for (const Slide& slide : slides_) {
      CheckFontSize(slide);
      PictureFile* picture = CheckName(slide) ? CheckPicture(slide) : nullptr;
      if (picture && !picture->usable) failing_.insert(slide.record);
    }
  }

  // Whether the picture the show takes is worth a look: the one named, or one of the cut
  // name that is there.
  bool CheckName(const Slide& slide) {
    if (slide.name == slide.shown.picture) return true;
    // A name no file can have is said once, where the picture is checked.
    if (!platform::ControlCharacterIn(slide.shown.picture).isEmpty()) return true;
    const bool cutExists = QFileInfo::exists(demo::PicturePath(datenpfad_, slide.shown.picture));
    AtField(slide, 1, Severity::Error,
            QStringLiteral("Der Bildname \"%1\" hat %2 Zeichen; die Vorführung liest nur die "
                           "ersten %3: \"%4\". %5")
                .arg(Quoted(slide.name))
                .arg(slide.name.size())
                .arg(kPictureNameWidth)
                .arg(slide.shown.picture)
                .arg(cutExists ? QStringLiteral("Eine Datei dieses Namens gibt es: die "
                                                "Vorführung zeigt sie statt des gemeinten Bildes.")
                               : QStringLiteral("Eine Datei dieses Namens gibt es nicht.")));
    return cutExists;
  }

  // Whether the size can be used to measure the caption.
  bool CheckFontSize(const Slide& slide) {
    const float size = slide.shown.fontSize;
    if (size <= 0) {
      AtField(slide, 4, Severity::Error,
              QStringLiteral("Die Schriftgröße \"%1\" liest die Vorführung als %2: die "
                             "Bildunterschrift ist nicht zu lesen. Erwartet wird eine Zahl mit "
                             "\".\" als Dezimalpunkt, etwa 12 oder 10.5.")
                  .arg(Quoted(slide.sizeText), Number(size)));
      return false;
    }
    if (size > kLargestFontSize) {
      AtField(slide, 4, Severity::Error,
              QStringLiteral("Die Schriftgröße \"%1\" liest die Vorführung als %2 Punkt, mehr "
                             "als %3.")
                  .arg(Quoted(slide.sizeText), Number(size), Number(kLargestFontSize)));
      return false;
    }
    if (const int pixels = platform::DesignPixelSize(size);
        pixels < platform::DesignPixelSize(kSmallestReadableFontSize)) {
      AtField(slide, 4, Severity::Warning,
              QStringLiteral("Die Schriftgröße \"%1\" (%2 Punkt) zeichnet die Vorführung %3 "
                             "Pixel hoch: zu klein, um die Bildunterschrift zu lesen.")
                  .arg(Quoted(slide.sizeText), Number(size))
                  .arg(pixels));
    }
    static const QRegularExpression plainNumber(QStringLiteral("^[+]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (slide.sizeText.size() > kFontSizeWidth || !plainNumber.match(slide.sizeText).hasMatch()) {
      AtField(slide, 4, Severity::Warning,
              QStringLiteral("Die Schriftgröße \"%1\" liest die Vorführung als %2 Punkt.")
                  .arg(Quoted(slide.sizeText), Number(size)));
    }
    return true;
  }

  PictureFile* CheckPicture(const Slide& slide) {
    const QString& name = slide.shown.picture;
    if (name.isEmpty()) {
      AtField(slide, 1, Severity::Error,
              QStringLiteral("Feld 1 nennt kein Bild: die Vorführung bricht hier ab."));
      return nullptr;
    }
    if (const QString control = platform::ControlCharacterIn(name); !control.isEmpty()) {
      AtField(slide, 1, Severity::Error,
              QStringLiteral("Der Bildname \"%1\" enthält das Steuerzeichen %2; so kann keine "
                             "Datei heißen: die Vorführung bricht bei Folie %3 ab.")
                  .arg(platform::Escaped(name), control)
                  .arg(slide.record));
      return nullptr;
    }
    const QString path = demo::PicturePath(datenpfad_, name);
    if (!platform::IsInsideFolder(datenpfad_, path)) {
      const QString target = platform::LinkTargetOutside(datenpfad_, path);
      AtField(slide, 1, Severity::Error,
              (target.isEmpty()
                   ? QStringLiteral("Das Bild \"%1\" liegt nicht im Ordner \"%2\"")
                         .arg(name, demo::kDataFolder)
                   : QStringLiteral("Das Bild \"%1\" ist ein Verweis auf \"%2\", außerhalb des "
                                    "Ordners \"%3\"")
                         .arg(name, target, demo::kDataFolder)) +
                  QStringLiteral("; die Vorführung zeigt nur Bilder aus diesem Ordner."));
      return nullptr;
    }
    if (!QFileInfo::exists(path)) {
      AtField(slide, 1, Severity::Error,
              QStringLiteral("Das Bild \"%1\" fehlt im Ordner \"%2\": die Vorführung bricht bei "
                             "Folie %3 ab.")
                  .arg(name, demo::kDataFolder)
                  .arg(slide.record));
      return nullptr;
    }
    const QString relative = QDir::fromNativeSeparators(demo::kDataFolder + u'/' +
                                                        QDir(datenpfad_).relativeFilePath(path));
    // Compared as the whole name below the data folder, with "\\" between its folders.
    QString asWritten = name;
    asWritten.replace(u'\\', u'/');
    if (QDir(datenpfad_).relativeFilePath(path) != QDir::cleanPath(asWritten)) {
      AtField(slide, 1, Severity::Warning,
              QStringLiteral("Das Bild heißt \"%1\", nicht \"%2\": die Vorführung nimmt es, aber "
                             "auf Systemen, die Groß- und Kleinschreibung unterscheiden, sollte "
                             "der Name stimmen.")
                  .arg(relative, name));
    }

    auto [it, first] = pictures_.try_emplace(path);
    PictureFile& picture = it->second;
    picture.slides.push_back(slide.record);
    if (first) Examine(path, relative, &picture);
    return &picture;
  }

  void Examine(const QString& path, const QString& relative, PictureFile* picture) {
    // The show's own loader and decoder decide, with the show's words: a file the show
    // cannot open, a picture it refuses for its cost or that does not decode whole is an
    // error here too, and the show stops at the first slide that shows it. Every pixel is
    // decoded, at an eighth of the size where the format makes that cheap.
    if (const platform::Picture held = Remembered(path); !held.isNull()) {
      picture->usable = true;
      picture->picture = held;
      return;
    }
    QString why;
    const platform::Picture header = platform::Picture::Open(path, &why);
    if (header.isNull() ||
        !header.Decode(platform::decoding::CheckSize(header.size()), &why)) {
      Add(relative, 0, 0, 0, Severity::Error,
          QStringLiteral("Die Datei %1. Die Vorführung bricht bei Folie %2 ab.")
              .arg(why)
              .arg(picture->slides.front()));
      return;
    }
    header.releasePixels();
    if (memo_) usableNow_[path] = {header, header.identity()};
    header.closeFile();
    picture->usable = true;
    picture->picture = header;
  }

  // A picture found usable by the check before, whose file is still the one it examined.
  platform::Picture Remembered(const QString& path) {
    if (!memo_) return {};
    const auto held = memo_->usable.find(path);
    if (held == memo_->usable.end()) return {};
    QString why;
    const platform::OpenFile file = platform::OpenFile::Open(path, &why);
    if (!file.isOpen() || file.identity() != held->second.identity) return {};
    usableNow_[path] = held->second;
    return held->second.header;
  }

 public:
  // The memo keeps the pictures of this check, and no others.
  void KeepInMemo() {
    if (memo_) memo_->usable = std::move(usableNow_);
  }

 private:
  void ReportScaled(const Slide& slide, const PictureFile& picture,
                    const fitting::Placement& place) {
    if (picture.slides.size() > 1) return;  // said at its first slide
    Add(QStringLiteral("%1/%2").arg(demo::kDataFolder,
                                    QDir::fromNativeSeparators(slide.shown.picture)),
        0, 0, 0, Severity::Warning,
        QStringLiteral("Das Bild ist %1 × %2 Pixel groß und passt mit seinem Messrahmen nicht "
                       "in die Vorführfläche von %3 × %4 Pixeln: die Vorführung verkleinert es "
                       "auf %5 × %6 Pixel (Folie %7).")
            .arg(picture.picture.size().width())
            .arg(picture.picture.size().height())
            .arg(platform::ToPixels(morvix_demo::kShowWidth))
            .arg(platform::ToPixels(morvix_demo::kShowHeight))
            .arg(platform::ToPixels(place.width))
            .arg(platform::ToPixels(place.height))
            .arg(slide.record));
  }

  void CheckCaption(const Slide& slide, platform::Label* caption) {
    if (slide.shown.caption.isEmpty()) return;
    // The same steps as the show takes for each slide.
    caption->setFontSize(slide.shown.fontSize);
    caption->setFontBold(slide.shown.bold);
    // Of a caption too long to be measured whole, what its beginning needs is the least
    // that the whole needs.
    const bool cut = slide.shown.caption.size() > kLongestMeasuredCaption;
    caption->setCaption(cut ? slide.shown.caption.first(kLongestMeasuredCaption)
                            : slide.shown.caption);
    // One layout serves both measures: laying out is most of a check's time.
    const QRect laidOut = caption->LaidOutText();
    CheckCaptionWidth(slide, *caption, laidOut, cut);
    const int needed = laidOut.height();
    if (needed <= caption->height()) return;
    const int lineSpacing = std::max(1, caption->fontMetrics().lineSpacing());
    const int neededLines = (needed + lineSpacing - 1) / lineSpacing;
    const int shownLines = caption->height() / lineSpacing;
    AtField(slide, 10, Severity::Warning,
            QStringLiteral("Die Bildunterschrift %1braucht bei %2 Punkt%3 %4%5, die Leiste "
                           "zeigt nur %6: der Rest ist nicht zu sehen.")
                .arg(cut ? QStringLiteral("hat %1 Zeichen und ").arg(slide.shown.caption.size())
                         : QString())
                .arg(Number(slide.shown.fontSize))
                .arg(slide.shown.bold ? QStringLiteral(" fett") : QString())
                .arg(cut ? QStringLiteral("mindestens ") : QString())
                .arg(Lines(neededLines), Lines(shownLines)));
  }

  // The caption label reaches past the window's right edge: a line laid out beyond what the
  // window shows of it loses its last letters.
  void CheckCaptionWidth(const Slide& slide, const platform::Label& caption,
                         const QRect& laidOut, bool cut) {
    const int seen = platform::ToPixels(morvix_demo::kClientWidth) - caption.x();
    const int widest = laidOut.right() + 1;
    if (widest <= seen) return;
    AtField(slide, 10, Severity::Warning,
            QStringLiteral("Die längste Zeile der Bildunterschrift ist bei %1 Punkt%2 %3%4 "
                           "Pixel breit, das Fenster zeigt von der Leiste nur %5: am rechten "
                           "Rand fehlen Buchstaben.")
                .arg(Number(slide.shown.fontSize))
                .arg(slide.shown.bold ? QStringLiteral(" fett") : QString())
                .arg(cut ? QStringLiteral("mindestens ") : QString())
                .arg(widest)
                .arg(seen));
  }

  Scope scope_;
  QString given_;  // the folder as the caller named it
  QString folder_;
  QString datenpfad_;
  PictureMemo* memo_ = nullptr;
  std::map<QString, PictureMemo::Usable> usableNow_;
  QString scriptName_ = demo::kScript;
  bool scriptRead_ = false;
  script::Ending ending_;
  std::vector<Slide> slides_;  // those the show can reach
  int firstUnreachableLine_ = 0;
  // Findings of slides that are alike, by file, field, severity and text without what it
  // quotes and counts.
  struct Alike {
    int listed = 0;
    int more = 0;             // past the listed ones
    std::size_t summary = 0;  // the first of those, in the findings
    int lastRecord = 0;
    int lastLine = 0;
  };
  std::map<std::tuple<QString, int, Severity, QString>, Alike> alike_;
  std::map<QString, PictureFile> pictures_;
  std::set<int> failing_;  // slides with an error
  Report report_;
};

}  // namespace

void RememberDecoded(PictureMemo* memo, const platform::Picture& decoded) {
  if (decoded.isNull()) return;
  const QString path = decoded.path();
  const auto held = memo->usable.find(path);
  if (held != memo->usable.end() && held->second.identity == decoded.identity()) return;
  // The memo keeps the header alone: the decoded pixels stay the show's.
  QString why;
  const platform::Picture header = platform::Picture::Open(path, &why);
  if (header.isNull() || header.identity() != decoded.identity()) return;
  memo->usable[path] = {header, header.identity()};
  header.closeFile();
}

Report CheckFolder(const QString& folder, Scope scope, PictureMemo* memo) {
  Checker checker(folder, scope, memo);
  Report report = checker.Run();
  checker.KeepInMemo();
  return report;
}

}  // namespace checker
