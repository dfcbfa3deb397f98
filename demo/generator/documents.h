#pragma once

// The two leaflets that lie beside the program: product information and the publisher.

#include <QString>

#include "experiment.h"

namespace documents {

bool productLeaflet(const QString& path, const experiment::Experiment& e, QString* error);
bool publisherLeaflet(const QString& path, QString* error);

}  // namespace documents
