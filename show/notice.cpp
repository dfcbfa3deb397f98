/*
 * Estimates a show's running time in whole minutes and words the notice that dauer puts into
 * Label11 before a show starts.
 */
#include "show/notice.h"

#include <cmath>

namespace notice {

long long Minutes(int slides, int intervalMs) {
  // Only whole seconds count, so 2500 ms is 2. Ten slides at 10000 ms give 100 s, times 1.9 is
  // 190, so 3 minutes; thirty slides give 300 + 40 = 340, so 5.
  const double secs = std::floor(intervalMs / 1000.0);
  double t = slides * secs;
  if (t < 200) {
    t = t * 1.9;
  } else {
    t = t + 40;
  }
  return static_cast<long long>(std::floor(t / 60));
}

QString Text(long long minutes) {
  const QString indent(15, u' ');
  const QString lineBreak = QStringLiteral("\n\r");
  return indent + QStringLiteral("  Die Vorführung des gewählten Moduls") + lineBreak + indent +
         QStringLiteral("             beträgt ca.    ") + QString::number(minutes) +
         QStringLiteral("   Minuten") + lineBreak + lineBreak + indent +
         QStringLiteral(" Sie können die DEMO  jederzeit  anhalten -") + lineBreak + indent +
         QStringLiteral("   langsamer oder schneller laufen lassen");
}

}  // namespace notice
