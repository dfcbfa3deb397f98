#include "platform/picture_decoder.h"

#include <QIODevice>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

// libjpeg's headers need the declarations of <cstdio> before them, and its message codes
// depend on the configuration that jpeglib.h reads.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <png.h>

#include "platform/terminal.h"

namespace platform::decoding {
namespace {

constexpr int kMegabytes = int(kMemoryBound >> 20);

QString TooCostly(QSize size, bool progressive) {
  return QStringLiteral("braucht zum Entschlüsseln mehr als %1 MB Speicher (%2 × %3 Pixel%4)")
      .arg(kMegabytes)
      .arg(size.width())
      .arg(size.height())
      .arg(progressive ? QStringLiteral(", progressives JPEG") : QString());
}

QString TooLarge(QSize target) {
  return QStringLiteral("lässt sich nicht auf %1 × %2 Pixel bringen: mehr als %3 Pixel auf "
                        "einer Seite zeichnet die Vorführung nicht")
      .arg(target.width())
      .arg(target.height())
      .arg(kLargestSide);
}

QString NotAPicture() { return QStringLiteral("ist kein Bild, das die Vorführung lesen kann"); }

QString Damaged(const QString& detail) {
  return QStringLiteral("lässt sich nicht dekodieren: %1").arg(detail);
}

QString CutShort() { return Damaged(QStringLiteral("die Datei endet mitten in den Bilddaten")); }

QString DamagedData() { return Damaged(QStringLiteral("die Bilddaten sind beschädigt")); }

QString TooManyScans() {
  return Damaged(QStringLiteral("die Datei besteht aus mehr als %1 Teilbildern (Scans); so "
                                "viele hat kein gewöhnliches Bild")
                     .arg(kScanBound));
}

// Qt's decoders refuse images above their own limit; ours is checked before, from the
// header, so theirs is set to the same bound.
void RaiseQtLimitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { QImageReader::setAllocationLimit(kMegabytes); });
}

// The file as Qt's decoders read it: from the one open descriptor. It notes a read that
// came short, which for some formats is the only sign of a file cut short.
class FileDevice : public QIODevice {
 public:
  explicit FileDevice(const OpenFile& file) : file_(file) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return false; }
  qint64 size() const override { return file_.size(); }
  bool seek(qint64 pos) override {
    if (!QIODevice::seek(pos)) return false;
    offset_ = pos;
    return true;
  }
  void CountShortReads() { cameShort_ = false; }
  bool cameShort() const { return cameShort_; }

 protected:
  qint64 readData(char* data, qint64 max) override {
    const qint64 n = file_.ReadAt(offset_, data, max);
    if (n < max) cameShort_ = true;
    if (n > 0) offset_ += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  OpenFile file_;
  qint64 offset_ = 0;
  bool cameShort_ = false;
};

// Whether a GIF file holds its blocks whole. Qt's decoder shows what it has of a GIF cut
// short without a word; walking the blocks finds the cut. A file that ends right after a
// whole block and lacks only its closing byte is taken as whole, as every viewer takes it.
bool GifIsWhole(const OpenFile& file) {
  qint64 at = 0;
  const auto byte = [&]() -> int {
    unsigned char c;
    if (file.ReadAt(at, reinterpret_cast<char*>(&c), 1) != 1) return -1;
    ++at;
    return c;
  };
  // Data sub-blocks: a length byte and as many bytes, up to a length of 0.
  const auto skipBlocks = [&] {
    for (;;) {
      const int size = byte();
      if (size <= 0) return size == 0;
      at += size;
    }
  };
  const auto table = [](int packed) { return packed & 0x80 ? 3 * (2 << (packed & 7)) : 0; };
  at = 10;
  const int screen = byte();
  if (screen < 0) return false;
  at = 13 + table(screen);
  for (;;) {
    if (at > file.size()) return false;
    const int introducer = byte();
    if (introducer < 0) return at == file.size();
    if (introducer == 0x3B) return true;
    if (introducer == 0x21) {
      if (byte() < 0 || !skipBlocks()) return false;
    } else if (introducer == 0x2C) {
      at += 8;
      const int packed = byte();
      if (packed < 0) return false;
      at += table(packed) + 1;  // the colour table and the LZW code size
      if (!skipBlocks()) return false;
    } else {
      return false;
    }
  }
}

// ---- JPEG, decoded with libjpeg directly ---------------------------------------------------
//
// libjpeg reports errors by a long jump out of its own code. The functions that call it
// hold no C++ object of their own that a jump could skip; everything they produce goes into
// the job, which lives with the caller.

struct JpegJob {
  const OpenFile* file = nullptr;
  bool headerOnly = false;
  int denominator = 1;  // decode at 1/denominator of the natural size
  QSize target;         // the size the picture is shown at
  // What the header says.
  Header header;
  // What the decode gives, or why it gave nothing.
  QImage image;
  QString why;
  JOCTET buffer[64 * 1024];
  qint64 offset = 0;
};

struct JpegErrors {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  JpegJob* job;
};

struct JpegSource {
  jpeg_source_mgr pub;
  JpegJob* job;
};

struct JpegProgress {
  jpeg_progress_mgr pub;
  JpegJob* job;
};

[[noreturn]] void Fail(j_common_ptr cinfo, QString (*why)()) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  errors->job->why = why();
  std::longjmp(errors->jump, 1);
}

QString ForErrorCode(int code) {
  switch (code) {
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
    case JERR_TFILE_CREATE:
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
      return QString();  // said with the picture's size
    case JERR_NO_SOI:
      return NotAPicture();
    default:
      return DamagedData();
  }
}

void ErrorExit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  JpegJob* job = errors->job;
  job->why = ForErrorCode(cinfo->err->msg_code);
  if (job->why.isEmpty()) job->why = TooCostly(job->header.size, job->header.progressive);
  std::longjmp(errors->jump, 1);
}

// Warnings that data are missing or damaged end the decode; libjpeg would go on and fill
// the rest of the picture with grey. Others (an unknown JFIF version, say) and the trace
// messages are passed over, and nothing is written to standard error.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
      Fail(cinfo, CutShort);
    case JWRN_HIT_MARKER:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
      Fail(cinfo, DamagedData);
    default:
      cinfo->err->num_warnings++;
  }
}

void OutputMessage(j_common_ptr) {}

// A progressive file of thousands of nearly empty scans costs a pass over the whole picture
// for each: more than a few hundred are refused.
void Progress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kScanBound) {
    Fail(cinfo, TooManyScans);
  }
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<JpegSource*>(cinfo->src);
  JpegJob* job = source->job;
  qint64 n =
      job->file->ReadAt(job->offset, reinterpret_cast<char*>(job->buffer), sizeof job->buffer);
  if (n <= 0) {
    WARNMS(cinfo, JWRN_JPEG_EOF);  // ends the decode (EmitMessage)
    job->buffer[0] = 0xFF;
    job->buffer[1] = JPEG_EOI;
    n = 2;
  } else {
    job->offset += n;
  }
  source->pub.next_input_byte = job->buffer;
  source->pub.bytes_in_buffer = static_cast<std::size_t>(n);
  return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  auto* source = reinterpret_cast<JpegSource*>(cinfo->src);
  const auto skip = static_cast<std::size_t>(count);
  if (skip <= source->pub.bytes_in_buffer) {
    source->pub.next_input_byte += skip;
    source->pub.bytes_in_buffer -= skip;
  } else {
    source->job->offset += static_cast<qint64>(skip - source->pub.bytes_in_buffer);
    source->pub.bytes_in_buffer = 0;
  }
}

// What a decode of this header takes: the picture at its natural size, and for a file whose
// scans each hold part of the picture (progressive, or one scan per colour) the coefficients
// of the whole picture, 128 bytes for every 8 × 8 block of every component.
void Describe(const jpeg_decompress_struct& cinfo, Header* header) {
  header->format = "jpeg";
  header->size = QSize(int(cinfo.image_width), int(cinfo.image_height));
  header->opaque = true;
  header->progressive = cinfo.progressive_mode;
  const qint64 width = cinfo.image_width, height = cinfo.image_height;
  qint64 cost = width * height * (cinfo.num_components == 1 ? 1 : 4);
  if (cinfo.progressive_mode || cinfo.comps_in_scan < cinfo.num_components) {
    int maxH = 1, maxV = 1;
    for (int i = 0; i < cinfo.num_components; ++i) {
      maxH = std::max(maxH, cinfo.comp_info[i].h_samp_factor);
      maxV = std::max(maxV, cinfo.comp_info[i].v_samp_factor);
    }
    for (int i = 0; i < cinfo.num_components; ++i) {
      const qint64 h = cinfo.comp_info[i].h_samp_factor, v = cinfo.comp_info[i].v_samp_factor;
      const qint64 blocksWide = (width * h + maxH * 8 - 1) / (maxH * 8);
      const qint64 blocksHigh = (height * v + maxV * 8 - 1) / (maxV * 8);
      cost += (blocksWide + h - 1) / h * h * ((blocksHigh + v - 1) / v * v) * 128;
    }
  }
  header->cost = cost;
}

// Pictures this large get pages of their own: given back, they go back to the system at
// once. From the heap, a slide's pixels freed would stay behind as a hole that mostly only
// the next slide of the same size could use, and a show would hold several of them.
// A picture that is only a step on the way to the size it is shown at (`kept` false) is
// given back within moments, and takes heap pages that were used before: new pages cost
// the system a fault each, more than a decode's time for a slide's worth of them.
constexpr qsizetype kOwnPagesFrom = qsizetype(256) << 10;

#if defined(__linux__)
// Where the system gives memory in blocks of 2 MB (transparent huge pages, on request), a
// picture's pages are laid so that the whole blocks inside them are such blocks: a slide of
// 1008 x 596 then comes in with one fault for its first 2 MB instead of 512. A fault is
// cheap on a machine of its own, but in a virtual machine the host may have to fill in each
// page as well: there, writing a freshly mapped 2.4 MB slide took 3.3 ms with small pages
// and 0.3 ms with large ones. The pages held are the same either way: only whole blocks
// inside the picture are asked for, the rest stays in small pages.
constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;

struct OwnPages {
  void* start;
  std::size_t bytes;
};

// Fresh, writable pages for `bytes`, all mapped in; nullptr if the system has none.
OwnPages* MapOwnPages(std::size_t bytes) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t length = (bytes + page - 1) / page * page;
  const std::size_t wholeBlocks = length / kLargePage * kLargePage;
  if (wholeBlocks == 0) {
    // Every pixel is written at once, so the pages are made in one call (MAP_POPULATE)
    // rather than by a fault each.
    void* pages = mmap(nullptr, length, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return pages == MAP_FAILED ? nullptr : new OwnPages{pages, length};
  }
  // Room for the pages to start at a block's boundary; what lies before and after it is
  // given back at once.
  void* room = mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) return nullptr;
  const auto from = reinterpret_cast<std::uintptr_t>(room);
  const std::uintptr_t start = (from + kLargePage - 1) / kLargePage * kLargePage;
  if (start > from) munmap(room, start - from);
  if (const std::uintptr_t end = from + length + kLargePage; end > start + length) {
    munmap(reinterpret_cast<void*>(start + length), end - start - length);
  }
  auto* pages = reinterpret_cast<void*>(start);
  // Either advice may be refused (no large pages here, an older kernel): the pages then
  // come in small, and as they are written.
  madvise(pages, wholeBlocks, MADV_HUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
  madvise(pages, length, MADV_POPULATE_WRITE);
#endif
  return new OwnPages{pages, length};
}
#endif

QImage NewImage(int width, int height, QImage::Format format, bool kept = true) {
#if defined(__linux__)
  const qsizetype bytesPerLine =
      (qsizetype(width) * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32 * 4;
  const qsizetype bytes = bytesPerLine * height;
  if (kept && width > 0 && height > 0 && bytes >= kOwnPagesFrom) {
    OwnPages* own = MapOwnPages(size_t(bytes));
    if (!own) return {};
    return QImage(
        static_cast<uchar*>(own->start), width, height, bytesPerLine, format,
        [](void* info) {
          const auto* pages = static_cast<OwnPages*>(info);
          munmap(pages->start, pages->bytes);
          delete pages;
        },
        own);
  }
#else
  Q_UNUSED(kept);
#endif
  return QImage(width, height, format);
}

// The image, on pages of its own where it is large enough for that.
QImage Settled(const QImage& image) {
  if (image.sizeInBytes() < kOwnPagesFrom) return image;
  QImage settled = NewImage(image.width(), image.height(), image.format());
  if (settled.isNull() || settled.bytesPerLine() != image.bytesPerLine()) return image;
  std::copy_n(image.constBits(), image.sizeInBytes(), settled.bits());
  settled.setColorTable(image.colorTable());
  settled.setDevicePixelRatio(image.devicePixelRatio());
  return settled;
}

// The picture at `target`, on pages of its own where it is large enough for that. An
// opaque picture reduced to no less than half, or enlarged, is drawn straight onto those
// pages with bilinear filtering: each pixel it gives lies between source pixels no more
// than two apart, so nothing is skipped. A larger reduction averages the source, as does
// every other kind of picture.
QImage ScaledTo(const QImage& image, QSize target) {
  if (image.format() == QImage::Format_RGB32 && image.width() <= 2 * target.width() &&
      image.height() <= 2 * target.height()) {
    QImage scaled = NewImage(target.width(), target.height(), QImage::Format_RGB32);
    if (scaled.isNull()) return scaled;
    QPainter painter(&scaled);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(), target), image);
    return scaled;
  }
  return Settled(image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

uchar* Allocate(JpegJob* job, int width, int height, QImage::Format format) {
  job->image = NewImage(width, height, format, QSize(width, height) == job->target);
  return job->image.isNull() ? nullptr : job->image.bits();
}

void ConvertCmykRow(const JSAMPLE* cmyk, QRgb* out, int width) {
  // Adobe writes CMYK inverted, and so does every file that reaches us in practice.
  for (int x = 0; x < width; ++x, cmyk += 4) {
    const int k = cmyk[3];
    out[x] = qRgb(cmyk[0] * k / 255, cmyk[1] * k / 255, cmyk[2] * k / 255);
  }
}

bool RunJpeg(JpegJob* job) {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  JpegSource source;
  JpegProgress progress;
  cinfo.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = ErrorExit;
  errors.pub.emit_message = EmitMessage;
  errors.pub.output_message = OutputMessage;
  errors.job = job;
  jpeg_create_decompress(&cinfo);
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.mem->max_memory_to_use = kMemoryBound;
  source.job = job;
  source.pub.init_source = InitSource;
  source.pub.fill_input_buffer = FillInput;
  source.pub.skip_input_data = SkipInput;
  source.pub.resync_to_restart = jpeg_resync_to_restart;
  source.pub.term_source = TermSource;
  source.pub.bytes_in_buffer = 0;
  source.pub.next_input_byte = nullptr;
  cinfo.src = &source.pub;
  progress.job = job;
  progress.pub.progress_monitor = Progress;
  cinfo.progress = &progress.pub;

  jpeg_read_header(&cinfo, TRUE);
  Describe(cinfo, &job->header);
  if (job->headerOnly || job->header.cost > kMemoryBound) {
    jpeg_destroy_decompress(&cinfo);
    return true;
  }

  cinfo.scale_num = 1;
  cinfo.scale_denom = static_cast<unsigned>(job->denominator);
  const bool gray = cinfo.jpeg_color_space == JCS_GRAYSCALE;
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = gray   ? JCS_GRAYSCALE
                          : cmyk ? JCS_CMYK
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
                                 : JCS_EXT_BGRX;
#else
                                 : JCS_EXT_XRGB;
#endif
  jpeg_start_decompress(&cinfo);
  const int width = int(cinfo.output_width), height = int(cinfo.output_height);
  uchar* bits =
      Allocate(job, width, height, gray ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
  if (!bits) ERREXIT1(&cinfo, JERR_OUT_OF_MEMORY, 0);
  const qsizetype stride = job->image.bytesPerLine();
  JSAMPARRAY cmykRow = cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                         JPOOL_IMAGE, cinfo.output_width * 4, 1)
                            : nullptr;
  while (cinfo.output_scanline < cinfo.output_height) {
    uchar* line = bits + stride * cinfo.output_scanline;
    if (cmyk) {
      jpeg_read_scanlines(&cinfo, cmykRow, 1);
      ConvertCmykRow(cmykRow[0], reinterpret_cast<QRgb*>(line), width);
    } else {
      JSAMPROW row = line;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

bool IsJpeg(const OpenFile& file) {
  unsigned char start[3];
  return file.ReadAt(0, reinterpret_cast<char*>(start), 3) == 3 && start[0] == 0xFF &&
         start[1] == 0xD8 && start[2] == 0xFF;
}

// ---- PNG, decoded with libpng directly -----------------------------------------------------
//
// Through Qt, libpng would write its errors ("libpng error: Read Error") to standard error
// itself. Here its errors and warnings come to us: an error ends the decode with our words,
// a warning is passed over (written only when MORVIX_DEBUG=1 asks for it). As with libpng's
// long jumps for JPEG, everything a decode produces lives in the job, with the caller.

struct PngJob {
  const OpenFile* file = nullptr;
  bool headerOnly = false;
  QSize target;  // the size the picture is shown at
  Header header;
  QImage image;
  std::vector<png_bytep> rows;
  QString why;
  qint64 offset = 0;
  bool cameShort = false;
};

bool IsPng(const OpenFile& file) {
  png_byte start[8];
  return file.ReadAt(0, reinterpret_cast<char*>(start), 8) == 8 && png_sig_cmp(start, 0, 8) == 0;
}

void PngRead(png_structp png, png_bytep data, png_size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  const qint64 n = job->file->ReadAt(job->offset, reinterpret_cast<char*>(data), qint64(length));
  if (n < qint64(length)) {
    job->cameShort = true;
    png_error(png, "Read Error");
  }
  job->offset += n;
}

void PngError(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  job->why = job->cameShort ? CutShort() : DamagedData();
  if (DebugMessagesWanted()) DebugMessage(QStringLiteral("libpng: %1").arg(message));
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp message) {
  if (DebugMessagesWanted()) DebugMessage(QStringLiteral("libpng: %1").arg(message));
}

bool RunPng(PngJob* job) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, PngError, PngWarning);
  if (!png) {
    job->why = DamagedData();
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, job, PngRead);
  // The size is judged from the header against our own bound, before any pixel is read.
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int colorType = png_get_color_type(png, info);
  const bool alpha =
      (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  job->header.format = "png";
  job->header.size = QSize(int(std::min<png_uint_32>(width, INT_MAX)),
                           int(std::min<png_uint_32>(height, INT_MAX)));
  job->header.opaque = !alpha;
  job->header.cost = qint64(width) * qint64(height) * 4;
  if (job->headerOnly || job->header.cost > kMemoryBound) {
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }

  // Every kind of PNG becomes 8-bit BGRA (or BGRX), the layout of QImage's 32-bit formats.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  uchar* bits = nullptr;
  job->image =
      NewImage(int(width), int(height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32,
               job->header.size == job->target);
  bits = job->image.isNull() ? nullptr : job->image.bits();
  if (!bits) png_error(png, "out of memory");
  job->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) job->rows[y] = bits + job->image.bytesPerLine() * y;
  png_read_image(png, job->rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  job->rows = {};
  return true;
}

// The size a BMP's header claims, read from its info header: Qt's reader refuses sizes of
// more than about 16384 pixels a side before it says what they are, and such a picture is
// refused for what it would cost, which its message should say. Empty when the file is no
// BMP or its header is not one of the two layouts every BMP uses.
QSize BmpSize(const OpenFile& file) {
  unsigned char head[26];
  if (file.ReadAt(0, reinterpret_cast<char*>(head), sizeof head) != sizeof head || head[0] != 'B' ||
      head[1] != 'M') {
    return {};
  }
  const auto le = [&](int at, int bytes) {
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | head[at + i];
    return value;
  };
  const quint32 infoSize = le(14, 4);
  if (infoSize == 12) return QSize(int(le(18, 2)), int(le(20, 2)));
  if (infoSize < 40) return {};
  const qint64 width = qint32(le(18, 4));
  const qint64 height = qint32(le(22, 4));  // negative: rows stored top down
  if (width <= 0 || height == 0 || width > INT_MAX || -height > INT_MAX) return {};
  return QSize(int(width), int(height < 0 ? -height : height));
}

// The reduction a JPEG is decoded at: the largest of 1/2, 1/4 and 1/8 that still gives at
// least `target`, costing almost nothing compared with a full decode.
int Denominator(QSize natural, QSize target) {
  for (int d : {8, 4, 2}) {
    if ((natural.width() + d - 1) / d >= target.width() &&
        (natural.height() + d - 1) / d >= target.height()) {
      return d;
    }
  }
  return 1;
}

}  // namespace

bool ReadHeader(const OpenFile& file, Header* header, QString* why) {
  if (IsJpeg(file)) {
    auto job = std::make_unique<JpegJob>();
    job->file = &file;
    job->headerOnly = true;
    if (!RunJpeg(job.get())) {
      *why = job->why;
      return false;
    }
    *header = job->header;
  } else if (IsPng(file)) {
    auto job = std::make_unique<PngJob>();
    job->file = &file;
    job->headerOnly = true;
    if (!RunPng(job.get())) {
      *why = job->why;
      return false;
    }
    *header = job->header;
  } else {
    RaiseQtLimitOnce();
    FileDevice device(file);
    QImageReader reader(&device);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty()) {
      const QSize claimed = BmpSize(file);
      // Both sides may be near 2^31: their product fits in 64 bits, four times it need not.
      *why = qint64(claimed.width()) * claimed.height() > kMemoryBound / 4
                 ? TooCostly(claimed, false)
                 : NotAPicture();
      return false;
    }
    header->size = size;
    header->format = reader.format();
    const QImage::Format format = reader.imageFormat();
    const QPixelFormat pixels = QImage::toPixelFormat(format);
    // Opaque only where the format has no way to be transparent: not with an alpha channel
    // that is used, and not with a colour table, which may hold a transparent colour.
    header->opaque = format != QImage::Format_Invalid &&
                     pixels.colorModel() != QPixelFormat::Indexed &&
                     pixels.alphaUsage() == QPixelFormat::IgnoresAlpha;
    // Qt's decoder holds the rows in whole 32-bit words. Scaling works on 32-bit pixels: a
    // picture in any other format is converted to them first, beside its decoded rows.
    const int bits = format == QImage::Format_Invalid ? 32 : pixels.bitsPerPixel();
    header->cost = (qint64(size.width()) * bits + 31) / 32 * 4 * size.height();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) {
      header->cost += qint64(size.width()) * size.height() * 4;
    }
  }
  if (header->size.isEmpty()) {
    *why = NotAPicture();
    return false;
  }
  if (header->cost > kMemoryBound) {
    *why = TooCostly(header->size, header->progressive);
    return false;
  }
  return true;
}

QImage Decode(const OpenFile& file, const Header& header, QSize target, QString* why) {
  if (header.cost > kMemoryBound) {
    *why = TooCostly(header.size, header.progressive);
    return {};
  }
  if (target.width() > kLargestSide || target.height() > kLargestSide) {
    *why = TooLarge(target);
    return {};
  }
  QImage image;
  if (header.format == "jpeg") {
    auto job = std::make_unique<JpegJob>();
    job->file = &file;
    job->header = header;
    job->denominator = Denominator(header.size, target);
    job->target = target;
    if (!RunJpeg(job.get())) {
      *why = job->why;
      return {};
    }
    image = std::move(job->image);
  } else if (header.format == "png") {
    auto job = std::make_unique<PngJob>();
    job->file = &file;
    job->header = header;
    job->target = target;
    if (!RunPng(job.get())) {
      *why = job->why;
      return {};
    }
    image = std::move(job->image);
  } else {
    RaiseQtLimitOnce();
    FileDevice device(file);
    QImageReader reader(&device, header.format);
    reader.setAutoTransform(false);
    device.CountShortReads();
    image = reader.read();
    if (image.isNull()) {
      *why = reader.error() == QImageReader::InvalidDataError ||
                     reader.error() == QImageReader::DeviceError
                 ? DamagedData()
                 : Damaged(QStringLiteral("die Bilddaten sind beschädigt oder unvollständig"));
      return {};
    }
    if ((header.format == "bmp" && device.cameShort()) ||
        (header.format == "gif" && !GifIsWhole(file))) {
      *why = CutShort();
      return {};
    }
  }
  // Our own decoders put large pictures on pages of their own already.
  if (image.size() == target) {
    return header.format == "jpeg" || header.format == "png" ? image : Settled(image);
  }
  return ScaledTo(image, target);
}

QSize CheckSize(QSize natural) {
  QSize size(std::max(1, natural.width() / 8), std::max(1, natural.height() / 8));
  if (size.width() > kLargestSide || size.height() > kLargestSide) {
    size = size.scaled(kLargestSide, kLargestSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  }
  return size;
}

}  // namespace platform::decoding
