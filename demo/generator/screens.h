#pragma once

// One function per slide picture.

#include <QImage>

#include "experiment.h"

namespace screens {

QImage title(const experiment::Experiment& e);
QImage overview(const experiment::Experiment& e);
QImage menus(const experiment::Experiment& e);
QImage importWizard(const experiment::Experiment& e);
QImage dataTable(const experiment::Experiment& e);
QImage diagram(const experiment::Experiment& e);
QImage fitDialog(const experiment::Experiment& e);
QImage example(const experiment::Experiment& e);
QImage results(const experiment::Experiment& e);
QImage residuals(const experiment::Experiment& e);
QImage simulation(const experiment::Experiment& e);
QImage report(const experiment::Experiment& e);
QImage requirements();
QImage prices();
QImage ordering();
QImage closing();

// The first page of the test report, also printed into the product leaflet.
void reportPage(QPainter& p, const QRectF& page, const experiment::Experiment& e);

}  // namespace screens
