#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

// Pictures made to break a viewer, and damaged ones, made by the tests themselves: headers
// that claim a huge picture over a body of a few bytes, JPEG files of thousands of nearly
// empty scans, files cut short.
namespace hostile {

// A JPEG of `size` pixels, baseline or progressive, of a pattern that leaves real work for
// every scan.
QByteArray Jpeg(QSize size, bool progressive);

// The JPEG with its frame header changed to claim `size`; the data stay as they were.
QByteArray ClaimingSize(QByteArray jpeg, QSize size);

// A progressive JPEG of `scans` scans: a grey picture one of whose scans is repeated over
// and over. Each repetition is valid and holds next to no data.
QByteArray ScanBomb(int scans, QSize size = {64, 64});

// A progressive JPEG whose second scan is cut in half, the rest of the file intact.
QByteArray DamagedSecondScan();

// A BMP header claiming `size` pixels, uncompressed 24-bit or run-length-encoded 8-bit,
// over a few bytes of data.
QByteArray Bmp(QSize size, bool rle);

// A PNG claiming `size` pixels whose compressed data is a few bytes, or (bomb) a deflate
// stream that unpacks to 64 MB of zeros.
QByteArray Png(QSize size, bool bomb);

// The first `fraction` of a whole picture file.
QByteArray CutShort(const QByteArray& file, double fraction);

// A whole picture file in the given format ("png", "gif", "bmp", "jpg").
QByteArray Whole(const char* format, QSize size);

}  // namespace hostile
