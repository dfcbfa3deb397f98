/*
 * Produces one synthetic damped-oscillation experiment and everything derived from it. run
 * generates noisy, quantized samples from a fixed-seed generator. It fits the five-parameter model
 * A·e^(−δt)·cos(ωt+φ)+x0 by Levenberg–Marquardt, starting from estimateStart, and derive turns the
 * fit into physical quantities. simulate then integrates the fitted spring–mass system with
 * Runge–Kutta, both freely and under a frequency sweep. Order matters: derive reads the fit, and
 * simulate reads e.fit and e.derived, so run fills both first. Displacements are in millimetres,
 * except inside the simulation, which works in metres.
 */
#include "experiment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace experiment {

namespace {

// std::normal_distribution differs between standard libraries; the pictures must not.
class Noise {
 public:
  // The stream depends only on the seed, so the same seed yields the same samples with any
  // standard library.
  explicit Noise(std::uint64_t seed) : state_(seed) {}

  // Each call advances the state by a fixed constant and mixes it with xor-shifts and
  // multiplications. The top 53 bits plus one half, divided by 2^53, land strictly inside (0, 1),
  // so gauss never takes the log of zero.
  double uniform() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0;
  }

  // Box–Muller: two uniforms give two independent normal values. The sine value is stored and
  // returned by the next call, so the calls alternate between computing a pair and returning the
  // spare.
  double gauss() {
    if (hasSpare_) {
      hasSpare_ = false;
      return spare_;
    }
    const double r = std::sqrt(-2.0 * std::log(uniform()));
    const double a = 2.0 * M_PI * uniform();
    spare_ = r * std::sin(a);
    hasSpare_ = true;
    return r * std::cos(a);
  }

 private:
  std::uint64_t state_;
  double spare_ = 0.0;
  bool hasSpare_ = false;
};

// Rounds to the nearest multiple of step; quantize(1.2347, 0.01) gives 1.23, within floating-point
// representation.
double quantize(double v, double step) { return std::round(v / step) * step; }

// Gaussian elimination with partial pivoting; the normal matrices here are 5x5.
bool solve(Mat a, Vec b, Vec& x) {
  // a and b are copies, so the caller's matrix is untouched. If a pivot column is effectively
  // zero, the function returns false before x is written. Otherwise forward elimination produces
  // upper-triangular form, and back substitution fills x from the last row up.
  for (int c = 0; c < kParams; ++c) {
    int pivot = c;
    for (int r = c + 1; r < kParams; ++r)
      if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
    if (std::abs(a[pivot][c]) < 1e-300) return false;
    std::swap(a[c], a[pivot]);
    std::swap(b[c], b[pivot]);
    for (int r = c + 1; r < kParams; ++r) {
      const double f = a[r][c] / a[c][c];
      for (int k = c; k < kParams; ++k) a[r][k] -= f * a[c][k];
      b[r] -= f * b[c];
    }
  }
  for (int r = kParams - 1; r >= 0; --r) {
    double s = b[r];
    for (int k = r + 1; k < kParams; ++k) s -= a[r][k] * x[k];
    x[r] = s / a[r][r];
  }
  return true;
}

// Builds the inverse one column at a time: solving a·col = e_c for each unit vector e_c gives
// column c.
Mat invert(const Mat& a) {
  Mat inv{};
  for (int c = 0; c < kParams; ++c) {
    Vec e{};
    e[c] = 1.0;
    Vec col{};
    solve(a, e, col);
    for (int r = 0; r < kParams; ++r) inv[r][c] = col[r];
  }
  return inv;
}

// Returns the partial derivatives of model with respect to A, δ, ω, φ and x0, in that order; for
// example ∂/∂δ = −t·A·e^(−δt)·cos(ωt+φ).
Vec gradient(const Vec& p, double t) {
  const double env = std::exp(-p[1] * t);
  const double arg = p[2] * t + p[3];
  const double c = std::cos(arg);
  const double s = std::sin(arg);
  return {env * c, -t * p[0] * env * c, -t * p[0] * env * s, -p[0] * env * s, 1.0};
}

// Returns the sum of squared residuals between the samples and the model. Both the fit and its
// acceptance test are measured by it.
double sumOfSquares(const std::vector<Sample>& data, const Vec& p) {
  double ssr = 0.0;
  for (const Sample& s : data) {
    const double r = s.x - model(p, s.t);
    ssr += r * r;
  }
  return ssr;
}

// The same rough estimates the program offers behind "Startwerte schätzen": zero
// crossings for the frequency, the decay of successive maxima for the damping.
Vec estimateStart(const std::vector<Sample>& data) {
  // The mean of all samples serves as the rest position. data must not be empty.
  const double offset = std::accumulate(data.begin(), data.end(), 0.0,
                                        [](double a, const Sample& s) { return a + s.x; }) /
                        static_cast<double>(data.size());

  // A crossing only counts once the signal has clearly left the band around the rest
  // position; otherwise the sensor noise in the faded tail adds crossings of its own.
  const double band = 1.0;
  // side records which side of the ±1 mm band the signal was last clearly on, and lastCross holds
  // the latest sign change. A crossing is recorded only when the signal reaches the opposite side,
  // so the first departure from the band only sets side.
  std::vector<double> crossings;
  int side = 0;
  double lastCross = 0.0;
  for (std::size_t i = 1; i < data.size(); ++i) {
    const double a = data[i - 1].x - offset;
    const double b = data[i].x - offset;
    if ((a < 0.0) != (b < 0.0))
      lastCross = data[i - 1].t + (data[i].t - data[i - 1].t) * a / (a - b);
    const int now = b > band ? 1 : (b < -band ? -1 : 0);
    if (now != 0 && now != side) {
      if (side != 0) crossings.push_back(lastCross);
      side = now;
    }
  }
  // Recorded crossings are half a period apart, so their mean spacing is the half-period and ω = π
  // / halfPeriod; crossings 0.1 s apart give ω ≈ 31.4 1/s.
  const double halfPeriod =
      (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1);
  const double omega = M_PI / halfPeriod;

  // Largest value between consecutive upward and downward crossings.
  std::vector<std::pair<double, double>> peaks;
  // best starts at zero, so an interval where the signal stays below the offset yields no peak. As
  // a result, only positive half-waves contribute.
  for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
    double best = 0.0, bestT = 0.0;
    for (const Sample& s : data)
      if (s.t > crossings[k] && s.t < crossings[k + 1] && s.x - offset > best) {
        best = s.x - offset;
        bestT = s.t;
      }
    if (best > 0.0) peaks.emplace_back(bestT, std::log(best));
  }
  // A least-squares line through (t, ln peak) gives −δ as its slope and ln A as its intercept.
  // Peaks of 10 mm and 5 mm one second apart give δ = ln 2 ≈ 0.693.
  double st = 0, sy = 0, stt = 0, sty = 0;
  for (const auto& [t, y] : peaks) {
    st += t;
    sy += y;
    stt += t * t;
    sty += t * y;
  }
  const double n = static_cast<double>(peaks.size());
  const double slope = (n * sty - st * sy) / (n * stt - st * st);
  const double delta = -slope;
  const double amplitude = std::exp((sy - slope * st) / n);

  // At t = 0, cos φ = x0/A; the clamp keeps noise from pushing acos out of range. acos only yields
  // |φ|. Since the slope at zero is −Aω·sin φ, a falling first step means positive φ.
  const double x0 = data.front().x - offset;
  double phi = std::acos(std::clamp(x0 / amplitude, -1.0, 1.0));
  if (data[1].x < data[0].x)
    phi = std::abs(phi);
  else
    phi = -std::abs(phi);
  return {amplitude, delta, omega, phi, offset};
}

// Starts with λ = 10⁻³. Each outer pass builds JᵀJ and Jᵀr from the analytic gradient, then
// retries steps until the sum of squares drops: λ is divided by 10 on success (floor 10⁻¹²) and
// multiplied by 10 on failure. The fit stops after 200 passes, when λ reaches 10¹², when a solve
// fails, or when a gain falls below 10⁻¹⁰.
Fit levenbergMarquardt(const std::vector<Sample>& data) {
  Fit fit;
  fit.start = estimateStart(data);
  Vec p = fit.start;
  double ssr = sumOfSquares(data, p);
  // evaluations counts every sum-of-squares evaluation, the start included. chi2History grows only
  // on accepted steps, so its length is iterations + 1.
  fit.evaluations = 1;
  fit.chi2History.push_back(ssr);
  double lambda = 1e-3;

  for (int iter = 0; iter < 200; ++iter) {
    Mat jtj{};
    Vec jtr{};
    for (const Sample& s : data) {
      const Vec g = gradient(p, s.t);
      const double r = s.x - model(p, s.t);
      for (int i = 0; i < kParams; ++i) {
        jtr[i] += g[i] * r;
        for (int j = 0; j < kParams; ++j) jtj[i][j] += g[i] * g[j];
      }
    }
    bool accepted = false;
    while (!accepted && lambda < 1e12) {
      Mat damped = jtj;
      // Scaling the diagonal by 1+λ, instead of adding λ, keeps the damping proportional to each
      // parameter's own curvature.
      for (int i = 0; i < kParams; ++i) damped[i][i] *= 1.0 + lambda;
      Vec step{};
      if (!solve(damped, jtr, step)) break;
      Vec trial = p;
      for (int i = 0; i < kParams; ++i) trial[i] += step[i];
      const double trialSsr = sumOfSquares(data, trial);
      ++fit.evaluations;
      if (trialSsr < ssr) {
        const double gain = (ssr - trialSsr) / ssr;
        p = trial;
        ssr = trialSsr;
        lambda = std::max(lambda / 10.0, 1e-12);
        accepted = true;
        fit.chi2History.push_back(ssr);
        ++fit.iterations;
        if (gain < 1e-10) lambda = 1e12;  // converged; leaves both loops
      } else {
        lambda *= 10.0;
      }
    }
    // Ends the outer loop when no step was accepted or when convergence forced λ to 10¹².
    if (!accepted || lambda >= 1e12) break;
  }

  fit.value = p;
  fit.ssr = ssr;
  // There are five parameters, so the degrees of freedom are the sample count minus five.
  fit.dof = static_cast<int>(data.size()) - kParams;
  const double s2 = ssr / fit.dof;
  fit.sigma = std::sqrt(s2);

  // JᵀJ is rebuilt at the final parameters. Its inverse, scaled by the residual variance s², gives
  // the standard errors; dividing it by the root of its diagonal gives the correlations.
  Mat jtj{};
  for (const Sample& s : data) {
    const Vec g = gradient(p, s.t);
    for (int i = 0; i < kParams; ++i)
      for (int j = 0; j < kParams; ++j) jtj[i][j] += g[i] * g[j];
  }
  const Mat cov = invert(jtj);
  for (int i = 0; i < kParams; ++i) fit.error[i] = std::sqrt(s2 * cov[i][i]);
  for (int i = 0; i < kParams; ++i)
    for (int j = 0; j < kParams; ++j)
      fit.correlation[i][j] = cov[i][j] / std::sqrt(cov[i][i] * cov[j][j]);

  double mean = 0.0;
  for (const Sample& s : data) mean += s.x;
  mean /= static_cast<double>(data.size());
  double sst = 0.0;
  for (const Sample& s : data) {
    sst += (s.x - mean) * (s.x - mean);
    fit.fitted.push_back(model(p, s.t));
    fit.residuals.push_back(s.x - fit.fitted.back());
  }
  // R² compares the residual sum with the spread of the samples around their mean.
  fit.rSquared = 1.0 - ssr / sst;
  double dw = 0.0;
  for (std::size_t i = 1; i < fit.residuals.size(); ++i)
    dw += (fit.residuals[i] - fit.residuals[i - 1]) * (fit.residuals[i] - fit.residuals[i - 1]);
  // Durbin–Watson: the squared successive differences of the residuals divided by their sum of
  // squares. The value is near 2 when neighbouring residuals are uncorrelated.
  fit.durbinWatson = dw / ssr;
  return fit;
}

// For x'' + 2δx' + ω0²x = 0: ω0 = √(ω² + δ²), D = δ/ω0, Q = 1/(2D) and m = k/ω0². With ω = 6 and δ
// = 0.38, ω0 ≈ 6.012. Since m ∝ ω0⁻², the relative mass error is twice the propagated relative
// error of ω0.
Derived derive(const Fit& fit) {
  Derived d;
  const double delta = fit.value[1];
  const double omega = fit.value[2];
  d.omega0 = std::sqrt(omega * omega + delta * delta);
  d.f0 = d.omega0 / (2.0 * M_PI);
  d.fd = omega / (2.0 * M_PI);
  d.period = 1.0 / d.fd;
  d.dampingRatio = delta / d.omega0;
  d.quality = 1.0 / (2.0 * d.dampingRatio);
  d.logDecrement = delta * d.period;
  d.mass = Experiment::kSpringConstant / (d.omega0 * d.omega0);
  const double dOmega0 =
      std::sqrt(std::pow(omega * fit.error[2], 2) + std::pow(delta * fit.error[1], 2)) / d.omega0;
  d.massError = 2.0 * d.mass * dOmega0 / d.omega0;
  d.dampingCoeff = 2.0 * d.mass * delta;
  return d;
}

struct State {
  double x;
  double v;
};

// Classic fourth-order Runge-Kutta for m x'' + b x' + k x = F cos(W t), x in metres.
class Oscillator {
 public:
  Oscillator(double m, double b, double k, double force, double w)
      : m_(m), b_(b), k_(k), f_(force), w_(w) {}

  // One fourth-order step of size h: slopes at the start, twice at the midpoint and at the end,
  // weighted 1:2:2:1.
  State step(const State& s, double t, double h) const {
    const State k1 = rate(s, t);
    const State k2 = rate({s.x + h / 2 * k1.x, s.v + h / 2 * k1.v}, t + h / 2);
    const State k3 = rate({s.x + h / 2 * k2.x, s.v + h / 2 * k2.v}, t + h / 2);
    const State k4 = rate({s.x + h * k3.x, s.v + h * k3.v}, t + h);
    return {s.x + h / 6 * (k1.x + 2 * k2.x + 2 * k3.x + k4.x),
            s.v + h / 6 * (k1.v + 2 * k2.v + 2 * k3.v + k4.v)};
  }

 private:
  // Returns (x', v'), where v' = (F cos Wt − b v − k x) / m.
  State rate(const State& s, double t) const {
    return {s.v, (f_ * std::cos(w_ * t) - b_ * s.v - k_ * s.x) / m_};
  }
  double m_, b_, k_, f_, w_;
};

Simulation simulate(const Experiment& e) {
  Simulation sim;
  const Derived& d = e.derived;
  const Vec& p = e.fit.value;
  sim.dt = 0.001;

  // Start from the fitted state at t = 0 so the comparison shows the model, not a bad start.
  const double x0 = (model(p, 0.0) - p[4]) / 1000.0;
  const double v0 = -p[0] * (p[1] * std::cos(p[3]) + p[2] * std::sin(p[3])) / 1000.0;
  const Oscillator free(d.mass, d.dampingCoeff, Experiment::kSpringConstant, 0.0, 0.0);
  State s{x0, v0};
  // The number of integration steps per measured sample; at a 100 Hz rate this would be 10.
  const int perSample = static_cast<int>(std::lround(1.0 / (Experiment::kSampleRate * sim.dt)));
  double sq = 0.0;
  std::size_t compared = 0;
  const int total = static_cast<int>(std::lround(Experiment::kDuration / sim.dt));
  // The loop runs total + 1 times so that t = kDuration is included, and it steps the state only
  // between points. Every tenth step is recorded in mm.
  for (int i = 0; i <= total; ++i) {
    const double t = i * sim.dt;
    if (i % 10 == 0) {
      sim.freeResponse.append({t, s.x * 1000.0});
    }
    if (i % perSample == 0 && compared < e.samples.size()) {
      const double r = e.samples[compared].x - p[4] - s.x * 1000.0;
      sq += r * r;
      ++compared;
    }
    if (i < total) s = free.step(s, t, sim.dt);
  }
  sim.steps = total;
  // compared must be nonzero here; the first sample is compared at i = 0.
  sim.rmsDeviation = std::sqrt(sq / static_cast<double>(compared));

  // Frequency sweep: run each excitation until the transient has died away, then read
  // the steady amplitude from the last seconds.
  sim.forceAmplitude = 0.02;
  // Round sweep limits, as an engineer would type them into the dialog.
  const double fLo = std::round(6.0 * d.f0) / 10.0, fHi = std::round(14.0 * d.f0) / 10.0;
  const int sweep = 33;
  // With δ = 0.38, the settle time is about 21 s.
  const double settle = 8.0 / p[1];  // eight time constants of the decay
  for (int j = 0; j < sweep; ++j) {
    const double f = fLo + (fHi - fLo) * j / (sweep - 1);
    const Oscillator forced(d.mass, d.dampingCoeff, Experiment::kSpringConstant, sim.forceAmplitude,
                            2.0 * M_PI * f);
    State st{0.0, 0.0};
    // Each frequency starts from rest and runs settle + 3 s; the amplitude is the largest |x|
    // after the settle time.
    const double tEnd = settle + 3.0;
    const int n = static_cast<int>(std::lround(tEnd / sim.dt));
    double amp = 0.0;
    for (int i = 0; i < n; ++i) {
      st = forced.step(st, i * sim.dt, sim.dt);
      if (i * sim.dt > settle) amp = std::max(amp, std::abs(st.x));
    }
    sim.resonanceSim.append({f, amp * 1000.0});
  }
  // There are 241 points of the steady-state amplitude F/√((k − mω²)² + (bω)²). A point replaces
  // the stored peak only when it is strictly larger.
  for (int j = 0; j <= 240; ++j) {
    const double f = fLo + (fHi - fLo) * j / 240.0;
    const double w = 2.0 * M_PI * f;
    const double k = Experiment::kSpringConstant;
    const double amp = sim.forceAmplitude /
                       std::sqrt(std::pow(k - d.mass * w * w, 2) + std::pow(d.dampingCoeff * w, 2));
    sim.resonanceTheory.append({f, amp * 1000.0});
    if (amp * 1000.0 > sim.resonancePeakAmp) {
      sim.resonancePeakAmp = amp * 1000.0;
      sim.resonancePeakF = f;
    }
  }
  return sim;
}

}  // namespace

// Built once on first call. The entries follow the parameter order of model and gradient.
const std::array<ParameterInfo, kParams>& parameterInfo() {
  static const std::array<ParameterInfo, kParams> info{{
      {QStringLiteral("Amplitude"), QStringLiteral("A"), QStringLiteral("mm"), 3},
      {QStringLiteral("Abklingkonstante"), QStringLiteral("\u03B4"), QStringLiteral("1/s"), 4},
      {QStringLiteral("Kreisfrequenz"), QStringLiteral("\u03C9"), QStringLiteral("1/s"), 4},
      {QStringLiteral("Phase"), QStringLiteral("\u03C6"), QStringLiteral("rad"), 4},
      {QStringLiteral("Nullpunkt"), QStringLiteral("x\u2080"), QStringLiteral("mm"), 3},
  }};
  return info;
}

double model(const Vec& p, double t) {
  return p[0] * std::exp(-p[1] * t) * std::cos(p[2] * t + p[3]) + p[4];
}

QVector<QPointF> Experiment::measuredSeries() const {
  QVector<QPointF> out;
  for (const Sample& s : samples) out.append({s.t, s.x});
  return out;
}

// Returns points + 1 values that cover both t0 and t1; points must be nonzero.
QVector<QPointF> Experiment::fittedCurve(int points, double t0, double t1) const {
  QVector<QPointF> out;
  for (int i = 0; i <= points; ++i) {
    const double t = t0 + (t1 - t0) * i / points;
    out.append({t, model(fit.value, t)});
  }
  return out;
}

QVector<QPointF> Experiment::residualSeries() const {
  QVector<QPointF> out;
  // Uses fit.residuals, which levenbergMarquardt fills with one entry per sample.
  for (std::size_t i = 0; i < samples.size(); ++i) out.append({samples[i].t, fit.residuals[i]});
  return out;
}

QVector<QPointF> Experiment::envelope(int points, bool upper) const {
  QVector<QPointF> out;
  const Vec& p = fit.value;
  for (int i = 0; i <= points; ++i) {
    const double t = kDuration * i / points;
    // |A| keeps the upper curve above the offset even when the fitted amplitude is negative.
    const double e = std::abs(p[0]) * std::exp(-p[1] * t);
    out.append({t, p[4] + (upper ? e : -e)});
  }
  return out;
}

Experiment run() {
  Experiment e;
  // What the rig really did: the weight released from about 24 mm below rest.
  const double k = Experiment::kSpringConstant;
  const double m = Experiment::kMassTrue;
  const double delta = 0.38;
  // ω is derived from k/m − δ², so the undamped frequency is √(k/m) exactly.
  const double omega = std::sqrt(k / m - delta * delta);
  const double amplitude = 24.6;
  const double phi = -0.21;
  const double offset = 0.35;

  Noise noise(19990312);
  const int n = static_cast<int>(Experiment::kDuration * Experiment::kSampleRate);
  double drift = 21.4;
  // i runs to n inclusive, which gives n + 1 samples. Each sample draws four normal values in a
  // fixed order, so reordering them changes all later data.
  for (int i = 0; i <= n; ++i) {
    const double t = i / Experiment::kSampleRate;
    const double clean = amplitude * std::exp(-delta * t) * std::cos(omega * t + phi) + offset;
    const double x = quantize(clean + Experiment::kNoiseMm * noise.gauss(), 0.01);
    // The load cell sees the weight plus the spring's pull.
    const double force =
        quantize(m * 9.81 + k * (clean - offset) / 1000.0 + 0.004 * noise.gauss(), 0.001);
    // The temperature is a random walk that rises 0.0004 per sample on average.
    drift += 0.0004 + 0.002 * noise.gauss();
    const double temp = quantize(drift + 0.03 * noise.gauss(), 0.1);
    e.samples.push_back({t, x, force, temp});
  }
  // The fit and derived values must exist before simulate, which reads both from e.
  e.fit = levenbergMarquardt(e.samples);
  e.derived = derive(e.fit);
  e.sim = simulate(e);
  return e;
}

}  // namespace experiment
