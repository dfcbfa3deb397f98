#pragma once

// The program's main window chrome, shared by all screen shots that show it.

#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <vector>

#include "experiment.h"
#include "retro.h"

namespace app {

struct Options {
  QString caption;  // defaults to "Morvix - [Federpendel.mvx]"
  bool maximized = true;
  int openMenu = -1;
  bool projectTree = true;
  int treeSelection = 2;
  bool dataToolbar = true;
  QString channel;  // shown in the data tool bar
  QList<QPair<QString, int>> status;
};

struct Frame {
  QRect client;
  QRect mdi;  // the grey workspace that holds the document windows
  std::vector<QRect> menus;
  QRect status;
};

QImage canvas(int width, int height, const QColor& fill = retro::color::desktop);
QStringList menuTitles();
Frame mainWindow(QPainter& p, const QRect& outer, const Options& options);
void projectTree(QPainter& p, const QRect& r, int selected);

// Rows of the measurement table exactly as the program formats them.
QList<QStringList> tableRows(const experiment::Experiment& e, int first, int count, bool withSpeed);
QList<retro::Column> tableColumns(bool withSpeed);

}  // namespace app
