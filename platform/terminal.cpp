/*
 * Turns text into bytes for the terminal. TerminalText looks up the locale's character set once
 * and, unless it is UTF-8 or ASCII, converts through iconv with transliteration; Print writes
 * those bytes and flushes. Escaped makes control characters visible. The installed Qt handler
 * passes Qt's output on only when MORVIX_DEBUG is exactly 1.
 */
#include "platform/terminal.h"

#ifndef _WIN32
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#endif

namespace platform {

namespace {

#ifndef _WIN32
// The character set that the user's locale names; empty for UTF-8 and for none.
QByteArray LocaleCharacterSet() {
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (!locale) return {};  // a locale that is not installed: the C locale's
  QByteArray set(nl_langinfo_l(CODESET, locale));
  freelocale(locale);
  // Spellings are compared without case, hyphens or underscores, so "utf-8", "UTF8" and "utf_8"
  // all match, and the C locale's "ANSI_X3.4-1968" reduces to "ANSIX3.41968"; an empty result
  // makes the caller use UTF-8.
  const QByteArray plain = set.toUpper().replace("-", "").replace("_", "");
  if (plain == "UTF8" || plain == "ANSIX3.41968" || plain == "ASCII") return {};
  return set;
}

QByteArray Convert(const QString& text, const QByteArray& set) {
  const iconv_t converter = iconv_open((set + "//TRANSLIT").constData(), "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return text.toUtf8();
  QByteArray in = text.toUtf8();
  QByteArray out;
  char* from = in.data();
  std::size_t left = static_cast<std::size_t>(in.size());
  char buffer[1024];
  while (left > 0) {
    char* to = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t done = iconv(converter, &from, &left, &to, &room);
    out.append(buffer, to - buffer);
    // E2BIG only means the buffer is full: its bytes are already kept and the loop goes round with
    // it empty.
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // A character that the set cannot give even near: a question mark for it.
      if (errno == EILSEQ) {
        out.append('?');
        // Skips the failing byte and each following byte of the form 10xxxxxx, so a whole
        // multi-byte UTF-8 sequence becomes a single question mark.
        do {
          ++from;
          --left;
        } while (left > 0 && (static_cast<unsigned char>(*from) & 0xC0) == 0x80);
      } else {
        break;
      }
    }
  }
  char* to = buffer;
  std::size_t room = sizeof buffer;
  // A call with no input writes out whatever the converter still holds, for sets with shift
  // states.
  iconv(converter, nullptr, nullptr, &to, &room);
  out.append(buffer, to - buffer);
  iconv_close(converter);
  return out;
}
#endif

}  // namespace

QByteArray TerminalText(const QString& text) {
#ifdef _WIN32
  return text.toLocal8Bit();
#else
  // Looked up once per process.
  static const QByteArray set = LocaleCharacterSet();
  return set.isEmpty() ? text.toUtf8() : Convert(text, set);
#endif
}

bool DebugMessagesWanted() {
  static const bool wanted = qgetenv("MORVIX_DEBUG") == "1";
  return wanted;
}

void DebugMessage(const QString& text) { Print(stderr, QStringLiteral("[debug] ") + text + u'\n'); }

void KeepQtMessagesForDebugging() {
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
      Print(stderr, text + u'\n');
    } else if (DebugMessagesWanted()) {
      DebugMessage(QStringLiteral("Qt: ") + text);
    }
  });
}

void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = TerminalText(text);
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
  std::fflush(stream);
}

QString Escaped(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // Printable means from 0x20 on, except DEL (0x7F) and the C1 controls 0x80 to 0x9F: an escape
    // character 0x1B becomes "\x1b", DEL "\x7f".
    if (u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0)) {
      out += c;
      continue;
    }
    switch (u) {
      case 0:
        out += QStringLiteral("\\0");
        break;
      case '\t':
        out += QStringLiteral("\\t");
        break;
      case '\n':
        out += QStringLiteral("\\n");
        break;
      case '\r':
        out += QStringLiteral("\\r");
        break;
      default:
        out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
    }
  }
  return out;
}

}  // namespace platform
