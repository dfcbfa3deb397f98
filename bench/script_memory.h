#pragma once

// The peak memory of the show and of --pruefen on the worst scripts up to the 64 MB the
// reader takes (millions of empty records, millions of faulty ones, one giant caption, the
// most slides the show can count, each with a long caption), each run as the real program.
// Prints the highest of each against its limit; returns whether both are within it.
bool CheckScriptMemory();
