/*
 * Turns a computed experiment::Experiment into chart::Plot descriptions for the diagrams; nothing
 * is drawn here. Each builder sets a title, axes with fixed or data-derived ranges, and appends
 * series in the order they should be layered, taking points from the measurement, the fit and the
 * simulation held in the experiment. withInTwoSigma reduces the fit residuals to one percentage.
 */
#include "plots.h"

#include <cmath>

#include "product.h"

namespace plots {

using namespace chart;

// The measurement is always appended first and the fitted curve last, so the red fit lies over the
// dots. Without a fit the samples are joined by a thin line; with one they become bare, slightly
// larger dots so the curve stays readable.
Plot measured(const experiment::Experiment& e, bool withFit, bool withEnvelope) {
  Plot p = makePlot();
  p.title = withFit ? QStringLiteral("Federpendel: Messung und angepasste Kurve")
                    : QStringLiteral("Federpendel: Weg-Zeit-Verlauf");
  p.x = niceAxis(0.0, experiment::Experiment::kDuration, QStringLiteral("Zeit t [s]"), 10);
  // The displacement range is fixed at ±26 mm rather than taken from the samples.
  p.y = niceAxis(-26.0, 26.0, QStringLiteral("Weg x [mm]"), 8);
  Series m;
  m.name = QStringLiteral("Messreihe 1: x(t)");
  m.points = e.measuredSeries();
  m.color = QColor(0, 0, 200);
  if (withFit) {
    m.style = Style::Markers;
    m.marker = Marker::Dot;
    m.markerSize = 3.2;
  } else {
    m.style = Style::LineMarkers;
    m.marker = Marker::Dot;
    m.markerSize = 2.6;
    m.width = 1.0;
  }
  p.series.append(m);
  if (withEnvelope) {
    Series up;
    up.name = QStringLiteral("Einhüllende A·e^(-\u03B4t)");
    up.points = e.envelope(200, true);
    up.color = QColor(0, 128, 0);
    up.pen = Qt::DashLine;
    up.width = 1.0;
    // The lower envelope copies the upper one's style and gets an empty name, so the pair carries
    // a single name.
    Series down = up;
    down.name.clear();
    down.points = e.envelope(200, false);
    p.series.append(up);
    p.series.append(down);
  }
  if (withFit) {
    Series f;
    f.name = QStringLiteral("Anpassung: gedämpfte Schwingung");
    f.points = e.fittedCurve(2000, 0.0, experiment::Experiment::kDuration);
    f.color = QColor(220, 0, 0);
    f.width = 1.6;
    p.series.append(f);
  }
  return p;
}

Plot residuals(const experiment::Experiment& e) {
  Plot p = makePlot();
  p.title = QStringLiteral("Residuen x - x_fit");
  p.x = niceAxis(0.0, experiment::Experiment::kDuration, QStringLiteral("Zeit t [s]"), 10);
  p.y = niceAxis(-0.75, 0.75, QStringLiteral("Residuum [mm]"), 6);
  p.zeroLine = true;
  Series r;
  r.name = QStringLiteral("Residuen");
  r.points = e.residualSeries();
  r.color = QColor(0, 0, 200);
  r.style = Style::Markers;
  r.marker = Marker::Dot;
  r.markerSize = 3.0;
  p.series.append(r);
  // The band is two horizontal two-point lines across the whole duration; for sigma = 0.18 mm they
  // sit at ±0.36 mm and the name reads "±2σ = ±0,360 mm".
  const double s2 = 2.0 * e.fit.sigma;
  Series band;
  band.name =
      QStringLiteral("\u00B12\u03C3 = \u00B1") + product::num(s2, 3) + QStringLiteral(" mm");
  band.points = {{0.0, s2}, {experiment::Experiment::kDuration, s2}};
  band.color = QColor(220, 0, 0);
  band.pen = Qt::DashLine;
  band.width = 1.2;
  Series lower = band;
  lower.name.clear();
  lower.points = {{0.0, -s2}, {experiment::Experiment::kDuration, -s2}};
  p.series.append(band);
  p.series.append(lower);
  return p;
}

Plot histogram(const experiment::Experiment& e) {
  Plot p = makePlot();
  p.title = QStringLiteral("Verteilung der Residuen");
  // Seventeen 0.08 mm bins centred on zero: lo = -0.68, so the bins cover [-0.68, 0.68) and bin 8
  // is [-0.04, 0.04).
  const double w = 0.08;
  const int bins = 17;
  const double lo = -w * bins / 2.0;
  QVector<int> counts(bins, 0);
  for (double r : e.fit.residuals) {
    // floor keeps residuals below lo at negative indexes, which the range test drops together with
    // those at or beyond 0.68. Example: r = 0.05 gives (0.05 + 0.68) / 0.08 = 9.125, so bin 9.
    const int b = int(std::floor((r - lo) / w));
    if (b >= 0 && b < bins) ++counts[b];
  }
  int top = 0;
  Series bars;
  bars.name = QStringLiteral("Häufigkeit");
  bars.style = Style::Bars;
  bars.barWidth = w;
  bars.fill = QColor(120, 160, 230);
  for (int b = 0; b < bins; ++b) {
    bars.points.append({lo + (b + 0.5) * w, double(counts[b])});
    top = qMax(top, counts[b]);
  }
  p.x = niceAxis(lo, -lo, QStringLiteral("Residuum [mm]"), 6);
  // 15 % headroom above the tallest bar.
  p.y = niceAxis(0.0, top * 1.15, QStringLiteral("Anzahl"), 5);
  p.y.decimals = 0;
  p.series.append(bars);
  Series normal;
  normal.name = QStringLiteral("Normalverteilung");
  normal.color = QColor(220, 0, 0);
  normal.width = 1.6;
  const double s = e.fit.sigma;
  const double n = double(e.fit.residuals.size());
  // The Gaussian is scaled by n·w so its area matches the bar total; 161 points span [lo, -lo].
  for (int i = 0; i <= 160; ++i) {
    const double x = lo + (-2.0 * lo) * i / 160.0;
    normal.points.append({x, n * w / (s * std::sqrt(2 * M_PI)) * std::exp(-0.5 * x * x / (s * s))});
  }
  p.series.append(normal);
  p.legend = Legend::TopLeft;
  return p;
}

Plot freeResponse(const experiment::Experiment& e) {
  Plot p = makePlot();
  p.title = QStringLiteral("Freie Schwingung: Simulation und Messung");
  p.x = niceAxis(0.0, experiment::Experiment::kDuration, QStringLiteral("Zeit t [s]"), 10);
  p.y = niceAxis(-26.0, 26.0, QStringLiteral("x [mm]"), 6);
  Series m;
  m.name = QStringLiteral("Messung");
  // Every second sample, with the fitted offset (fifth parameter) subtracted so the points lie
  // around zero.
  for (std::size_t i = 0; i < e.samples.size(); i += 2)
    m.points.append({e.samples[i].t, e.samples[i].x - e.fit.value[4]});
  m.style = Style::Markers;
  m.marker = Marker::Dot;
  m.markerSize = 3.0;
  m.color = QColor(0, 0, 200);
  Series s;
  s.name = QStringLiteral("Simulation (RK4)");
  s.points = e.sim.freeResponse;
  s.color = QColor(220, 0, 0);
  s.width = 1.4;
  p.series = {m, s};
  return p;
}

Plot resonance(const experiment::Experiment& e) {
  Plot p = makePlot();
  p.title = QStringLiteral("Frequenzgang bei F\u2080 = ") + product::num(e.sim.forceAmplitude, 2) +
            QStringLiteral(" N");
  const auto& t = e.sim.resonanceTheory;
  // The frequency axis runs from the first to the last analytic point, so resonanceTheory must not
  // be empty.
  p.x = niceAxis(t.front().x(), t.back().x(), QStringLiteral("Erregerfrequenz f [Hz]"), 8);
  // Leaves 8 % above the simulated resonance peak.
  p.y = niceAxis(0.0, e.sim.resonancePeakAmp * 1.08, QStringLiteral("Amplitude [mm]"), 5);
  Series th;
  th.name = QStringLiteral("analytisch");
  th.points = t;
  th.color = QColor(0, 128, 0);
  th.width = 1.4;
  Series sim;
  sim.name = QStringLiteral("Simulation");
  sim.points = e.sim.resonanceSim;
  sim.color = QColor(220, 0, 0);
  sim.style = Style::Markers;
  sim.marker = Marker::Circle;
  sim.markerSize = 6.0;
  p.series = {th, sim};
  return p;
}

// Counts residuals with |r| ≤ 2σ and returns their share in percent; 475 of 500 gives 95.
double withinTwoSigma(const experiment::Experiment& e) {
  int inside = 0;
  for (double r : e.fit.residuals)
    if (std::abs(r) <= 2.0 * e.fit.sigma) ++inside;
  return 100.0 * inside / double(e.fit.residuals.size());
}

}  // namespace plots
