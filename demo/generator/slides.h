#pragma once

// The slide show: which picture, which caption, in which order.

#include <QImage>
#include <QString>
#include <QVector>
#include <functional>

#include "experiment.h"

namespace slides {

// How a record is laid out in the script: all ten fields on one line, or spread over five
// lines of 1, 2, 4, 2 and 1 fields. The player accepts both; the file uses both.
enum class Layout { OneLine, Spread };

struct Slide {
  QString file;  // relative to daten/
  double fontSize;
  bool bold;
  QString caption;
  Layout layout;
  std::function<QImage()> paint;
  bool progressive = false;
};

QVector<Slide> show(const experiment::Experiment& e);

}  // namespace slides
