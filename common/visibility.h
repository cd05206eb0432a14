// Marks what a library of the engine shows to other libraries and programs.
// Everything else is built hidden (-fvisibility=hidden), so the engine calls
// its own internals directly and not through the PLT.
#pragma once

#define MIREL_EXPORT __attribute__((visibility("default")))
