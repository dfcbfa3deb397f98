/*
 * Defines the program-ending run-time failure, a way to report one only once the event loop runs
 * again, and a narrowing to 16 bits that throws on overflow.
 */
#include "platform/failure.h"

#include <QCoreApplication>
#include <QTimer>
#include <limits>

#include "platform/application.h"

namespace platform {

RuntimeFailure::RuntimeFailure(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

void FailSoon(const QString& message) {
  QTimer::singleShot(0, QCoreApplication::instance(),
                     [message] { ReportFailure(RuntimeFailure(message)); });
}

std::int16_t ToInt16(long long value) {
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    // Example: 40000 lies above 32767, so it fails here instead of wrapping round to a negative
    // number.
    throw RuntimeFailure(
        QStringLiteral("Überlauf: der Wert %1 passt nicht in eine 16-Bit-Ganzzahl.").arg(value));
  }
  return static_cast<std::int16_t>(value);
}

}  // namespace platform
