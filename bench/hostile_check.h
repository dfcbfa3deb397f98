#pragma once

#include <QString>

// One run of `morvix-demo --pruefen FOLDER`: its time in seconds, its own peak memory in MB
// and its exit status; -1 where it could not be run.
// Prints one figure as `NAME  value  (limit L)  ok|OVER`; a limit of 0 tells it for
// information only. Returns whether it is within its limit.
bool Check(const char* what, double value, double limit);

struct CheckRun {
  double seconds = -1;
  double peakMB = -1;
  int status = -1;
};
CheckRun CheckAsProgram(const QString& folder);

// The checker on hostile pictures, each in a demo folder of its own, run as the real
// program (`morvix-demo --pruefen`): the slowest run in seconds and the highest peak
// memory in MB, each against its limit. Returns whether both are within their limits.
bool CheckHostilePictures();
