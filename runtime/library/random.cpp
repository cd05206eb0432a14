/*
 * Draws pseudo-random numbers from one generator shared by the process: RANDOMIZE or a negative
 * RND argument replaces its seed, and RND advances it and keeps the result for a later RND(0).
 */
#include "runtime/library/random.h"

#include <cmath>
#include <ctime>

#include "common/datatype.h"
#include "runtime/library/entry_arguments.h"

namespace mirel::library {

int16_t RandomGenerator::draw() {
  // Unsigned arithmetic wraps at 2^32, which is the modulus. Seed 1 becomes 2745024, whose upper
  // half, 41, is the number drawn.
  seed = seed * 214013u + 2531011u;
  return int16_t((seed >> 16) & 0x7FFF);
}

RandomGenerator& randomGenerator() {
  static RandomGenerator generator;
  return generator;
}

void RND(unsigned char* arguments, unsigned char* result) {
  RandomGenerator& generator = randomGenerator();
  int16_t k = 1;
  if (argumentAddress(arguments, 0) != corekit::FAR_NULL) {
    double n = 0;
    if (!argumentDouble(arguments, 0, n)) return storeResultDouble(result, 0);
    k = truncToInt16(n);
  }
  // -k of -32768 is 32768: still a 16-bit pattern, and setSeed keeps it.
  if (k < 0) generator.setSeed(int16_t(-int32_t(k)));
  // A stored 0.0 counts as nothing drawn yet, so RND(0) after a drawn 0 draws again.
  if (generator.last == 0.0 || k != 0) generator.last = generator.draw() / 32767.0;
  storeResultDouble(result, generator.last);
}

void RANDOMIZE(unsigned char* arguments, unsigned char*) {
  RandomGenerator& generator = randomGenerator();
  double seed = 0;
  if (!argumentDouble(arguments, 0, seed)) return;
  if (seed != 0.0)
    generator.setSeed(truncToInt16(std::fmod(seed, 32767.0)));
  else
    generator.setSeed(int16_t(uint16_t(std::time(nullptr))));
}

}  // namespace mirel::library
