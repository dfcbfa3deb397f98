#pragma once

#include <QString>

// The running-time notice that is shown before a demonstration starts.
namespace notice {

// Roughly how many whole minutes `slides` slides take at `intervalMs` per slide. Short
// shows are stretched by a factor of 1.9, longer ones get 40 seconds more.
long long Minutes(int slides, int intervalMs);

// The notice: five lines separated by LF CR.
QString Text(long long minutes);

}  // namespace notice
