#pragma once

// The checker on hostile pictures, each in a demo folder of its own, run as the real
// program (`morvix-demo --pruefen`): the slowest run in seconds and the highest peak
// memory in MB, each against its limit. Returns whether both are within their limits.
bool CheckHostilePictures();
