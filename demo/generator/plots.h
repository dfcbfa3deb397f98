#pragma once

// The diagrams of the worked example, built once and drawn on several slides and pages.

#include "chart.h"
#include "experiment.h"

namespace plots {

chart::Plot measured(const experiment::Experiment& e, bool withFit, bool withEnvelope);
chart::Plot residuals(const experiment::Experiment& e);
chart::Plot histogram(const experiment::Experiment& e);
chart::Plot freeResponse(const experiment::Experiment& e);
chart::Plot resonance(const experiment::Experiment& e);

// Residuals inside plus/minus two standard deviations, in percent.
double withinTwoSigma(const experiment::Experiment& e);

}  // namespace plots
