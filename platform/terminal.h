#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>

// Text for the terminal and for messages: the character set the user's locale names, and
// control characters written out so that one line stays one line.
namespace platform {

// `text` in the character set of the terminal, as the locale (LC_ALL, LC_CTYPE, LANG)
// names it: UTF-8, Latin-1 for "de_DE", and so on. Characters the set lacks come out as
// near as it allows ("?" at worst). The plain C locale names no character set of its own;
// there the text is UTF-8, as terminals today take it.
QByteArray TerminalText(const QString& text);

// Writes `text` to `stream` in the terminal's character set and flushes it.
void Print(std::FILE* stream, const QString& text);

// `text` with its control characters written out: "\0", "\r", "\n", "\t", "\x1b" and so on,
// so that a name or a field read from a file cannot cut a message or run it into the next
// line. Nothing else is changed.
QString Escaped(QStringView text);

// Whether MORVIX_DEBUG=1 asks for what Qt and the libraries say beside our own words.
bool DebugMessagesWanted();

// Writes a message of Qt or a library to standard error, marked as such; for MORVIX_DEBUG=1.
void DebugMessage(const QString& text);

// From now on Qt's messages (warnings about the runtime folder, a file name, a thread) reach
// standard error only when MORVIX_DEBUG=1 asks for them; a fatal one always does. What
// matters to the user is said by the program in its own words.
void KeepQtMessagesForDebugging();

}  // namespace platform
