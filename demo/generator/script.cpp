/*
 * Writes a slide show in the player's script format and reads it back the same way the player
 * does. fields() turns one slide into ten fields in file order. compose() puts each record on one
 * line or spreads it over five, ends every line with CR LF, encodes the text as windows-1252 and
 * reports anything that would not survive. parse() decodes the bytes, splits lines strictly on CR
 * LF and gathers comma-separated, optionally quoted values into records of kFieldsPerRecord
 * fields, regardless of where the lines break. verify() parses the composed bytes and checks each
 * record against length limits, the picture folder, number and flag formats and the original
 * fields.
 */
#include "script.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace script {

namespace {

// These values go unchanged into every record.
const QString kLeft = QStringLiteral("0");
const QString kTop = QStringLiteral("0");
const QString kTextColour = QStringLiteral("&H00000000&");
const QString kBackColour = QStringLiteral("&H0080C0FF&");
const QString kMode = QStringLiteral("1");
const QString kSpeed = QStringLiteral("10");

// Maximum lengths of the fields the player carries without interpreting.
const int kCarriedLimit[kFieldsPerRecord] = {kMaxPictureName, 7, 7, 0, 0, 12, 12, 3, 6, 0};

QString sizeText(double points) {
  // Always a decimal point, whatever the locale of the machine that builds the file.
  return QString::number(points, 'g', 4);
}

QString captionField(const QString& caption) {
  // Only a comma forces quoting; unquoted captions show that both forms are read.
  if (caption.contains(QLatin1Char(','))) return QLatin1Char('"') + caption + QLatin1Char('"');
  return caption;
}

}  // namespace

// The caption is the last field, index 9, and is returned unquoted; verify() compares parsed
// records against exactly this list.
QStringList fields(const slides::Slide& slide) {
  return {slide.file,
          kLeft,
          kTop,
          sizeText(slide.fontSize),
          slide.bold ? QStringLiteral("wahr") : QStringLiteral("falsch"),
          kTextColour,
          kBackColour,
          kMode,
          kSpeed,
          slide.caption};
}

QByteArray compose(const QVector<slides::Slide>& show, QStringList* errors) {
  QString text;
  const QString crlf = QStringLiteral("\r\n");
  for (const slides::Slide& slide : show) {
    QStringList f = fields(slide);
    // Both cases are reported because parse() would read them back wrongly. A quote inside a
    // caption ends the quoted value early, and a leading space is skipped. The record is still
    // written.
    if (slide.caption.contains(QLatin1Char('"')))
      errors->append(QStringLiteral("%1: caption holds a double quote").arg(slide.file));
    if (slide.caption.startsWith(QLatin1Char(' ')))
      errors->append(QStringLiteral("%1: caption starts with a space").arg(slide.file));
    // Quoting happens after the checks and only on the caption.
    f[9] = captionField(f[9]);
    // A spread record takes five lines: file; left, top; size, bold and both colours; mode and
    // speed; caption. parse() collects fields across lines, so both layouts read back the same.
    if (slide.layout == slides::Layout::OneLine) {
      text += f.join(QLatin1Char(',')) + crlf;
    } else {
      text += f[0] + crlf;
      text += f.mid(1, 2).join(QLatin1Char(',')) + crlf;
      text += f.mid(3, 4).join(QLatin1Char(',')) + crlf;
      text += f.mid(7, 2).join(QLatin1Char(',')) + crlf;
      text += f[9] + crlf;
    }
  }
  QStringEncoder encoder("windows-1252");
  if (!encoder.isValid()) {
    errors->append(QStringLiteral("this Qt has no windows-1252 encoder"));
    // Without the encoder no bytes are produced, only the error.
    return {};
  }
  QByteArray bytes = encoder.encode(text);
  // Characters the encoding cannot hold are reported, but the encoded bytes are still returned.
  if (encoder.hasError())
    errors->append(QStringLiteral("a caption holds a character windows-1252 cannot represent"));
  return bytes;
}

Parsed parse(const QByteArray& bytes) {
  Parsed out;
  QStringDecoder decoder("windows-1252");
  const QString text = decoder.decode(bytes);
  if (decoder.hasError()) out.errors.append(QStringLiteral("bytes that are not windows-1252"));

  // Lines end with CR LF; a lone CR or LF means the file was mangled somewhere.
  QStringList lines;
  qsizetype start = 0;
  // A CR followed by LF ends the line and skips both characters. A lone CR or a lone LF also ends
  // the line but is reported. Setting i = start − 1 makes the loop's ++i land on start. Example:
  // for "a\r\nb", the CR at 1 yields "a", start becomes 3 and i becomes 2.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('\r')) {
      if (i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n'))
        out.errors.append(QStringLiteral("line %1: CR without LF").arg(lines.size() + 1));
      lines.append(text.mid(start, i - start));
      start = (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ? i + 2 : i + 1;
      i = start - 1;
    } else if (text[i] == QLatin1Char('\n')) {
      out.errors.append(QStringLiteral("line %1: LF without CR").arg(lines.size() + 1));
      lines.append(text.mid(start, i - start));
      start = i + 1;
    }
  }
  // A final CR LF leaves nothing over, so it adds no empty last line.
  if (start < text.size()) lines.append(text.mid(start));  // last line without a line end

  QStringList pending;
  for (int n = 0; n < lines.size(); ++n) {
    const QString& line = lines[n];
    // Blank lines add no fields, so they cannot shift the record boundaries.
    if (line.isEmpty()) continue;
    qsizetype pos = 0;
    while (true) {
      while (pos < line.size() && line[pos] == QLatin1Char(' ')) ++pos;
      QString value;
      qsizetype next;
      if (pos < line.size() && line[pos] == QLatin1Char('"')) {
        // A quoted value runs to the next quote, commas included. Text other than spaces between
        // that quote and the next comma is reported and dropped.
        const qsizetype close = line.indexOf(QLatin1Char('"'), pos + 1);
        if (close < 0) {
          out.errors.append(QStringLiteral("line %1: quote not closed").arg(n + 1));
          value = line.mid(pos + 1);
          next = -1;
        } else {
          value = line.mid(pos + 1, close - pos - 1);
          next = line.indexOf(QLatin1Char(','), close + 1);
          const QString ignored = line.mid(close + 1, next < 0 ? -1 : next - close - 1);
          if (!ignored.trimmed().isEmpty())
            out.errors.append(QStringLiteral("line %1: text after a closing quote").arg(n + 1));
        }
      } else {
        // An unquoted value runs up to the next comma and keeps any trailing spaces. After a
        // trailing comma, the next pass finds pos at the line end and adds one empty field.
        next = line.indexOf(QLatin1Char(','), pos);
        value = line.mid(pos, next < 0 ? -1 : next - pos);
      }
      pending.append(value);
      // Every tenth field closes a record, whether the fields came from one line or from several.
      if (pending.size() == kFieldsPerRecord) {
        out.records.append(pending);
        pending.clear();
      }
      if (next < 0) break;
      pos = next + 1;
    }
  }
  // Fields left over mean the last record is incomplete; they are reported, not returned.
  if (!pending.isEmpty())
    out.errors.append(
        QStringLiteral("%1 fields after the last complete record").arg(pending.size()));
  return out;
}

QStringList verify(const QByteArray& bytes, const QVector<slides::Slide>& show,
                   const QDir& pictures) {
  QStringList problems;
  // parse() accepts a last line with no line end, so the final CR LF is checked here.
  if (!bytes.endsWith("\r\n")) problems.append(QStringLiteral("the file does not end with CR LF"));
  const Parsed parsed = parse(bytes);
  problems += parsed.errors;
  if (parsed.records.size() != show.size())
    problems.append(
        QStringLiteral("%1 records read, %2 written").arg(parsed.records.size()).arg(show.size()));

  for (int r = 0; r < parsed.records.size(); ++r) {
    const QStringList& rec = parsed.records[r];
    const QString where = QStringLiteral("record %1 (%2)").arg(r + 1).arg(rec[0]);
    // A limit of 0 means the field is not checked; field numbers in the message count from 1.
    for (int f = 0; f < kFieldsPerRecord; ++f)
      if (kCarriedLimit[f] > 0 && rec[f].size() > kCarriedLimit[f])
        problems.append(QStringLiteral("%1: field %2 longer than %3")
                            .arg(where)
                            .arg(f + 1)
                            .arg(kCarriedLimit[f]));
    if (rec[0] != rec[0].toLower())
      problems.append(where + QStringLiteral(": picture name not in lower case"));
    const QFileInfo picture(pictures.filePath(rec[0]));
    if (!picture.isFile())
      problems.append(where + QStringLiteral(": picture missing in ") + pictures.path());
    bool ok = false;
    // The size must convert to a double and must not contain a comma; both conditions have to
    // hold.
    rec[3].toDouble(&ok);
    if (!ok || rec[3].contains(QLatin1Char(',')))
      problems.append(where + QStringLiteral(": font size is not a decimal number"));
    if (rec[4] != QLatin1String("wahr") && rec[4] != QLatin1String("falsch"))
      problems.append(where + QStringLiteral(": bold flag is neither wahr nor falsch"));
    // The r < show.size() guard keeps the comparison within the show when more records were read
    // than slides were written.
    if (r < show.size() && rec != fields(show[r]))
      problems.append(where + QStringLiteral(": reads back differently from what was written"));
  }
  return problems;
}

}  // namespace script
