/*
 * Serialises IndexedImage values into the byte layout of Windows icon and cursor files, all
 * numbers little-endian. bitmapResource turns one image into a headed block holding a palette, a
 * bottom-up colour bitmap and an AND mask. resourceFile writes the six-byte file header and one
 * 16-byte directory entry per image, then appends the blocks in order at the offsets those entries
 * give. iconFile and cursorFile only choose the type word and the two words each entry carries.
 */
#include "winicon.h"

#include <QtEndian>
#include <stdexcept>

namespace winicon {

namespace {

void put8(QByteArray& out, int v) { out.append(char(v & 0xff)); }

void put16(QByteArray& out, quint16 v) {
  char b[2];
  qToLittleEndian(v, b);
  out.append(b, 2);
}

void put32(QByteArray& out, quint32 v) {
  char b[4];
  qToLittleEndian(v, b);
  out.append(b, 4);
}

// Bitmap rows are padded to whole 32-bit words.
int rowBytes(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

// Example: 32 pixels at 4 bits are 128 bits, 16 bytes a row; 16 pixels at 1 bit are 16 bits,
// padded to 4 bytes.
int xorSize(const IndexedImage& im) { return rowBytes(im.width, im.bitsPerPixel) * im.height; }
int andSize(const IndexedImage& im) { return rowBytes(im.width, 1) * im.height; }

constexpr int kInfoHeaderSize = 40;
constexpr int kFileHeaderSize = 6;
constexpr int kDirEntrySize = 16;

}  // namespace

// Every pixel starts as kTransparent, so a drawing only needs to set the pixels it covers.
IndexedImage::IndexedImage(int w, int h, int bpp, std::vector<QRgb> colours)
    : width(w),
      height(h),
      bitsPerPixel(bpp),
      palette(std::move(colours)),
      pixels(static_cast<size_t>(w) * h, kTransparent) {
  if (bpp != 1 && bpp != 4) throw std::invalid_argument("only 1 and 4 bits per pixel are written");
  // The check runs after the members are built, so a bad bit depth or palette still throws before
  // any image is used.
  if (palette.size() != (size_t(1) << bpp))
    throw std::invalid_argument("palette must have exactly 2^bpp entries");
}

QByteArray bitmapResource(const IndexedImage& im) {
  const int colours = 1 << im.bitsPerPixel;
  QByteArray out;
  put32(out, kInfoHeaderSize);
  put32(out, quint32(im.width));
  // The header height counts the colour bitmap and the mask together, so a 32 x 32 image declares
  // 64.
  put32(out, quint32(im.height * 2));  // colour bitmap and mask stacked
  put16(out, 1);                       // planes
  put16(out, quint16(im.bitsPerPixel));
  put32(out, 0);  // BI_RGB
  // The image size covers both the colour bitmap and the mask that follow the palette.
  put32(out, quint32(xorSize(im) + andSize(im)));
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);  // all 2^bpp palette entries are used
  put32(out, 0);
  // Palette entries are written blue, green, red, then a zero byte.
  for (int i = 0; i < colours; ++i) {
    const QRgb c = im.palette[size_t(i)];
    put8(out, qBlue(c));
    put8(out, qGreen(c));
    put8(out, qRed(c));
    put8(out, 0);
  }

  const int xorRow = rowBytes(im.width, im.bitsPerPixel);
  // Rows are written from the bottom row up, while pixels holds the top row first.
  for (int y = im.height - 1; y >= 0; --y) {  // bottom-up
    QByteArray row(xorRow, '\0');
    for (int x = 0; x < im.width; ++x) {
      int index = im.at(x, y);
      // Transparent pixels become index 0 here; their mask bit set below is what makes them
      // transparent.
      if (index == IndexedImage::kTransparent) index = 0;
      if (index < 0 || index >= colours) throw std::out_of_range("pixel index outside the palette");
      const int bit = x * im.bitsPerPixel;
      // Pixels are packed from the high bits down: at 4 bits, x = 2 goes into the high nibble of
      // byte 1 (shift 4) and x = 3 into its low nibble (shift 0); at 1 bit, x = 0 is bit 7 of byte
      // 0.
      const int shift = 8 - im.bitsPerPixel - (bit % 8);
      row[bit / 8] = char(row[bit / 8] | (index << shift));
    }
    out.append(row);
  }

  const int andRow = rowBytes(im.width, 1);
  for (int y = im.height - 1; y >= 0; --y) {
    QByteArray row(andRow, '\0');
    for (int x = 0; x < im.width; ++x)
      if (im.at(x, y) == IndexedImage::kTransparent)
        row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
    out.append(row);
  }
  return out;
}

namespace {

// Icons and cursors share one layout; only the type word and the meaning of the
// two middle words of a directory entry differ.
QByteArray resourceFile(quint16 type, const std::vector<IndexedImage>& images,
                        const std::vector<std::pair<quint16, quint16>>& entryWords) {
  QByteArray out;
  put16(out, 0);
  put16(out, type);
  // The header is a zero reserved word, the type word, and the image count.
  put16(out, quint16(images.size()));

  std::vector<QByteArray> blocks;
  for (const IndexedImage& im : images) blocks.push_back(bitmapResource(im));

  // The first block starts right after the header and all entries: three images give 6 + 3 * 16 =
  // 54.
  quint32 offset = quint32(kFileHeaderSize + kDirEntrySize * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const IndexedImage& im = images[i];
    if (im.width > 256 || im.height > 256)
      throw std::invalid_argument("icon images are at most 256 pixels wide");
    // A dimension of 256 does not fit a byte and is written as 0.
    put8(out, im.width == 256 ? 0 : im.width);
    put8(out, im.height == 256 ? 0 : im.height);
    // The colour count is 2 for 1-bit and 16 for 4-bit images.
    put8(out, im.bitsPerPixel >= 8 ? 0 : 1 << im.bitsPerPixel);
    put8(out, 0);
    // entryWords needs an entry for each image; it is indexed alongside images.
    put16(out, entryWords[i].first);
    put16(out, entryWords[i].second);
    put32(out, quint32(blocks[i].size()));
    put32(out, offset);
    offset += quint32(blocks[i].size());
  }
  for (const QByteArray& b : blocks) out.append(b);
  return out;
}

}  // namespace

QByteArray iconFile(const std::vector<IndexedImage>& images) {
  std::vector<std::pair<quint16, quint16>> words;
  for (const IndexedImage& im : images)
    words.emplace_back(1, quint16(im.bitsPerPixel));  // planes, bit count
  return resourceFile(1, images, words);
}

QByteArray cursorFile(const IndexedImage& image, int hotX, int hotY) {
  if (hotX < 0 || hotY < 0 || hotX >= image.width || hotY >= image.height)
    throw std::invalid_argument("hot spot outside the cursor");
  // Type 2 marks a cursor, and its entry words carry the hot spot instead of planes and bit depth.
  return resourceFile(2, {image}, {{quint16(hotX), quint16(hotY)}});
}

}  // namespace winicon
