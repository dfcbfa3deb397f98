// The built-in pictures' pixels, ready to draw, built into the program as they are: read-only
// data mapped from the program file, shared with every other copy of the program running and
// never decoded. Made at build time by make-ready-pixels (MORVIX_READY_PIXELS_DATA and the
// table it includes); a program that links this file registers them before main.
#include "assets/builtin.h"

// The data, aligned to the memory page, with its end padded to one.
asm(".section .rodata\n"
    ".balign 4096\n"
    ".globl morvix_ready_pixels_data\n"
    ".hidden morvix_ready_pixels_data\n"
    "morvix_ready_pixels_data:\n"
    ".incbin \"" MORVIX_READY_PIXELS_DATA
    "\"\n"
    ".balign 4096\n"
    ".previous\n");
extern "C" const unsigned char morvix_ready_pixels_data[];

namespace {

const builtin::ReadyPixels kReady[] = {
#include "ready_pixels_table.inc"
};

[[maybe_unused]] const bool kRegistered = builtin::RegisterReadyPixels(
    kReady, sizeof kReady / sizeof kReady[0], morvix_ready_pixels_data);

}  // namespace
