// Any bytes as a slide picture, read the way the show reads one: the header first, and when
// the header passes, the whole decode at the size a check asks for and at a small size.
// Whatever the bytes, the reading has to end (libFuzzer's timeout catches a decode that
// does not), take no more memory than the bound, and give either pixels of the size asked
// for or a reason.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "platform/picture_decoder.h"

namespace {

[[noreturn]] void Stop(const char* what) {
  std::fprintf(stderr, "picture_fuzzer: %s\n", what);
  std::abort();
}

void Decode(const platform::OpenFile& file, const platform::decoding::Header& header,
            QSize target) {
  QString why;
  const QImage image = platform::decoding::Decode(file, header, target, &why);
  if (image.isNull() && why.isEmpty()) Stop("a decode gave neither pixels nor a reason");
  if (!image.isNull() && image.size() != target) Stop("the pixels are not of the size asked for");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "picture-fuzzer";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  // The decoder reads from an open file, as the show does.
  QTemporaryFile temporary;
  if (!temporary.open()) Stop("no temporary file");
  temporary.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  temporary.flush();
  QString why;
  const platform::OpenFile file = platform::OpenFile::Open(temporary.fileName(), &why);
  if (!file.isOpen()) Stop("the temporary file does not open");
  platform::decoding::Header header;
  if (!platform::decoding::ReadHeader(file, &header, &why)) {
    if (why.isEmpty()) Stop("a header was refused without a reason");
    return 0;
  }
  if (header.cost > platform::decoding::kMemoryBound) Stop("a header over the bound passed");
  Decode(file, header, platform::decoding::CheckSize(header.size));
  Decode(file, header, QSize(17, 13));
  return 0;
}
