#pragma once

#include <QImage>

namespace artwork {

QImage demoBackdrop();   // 1024 x 768
QImage menuPanel();      // 1024 x 768
QImage buttonTexture();  // 140 x 72
QImage productLogo();    // 657 x 90
QImage barPanel();       // 207 x 76
QImage addressStrip();   // 883 x 24
QImage contactCard();    // 250 x 356
QImage publisherLogo();  // 392 x 55
QImage infoLogo();       // 319 x 80

}  // namespace artwork
