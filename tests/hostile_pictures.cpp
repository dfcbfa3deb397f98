/*
 * Builds damaged and oversized picture files in memory for the viewer tests. A fixed pattern is
 * encoded through Qt's image writers; the JPEG functions then split that file into marker segments
 * to rewrite its frame header, splice extra scans or cut a scan short. BMP and PNG files are
 * assembled byte by byte instead, with PNG chunks carrying their own checksums. No state is
 * shared, and each function returns a new byte array.
 */
#include "tests/hostile_pictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <vector>

namespace hostile {
namespace {

// Each channel varies with x, y or x*y, so every block differs and the encoder has real work; for
// example, pixel (10, 3) is rgb(70, 39, 30).
QImage Pattern(QSize size, QImage::Format format = QImage::Format_RGB32) {
  QImage image(size, format);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      image.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x * y) % 256));
    }
  }
  return image;
}

QByteArray Write(const QImage& image, const char* format, bool progressive = false) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setProgressiveScanWrite(progressive);
  writer.write(image);
  return bytes;
}

// One marker segment of a JPEG file: its marker and where it begins and ends; for a scan,
// the end is that of its entropy-coded data.
struct Segment {
  unsigned char marker;
  qsizetype begin, end;
};

// The walk starts at offset 2, past the start-of-image marker. Each segment's big-endian length
// counts its own two bytes but not the marker. The walk stops at end-of-image, at a byte other
// than 0xFF, or when a length field would lie past the end.
std::vector<Segment> Segments(const QByteArray& jpeg) {
  std::vector<Segment> segments;
  const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(jpeg[i]); };
  qsizetype at = 2;
  while (at + 2 <= jpeg.size() && byte(at) == 0xFF) {
    const unsigned char marker = byte(at + 1);
    if (marker == 0xD9) {
      segments.push_back({marker, at, at + 2});
      break;
    }
    if (at + 4 > jpeg.size()) break;
    // Example: a segment at 20 whose length bytes are 0x00 0x11 ends at 20 + 2 + 17 = 39.
    qsizetype end = at + 2 + (byte(at + 2) << 8 | byte(at + 3));
    if (marker == 0xDA) {
      // A scan's coded data runs on to the next real marker. A 0xFF followed by 0x00 is a stuffed
      // byte and 0xD0 to 0xD7 are restart markers, so neither of them ends the scan.
      while (end + 1 < jpeg.size() && !(byte(end) == 0xFF && byte(end + 1) != 0 &&
                                        (byte(end + 1) < 0xD0 || byte(end + 1) > 0xD7))) {
        ++end;
      }
    }
    segments.push_back({marker, at, end});
    at = end;
  }
  return segments;
}

// JPEG headers store 16-bit fields high byte first.
void Put16(QByteArray& bytes, qsizetype at, int value) {
  bytes[at] = char(value >> 8);
  bytes[at + 1] = char(value);
}

QByteArray Le32(quint32 value) {
  QByteArray bytes(4, 0);
  qToLittleEndian(value, bytes.data());
  return bytes;
}

QByteArray Le16(quint16 value) {
  QByteArray bytes(2, 0);
  qToLittleEndian(value, bytes.data());
  return bytes;
}

// Bitwise CRC-32 using the reflected polynomial 0xEDB88320, the checksum that PNG chunks carry.
quint32 Crc32(const QByteArray& bytes) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

// The length field counts only the data, while the CRC covers the type and the data together.
QByteArray Chunk(const char* type, const QByteArray& data) {
  QByteArray chunk(4, 0);
  qToBigEndian(quint32(data.size()), chunk.data());
  const QByteArray body = QByteArray(type) + data;
  QByteArray crc(4, 0);
  qToBigEndian(Crc32(body), crc.data());
  return chunk + body + crc;
}

}  // namespace

QByteArray Jpeg(QSize size, bool progressive) { return Write(Pattern(size), "jpg", progressive); }

QByteArray ClaimingSize(QByteArray jpeg, QSize size) {
  for (const Segment& segment : Segments(jpeg)) {
    // In a frame header the height sits at +5 and the width at +7, after the marker (2 bytes), the
    // length (2) and the precision (1).
    if (segment.marker >= 0xC0 && segment.marker <= 0xC2) {
      Put16(jpeg, segment.begin + 5, size.height());
      Put16(jpeg, segment.begin + 7, size.width());
    }
  }
  return jpeg;
}

QByteArray ScanBomb(int scans, QSize size) {
  QImage grey(size, QImage::Format_Grayscale8);
  grey.fill(128);
  const QByteArray jpeg = Write(grey, "jpg", true);
  const std::vector<Segment> segments = Segments(jpeg);
  // The scan of the higher frequencies (from coefficient 6 on) holds nothing but "end of
  // block" runs for a plain grey picture. With its point transform set to 0 it may follow
  // itself any number of times; the Huffman table before it goes with each copy.
  qsizetype tableBegin = -1;
  QByteArray copy;
  int scansSoFar = 0;
  for (const Segment& segment : segments) {
    // Only a Huffman table that comes directly before a scan is kept, because tableBegin is reset
    // after every scan.
    if (segment.marker == 0xC4 && tableBegin < 0) tableBegin = segment.begin;
    if (segment.marker != 0xDA) continue;
    ++scansSoFar;
    const auto at = [&](int i) { return static_cast<unsigned char>(jpeg[segment.begin + i]); };
    // Bytes 7 and 8 are the spectral start and end, and the high nibble of byte 9 is the
    // successive-approximation high bit. This picks the first 6..63 pass, and only its first
    // occurrence.
    if (copy.isEmpty() && at(7) == 6 && at(8) == 63 && (at(9) >> 4) == 0) {
      const qsizetype from = tableBegin < 0 ? segment.begin : tableBegin;
      copy = jpeg.mid(from, segment.end - from);
      copy[segment.begin - from + 9] = 0;  // Ah = 0, Al = 0
    }
    tableBegin = -1;
  }
  // The walk ends on end-of-image, so the last segment marks where the copies are inserted.
  const qsizetype end = segments.back().begin;  // the end-of-image marker
  QByteArray bomb = jpeg.left(end);
  bomb.reserve(end + copy.size() * (scans - scansSoFar) + 2);
  // scansSoFar is the encoder's own scan count; if `scans` is not larger than it, no copy is
  // added.
  for (int i = scansSoFar; i < scans; ++i) bomb += copy;
  return bomb + jpeg.mid(end);
}

QByteArray DamagedSecondScan() {
  QByteArray jpeg = Jpeg({256, 256}, true);
  int scan = 0;
  for (const Segment& segment : Segments(jpeg)) {
    if (segment.marker != 0xDA || ++scan != 2) continue;
    // The coded data begins after the marker and the header's stated length.
    const qsizetype header = segment.begin + 2 +
                             (static_cast<unsigned char>(jpeg[segment.begin + 2]) << 8 |
                              static_cast<unsigned char>(jpeg[segment.begin + 3]));
    // The later half of the coded data is removed, so the following markers move up and stay
    // intact.
    const qsizetype half = (segment.end - header) / 2;
    return jpeg.remove(header + half, segment.end - header - half);
  }
  // If the file has fewer than two scans, the result is empty.
  return {};
}

QByteArray Bmp(QSize size, bool rle) {
  // 8-bit run-length data needs a palette of 256 four-byte entries; 24-bit data has no palette.
  const quint32 palette = rle ? 256 * 4 : 0;
  const quint32 offset = 14 + 40 + palette;
  const QByteArray data = rle ? QByteArray("\x00\x01", 2) : QByteArray(16, '\x40');
  QByteArray bmp = "BM" + Le32(offset + data.size()) + Le32(0) + Le32(offset);
  // The 40-byte info header; the compression field is 1 for the run-length case and 0 otherwise.
  bmp += Le32(40) + Le32(size.width()) + Le32(size.height()) + Le16(1) + Le16(rle ? 8 : 24) +
         Le32(rle ? 1 : 0) + Le32(data.size()) + Le32(2835) + Le32(2835) + Le32(rle ? 256 : 0) +
         Le32(0);
  bmp += QByteArray(palette, '\x20');
  return bmp + data;
}

QByteArray Png(QSize size, bool bomb) {
  QByteArray header(13, 0);
  qToBigEndian(quint32(size.width()), header.data());
  qToBigEndian(quint32(size.height()), header.data() + 4);
  header[8] = 8;  // bits per sample
  header[9] = 2;  // RGB
  // With `bomb`, this is 64 << 20 = 67,108,864 zero bytes, which compress to very little at level
  // 9.
  const QByteArray raw(bomb ? 64 << 20 : 16, 0);
  // What is left after Qt's prefix is a zlib stream, which is what IDAT holds.
  const QByteArray compressed = qCompress(raw, 9).mid(4);  // without Qt's length prefix
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", compressed) +
         Chunk("IEND", {});
}

QByteArray CutShort(const QByteArray& file, double fraction) {
  // Truncates toward zero; for example, a 1000-byte file at 0.3 keeps 300 bytes.
  return file.left(static_cast<qsizetype>(file.size() * fraction));
}

QByteArray Whole(const char* format, QSize size) {
  if (QByteArray(format) == "gif") {
    // Qt writes no GIF: ImageMagick does, from a PNG of the same pattern.
    QTemporaryDir dir;
    QFile png(dir.filePath("p.png"));
    png.open(QIODevice::WriteOnly);
    png.write(Write(Pattern(size), "png"));
    png.close();
    // Blocks until convert exits; the temporary directory and its files are removed when the
    // function returns.
    QProcess::execute("convert", {dir.filePath("p.png"), dir.filePath("p.gif")});
    QFile gif(dir.filePath("p.gif"));
    gif.open(QIODevice::ReadOnly);
    return gif.readAll();
  }
  return Write(Pattern(size), format);
}

}  // namespace hostile
