#pragma once

// The worked example behind most slides: a spring-mass oscillator whose damped swing is
// "measured", fitted and simulated for real, so every number on a picture is consistent
// with every other one.

#include <QPointF>
#include <QString>
#include <QVector>
#include <array>
#include <vector>

namespace experiment {

inline constexpr int kParams = 5;  // A, delta, omega, phi, offset
using Vec = std::array<double, kParams>;
using Mat = std::array<Vec, kParams>;

struct Sample {
  double t;      // s
  double x;      // mm, laser distance sensor
  double force;  // N, load cell at the suspension
  double temp;   // degrees Celsius, room sensor
};

struct ParameterInfo {
  QString name;
  QString symbol;
  QString unit;
  int decimals;
};

const std::array<ParameterInfo, kParams>& parameterInfo();

double model(const Vec& p, double t);

struct Fit {
  Vec start{};
  Vec value{};
  Vec error{};
  Mat correlation{};
  std::vector<double> chi2History;  // sum of squares after each accepted step, first = start
  int iterations = 0;
  int evaluations = 0;
  double ssr = 0.0;
  double sigma = 0.0;  // residual standard deviation, mm
  int dof = 0;
  double rSquared = 0.0;
  double durbinWatson = 0.0;
  std::vector<double> fitted;
  std::vector<double> residuals;
};

struct Derived {
  double omega0 = 0.0;        // undamped angular frequency, 1/s
  double f0 = 0.0;            // Hz
  double fd = 0.0;            // damped frequency, Hz
  double period = 0.0;        // damped period, s
  double dampingRatio = 0.0;  // Lehr's damping ratio D
  double quality = 0.0;
  double logDecrement = 0.0;
  double mass = 0.0;  // kg, from the statically calibrated spring
  double massError = 0.0;
  double dampingCoeff = 0.0;  // kg/s
};

struct Simulation {
  double dt = 0.0;
  int steps = 0;
  QVector<QPointF> freeResponse;  // t in s, x in mm
  double rmsDeviation = 0.0;      // against the measurement, mm
  double forceAmplitude = 0.0;    // N
  QVector<QPointF> resonanceSim;  // f in Hz, amplitude in mm
  QVector<QPointF> resonanceTheory;
  double resonancePeakF = 0.0;
  double resonancePeakAmp = 0.0;
};

struct Experiment {
  static constexpr double kSampleRate = 50.0;      // Hz
  static constexpr double kDuration = 10.0;        // s
  static constexpr double kSpringConstant = 40.0;  // N/m, from a static calibration
  static constexpr double kMassTrue = 0.250;       // kg, the weight that was hung on
  static constexpr double kNoiseMm = 0.18;

  std::vector<Sample> samples;
  Fit fit;
  Derived derived;
  Simulation sim;

  QVector<QPointF> measuredSeries() const;
  QVector<QPointF> fittedCurve(int points, double t0, double t1) const;
  QVector<QPointF> residualSeries() const;
  QVector<QPointF> envelope(int points, bool upper) const;
};

// Builds the data set from fixed seeds; identical on every run.
Experiment run();

}  // namespace experiment
