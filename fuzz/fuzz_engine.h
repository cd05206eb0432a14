// What every fuzz target shares: compile a source from memory, load an image
// and run it for a bounded number of machine steps with a console that
// answers every box with button 1 and every input with end of input. Nothing
// is written anywhere; a run ends with a BASIC error code or normally.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/image.h"

namespace mirel::fuzz {

// How long one input runs. A run may go on for stepAllowance(code size)
// steps after the last step that reached an instruction it had not run
// before, so a larger program that keeps reaching new code runs longer and
// an endless loop ends soon; no run takes more than STEP_CAP steps.
constexpr uint32_t BASE_STEPS = 20000;
constexpr uint32_t STEPS_PER_CODE_BYTE = 16;
// Well under a second under the sanitizers (libFuzzer's -timeout is 10 s;
// the differential target runs an input up to three times).
constexpr uint32_t STEP_CAP = 1'000'000;

constexpr uint32_t stepAllowance(size_t size) {
  return size >= (STEP_CAP - BASE_STEPS) / STEPS_PER_CODE_BYTE
             ? STEP_CAP
             : BASE_STEPS + STEPS_PER_CODE_BYTE * uint32_t(size);
}

// The steps of one run of a program with `codeSize` bytes of code.
class StepBudget {
 public:
  explicit StepBudget(uint32_t codeSize);
  // Counts `steps` steps after which the machine stands at `pc`; false
  // when the run is to stop there.
  bool spend(uint16_t pc, uint32_t steps = 1) {
    spent_ += steps;
    const uint32_t word = pc >> 6;
    const uint64_t bit = uint64_t(1) << (pc & 63);
    if (word < reached_.size() && (reached_[word] & bit) == 0) {
      reached_[word] |= bit;
      lastProgress_ = spent_;
    }
    return spent_ < STEP_CAP && spent_ - lastProgress_ < allowance_;
  }

 private:
  std::vector<uint64_t> reached_;  // a bit for each code address a step ended at
  uint32_t allowance_;
  uint32_t spent_ = 0, lastProgress_ = 0;
};

// Far memory an input may use, so that no input can grow without bound.
constexpr uint32_t FAR_MEMORY_CAP = 64u << 20;

// Sets the console and the far-memory cap once per process.
void prepareProcess();

// A fresh folder below the temporary folder, made on first use, for
// targets that write files; it goes when the process ends. Its path, or
// empty when it cannot be made.
const std::string& scratchFolder();

// Makes the scratch folder the one where the file guard resolves the
// relative names that file channels open (first call), and returns its
// descriptor. Aborts when it cannot be made: a target that cannot reach
// its files would fuzz nothing.
int guardedScratchFolder();

// Compiles `source` (taken as the text of "fuzz.bas"); null when it has errors.
PROGRAMIMAGE* compileText(const std::string& source);

// Compiles `image` again from its recorded token stream; the image, rebuilt
// in place, or null when the stream has errors (the image stays the caller's).
PROGRAMIMAGE* recompile(PROGRAMIMAGE* image);

// Loads the image with the run time's tables and runs it as long as its
// StepBudget lets it. Returns the last step's code (0 normal end), or the
// loader's error code when it was refused. Aborts (a finding) when far
// blocks are left after unloading. With a timerSeed other than 0 the
// timers' clock (the harness's own) jumps a second ahead at steps the seed
// picks, so the program's timer events come at statements chosen by it.
// A program that `forges` pointers may overwrite the only pointer to a
// block: what it left is released instead of being a finding.
int loadAndRun(PROGRAMIMAGE* image, uint64_t timerSeed = 0, bool forges = false);

// A timer seed made from the input's bytes (never 0).
uint64_t timerSeedOf(const uint8_t* data, size_t size);

// After everything is unloaded only the blocks kept for good may be live;
// anything else is a leak: reported on standard error, then abort. With
// orphansAllowed (the run time refused a release of a pointer the program
// forged, which may leave the real block without its owner) unpinned blocks
// are released here instead, so later runs start clean.
void checkNoFarBlocksLeft(bool orphansAllowed);

}  // namespace mirel::fuzz
