// RND and RANDOMIZE: a 15-bit linear congruential generator.
//
//   seed := seed * 214013 + 2531011 (modulo 2^32); drawn: (seed >> 16) & 0x7FFF
//
// RND(n), n truncated to 16 bits (1 when omitted): a negative n restarts the
// sequence at seed -n; n = 0 repeats the last value (or draws the first);
// the result is the drawn number / 32767, so 0.0 .. 1.0 inclusive.
// RANDOMIZE(seed): a seed other than 0 sets the seed to fmod(seed, 32767)
// truncated to 16 bits; none or 0 takes the low 16 bits of the clock.
//
// Entry      decorated name
// RND        RND#XDD
// RANDOMIZE  RANDOMIZE#XVD
#pragma once
#include <cstdint>

namespace mirel::library {

// The generator's state, shared by every machine of the process.
struct RandomGenerator {
  uint32_t seed = 1;
  double last = 0.0;  // the last value RND returned; 0 before the first

  // The next number 0 .. 32767.
  int16_t draw();
  // A seed given as a 16-bit number: the upper half becomes 0.
  void setSeed(int16_t value) { seed = uint16_t(value); }
};

RandomGenerator& randomGenerator();

void RND(unsigned char* arguments, unsigned char* result);
void RANDOMIZE(unsigned char* arguments, unsigned char* result);

}  // namespace mirel::library
