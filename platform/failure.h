#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace platform {

// A run-time error of the kind that ends the program: a missing file, a script that
// breaks off, an arithmetic overflow. Handlers do not catch it; RunHandler catches it
// where the platform calls the handler, shows its German message and ends the program.
class RuntimeFailure : public std::runtime_error {
 public:
  explicit RuntimeFailure(const QString& message);
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// Reports the failure as soon as control is back in the event loop, for code that must
// not be left half done, such as a paint event.
void FailSoon(const QString& message);

// 16-bit integer arithmetic that traps overflow, as the window's integer fields do.
std::int16_t ToInt16(long long value);

}  // namespace platform
