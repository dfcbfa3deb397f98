#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include "platform/files.h"

// Reading and decoding pictures at a bounded cost, whatever their header claims. The
// header tells what a decode will take before it begins (its pixels, and for a JPEG the
// working memory of a progressive or multi-scan file), and a picture over the bound is
// refused at once; during the decode the JPEG decoder's memory and number of scans are
// capped as well. A decode gives whole pixels or an error: a decoder warning that data are
// missing or damaged is an error too, never a grey or half-drawn picture.
namespace platform::decoding {

// The most memory one picture may take to decode, in bytes. An 8000 × 6000 photo,
// progressive or not, takes up to about 480 MB at the most.
inline constexpr qint64 kMemoryBound = qint64(512) << 20;

// The most scans a JPEG may have. Ordinary progressive files have about ten.
inline constexpr int kScanBound = 300;

// The longest side a decode gives. Qt's smooth scaling computes in 32-bit fixed point and
// goes wrong beyond it, and no screen or window is larger.
inline constexpr int kLargestSide = 32767;

struct Header {
  QSize size;
  bool opaque = false;
  QByteArray format;  // "jpeg", "png", ...
  bool progressive = false;
  qint64 cost = 0;  // bytes the decode takes at the most
};

// Reads the picture's header from `file`. Without success returns false and puts into
// *why the end of a German sentence about the file ("ist kein Bild, das die Vorführung
// lesen kann", "braucht zum Entschlüsseln mehr als 512 MB Speicher (...)").
bool ReadHeader(const OpenFile& file, Header* header, QString* why);

// Decodes all of the picture and returns its pixels scaled to `target`; a JPEG to be
// shown at half its size or less is decoded directly at a reduced size. Without success
// returns a null image and puts the reason into *why, as for ReadHeader; a target with a
// side over kLargestSide is refused so.
QImage Decode(const OpenFile& file, const Header& header, QSize target, QString* why);

// The size a picture of `natural` size is checked at: an eighth of it, where a JPEG
// decodes at a fraction of the cost, each side at least 1 and neither over kLargestSide.
QSize CheckSize(QSize natural);

}  // namespace platform::decoding
