// Number formatting throughput: 100,000 numbers per iteration through STR,
// which captures the print output without any console, in the free format
// and through a PRINT USING format.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "common/memory_access.h"
#include "platform/far_memory.h"
#include "runtime/library/print_entries.h"
#include "runtime/library/vmprint.h"
#include "runtime/vm/vm.h"

using namespace mirel;

namespace {

// Times the library's STR entry by calling it directly with a hand-built argument block, so no
// BASIC program is compiled or run. Each benchmark passes a format, or null for free format, to
// one shared routine, which sets up a current machine with a printer before the timed loop and
// tears it down afterwards.
constexpr int NUMBERS = 100000;

// The numbers: magnitudes from 1e-3 to 1e9, both signs, some integers.
std::vector<double> sampleNumbers() {
  std::vector<double> values(NUMBERS);
  uint32_t seed = 12345;
  for (int i = 0; i < NUMBERS; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, so the fixed seed gives the same numbers on every
    // run; the upper 24 bits become a mantissa in [0, 1).
    seed = seed * 1103515245u + 12345u;
    double mantissa = double(seed >> 8) / double(1u << 24);
    double scale = 1e-3;
    for (int k = 0; k < i % 13; ++k) scale *= 10;
    double v = mantissa * scale;
    // Small magnitudes truncate to zero: i = 91 has scale 1e-3, so its value becomes 0 and, i
    // being odd, is stored as -0.0.
    if (i % 7 == 0) v = double(int64_t(v));
    values[size_t(i)] = i % 2 ? -v : v;
  }
  return values;
}

void formatThroughStr(benchmark::State& state, const char* format) {
  const std::vector<double> values = sampleNumbers();
  VM vm(nullptr, nullptr);
  VM* saved = THISVM;
  THISVM = &vm;
  if (!vm.printer) vm.printer = VMPRINT::CREATE(&vm);

  corekit::FarPtr number = corekit::farAllocZero(8);
  double* cell = reinterpret_cast<double*>(corekit::farResolve(number, 8));
  corekit::FarPtr formatText = 0;
  if (format) {
    // Counts the terminating zero, so the 18-character "+#,###,###,###.###" takes 19 bytes.
    uint16_t size = uint16_t(std::strlen(format) + 1);
    formatText = corekit::farAllocZero(size);
    std::memcpy(corekit::farResolve(formatText, size), format, size);
  }
  // Two 4-byte far addresses: the number at offset 0, the format at 4, which stays 0 for free
  // format.
  unsigned char arguments[8];
  store<corekit::FarPtr>(arguments, number);
  store<corekit::FarPtr>(arguments + 4, formatText);
  unsigned char result[32];

  size_t characters = 0;
  for (auto _ : state) {
    for (double v : values) {
      // The argument block holds the cell's address, so overwriting the cell is enough to pass the
      // next number.
      std::memcpy(cell, &v, sizeof v);
      library::STR(arguments, result);
      characters += std::strlen(load<const char*>(result));
    }
    if (ERRCODE != 0) state.SkipWithError("formatting raised an error");
  }
  benchmark::DoNotOptimize(characters);
  state.SetItemsProcessed(int64_t(state.iterations()) * NUMBERS);

  corekit::farFree(number);
  corekit::farFree(formatText);
  VMPRINT::RELEASEALL(vm);
  // Restored before vm is destroyed at the end of the scope, so THISVM does not dangle.
  THISVM = saved;
}

void FreeFormat(benchmark::State& state) { formatThroughStr(state, nullptr); }
void PrintUsing(benchmark::State& state) { formatThroughStr(state, "+#,###,###,###.###"); }
void PrintUsingExponent(benchmark::State& state) { formatThroughStr(state, "##.####^^^^"); }

}  // namespace

BENCHMARK(FreeFormat)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintUsing)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintUsingExponent)->Unit(benchmark::kMillisecond);
