#pragma once

// The demo script morvix.dmo: writing it, and reading it back the way the player does.

#include <QByteArray>
#include <QDir>
#include <QStringList>
#include <QVector>

#include "slides.h"

namespace script {

inline constexpr int kFieldsPerRecord = 10;
inline constexpr int kMaxPictureName = 15;

// The fields of one record, in file order.
QStringList fields(const slides::Slide& slide);

// Returns the file's bytes; problems (a character windows-1252 cannot hold, a caption
// with a double quote) go to errors.
QByteArray compose(const QVector<slides::Slide>& show, QStringList* errors);

struct Parsed {
  QVector<QStringList> records;
  QStringList errors;
};
Parsed parse(const QByteArray& bytes);

// Reads the bytes back and compares them with the show; every finding is one line.
QStringList verify(const QByteArray& bytes, const QVector<slides::Slide>& show,
                   const QDir& pictures);

}  // namespace script
