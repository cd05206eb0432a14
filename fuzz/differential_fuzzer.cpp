// The two executors against each other: a module block (as for the image
// target) is loaded twice and run once through VM::RUN (the fast path) and
// once through a loop of VM::STEP, each in a fresh machine and in an empty
// folder of its own, both cut off at the same message pump (where the step
// budget runs out). Everything they leave must agree by value: result, ERR,
// ERL, line, pc, sp, the accumulator, the data area and the COMMON zones
// with their strings and arrays. A difference aborts with a description.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/module_view.h"
#include "fuzz/fuzz_engine.h"
#include "host/loader/builtin_resolver.h"
#include "host/loader/loader.h"
#include "platform/application.h"
#include "platform/far_memory.h"
#include "runtime/library/date_time_functions.h"
#include "runtime/library/random.h"
#include "runtime/values/mrarray.h"
#include "runtime/vm/vm.h"

using namespace mirel;

namespace {

const char* const SEED = R"(DIM A%(10), B#(3), N$(4)
S$ = "abc"
FOR I = 1 TO 5
  A%(I) = I * I: B#(I MOD 3) = B#(I MOD 3) + I / 4
  N$(I MOD 4) = N$(I MOD 4) + CHR$(64 + I)
  SELECT CASE I
    CASE 1 TO 2: S$ = S$ + "x"
    CASE ELSE: T = T + I * 2
  END SELECT
NEXT I
ON 2 GOSUB A, B
PRINT S$; T
END
A: RETURN
B: T = T / 0: RETURN
)";

// Stops the machine at the pump where its step budget runs out. Both
// executors pump every 32 steps, before the step, with the machine up to
// date: where they agree, they see the same program counters there and
// stop at the same pump.
struct Cutoff {
  VM* machine = nullptr;
  fuzz::StepBudget budget;
  static void hook(void* context) {
    auto* c = static_cast<Cutoff*>(context);
    if (c->machine && !c->budget.spend(c->machine->pc, 32)) c->machine->running = 0;
  }
};

void appendString(std::string& out, const MRSTRING& s) {
  out += "S" + std::to_string(s.length()) + ":";
  out.append(s.chars(), size_t(s.length()));
  out += ';';
}

// The array at far address p by value: its shape, and its elements with
// the strings of a string array by their characters.
void appendArray(std::string& out, corekit::FarPtr p) {
  const MRARRAY* array = arrayAt(p);
  if (!array) {
    out += "A-;";
    return;
  }
  char head[96];
  std::snprintf(head, sizeof head, "A%d,%d,%d,%u,%u,%d:", array->dims, array->elementType,
                array->elementSize, array->count, array->size, array->error);
  out += head;
  if (array->dims > 0) {
    if (const unsigned char* b =
            corekit::farResolve(array->bounds, 4 * uint32_t(uint16_t(array->dims))))
      out.append(reinterpret_cast<const char*>(b), 4 * size_t(uint16_t(array->dims)));
  }
  const unsigned char* data = array->data ? corekit::farResolve(array->data, array->size) : nullptr;
  if (data) {
    const bool strings =
        array->elementType == DT_STRING && array->elementSize >= int(sizeof(MRSTRING));
    const uint32_t step = strings ? uint32_t(array->elementSize) : array->size;
    for (uint32_t at = 0; at + step <= array->size && step > 0; at += step) {
      if (strings)
        appendString(out, *reinterpret_cast<const MRSTRING*>(data + at));
      else
        out.append(reinterpret_cast<const char*>(data + at), step);
    }
  }
  out += ';';
}

// A data area or COMMON zone by value: its bytes with the far addresses its
// cleanup list names (strings, arrays, blocks) blanked, followed by what they
// hold.
std::string zoneValue(corekit::FarPtr base, const CleanupEntry* list) {
  std::string out;
  const uint32_t size = base ? corekit::farRemaining(base) : 0;
  const unsigned char* bytes = size ? corekit::farResolve(base, size) : nullptr;
  if (!bytes) return out;
  std::string raw(reinterpret_cast<const char*>(bytes), size);
  for (; list && list->kind != CLEAN_END; ++list) {
    const uint32_t at = list->offset;
    switch (list->kind) {
      case CLEAN_STRING:
        if (at + sizeof(MRSTRING) > size) break;
        appendString(out, *reinterpret_cast<const MRSTRING*>(bytes + at));
        std::memset(raw.data() + at, 0, sizeof(MRSTRING));
        break;
      case CLEAN_ARRAY:
      case CLEAN_BLOCK:
      case CLEAN_OBJECTPTR: {
        if (at + 4 > size) break;
        const corekit::FarPtr p = load<corekit::FarPtr>(bytes + at);
        if (list->kind == CLEAN_ARRAY && p != 0)
          appendArray(out, p);
        else
          out += p ? "P;" : "0;";
        std::memset(raw.data() + at, 0, 4);
        break;
      }
      default:
        break;
    }
  }
  return raw + "|" + out;
}

struct Outcome {
  int result = 0;
  std::string head;    // result and registers
  std::string number;  // the accumulator while it holds a number
  std::string zones;   // the data area and the COMMON zones
};

// Loads the image and runs it by RUN (fast) or by STEP; the state it leaves.
Outcome runOnce(PROGRAMIMAGE* image, bool fast, const library::RandomGenerator& random,
                int16_t fixlen) {
  Outcome o;
  // Each run starts in an empty folder of its own: what one run writes
  // cannot change what the other finds.
  namespace fs = std::filesystem;
  const fs::path home = fs::current_path(), folder = home / "differential-run";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directory(folder, ignored);
  fs::current_path(folder, ignored);
  struct Back {
    fs::path home, folder;
    ~Back() {
      std::error_code e;
      fs::current_path(home, e);
      fs::remove_all(folder, e);
    }
  } back{home, folder};
  library::randomGenerator() = random;
  // TIMER, TIME$ and DATE$ read the same instant in both runs.
  library::clockSetting() = {true, {1700000000, 250'000'000}};
  FIXLEN = fixlen;
  PROGRAMIMAGE* images[1] = {image};
  BuiltinResolver resolver;
  LoadError error{};
  LoadedProgram* program = loadProgram(images, 1, &resolver, nullptr, error);
  if (program == nullptr) {
    o.result = -1;
    library::clockSetting() = {};
    return o;
  }
  panekit::APPLICATION application;
  VMDATA* data = loadedModuleData(program, 0);
  Cutoff cutoff{nullptr, fuzz::StepBudget(data->codeSize)};
  application.setMessageHook(&Cutoff::hook, &cutoff);
  {
    VM machine(&application, data);
    cutoff.machine = &machine;
    if (fast) {
      o.result = machine.RUN();
    } else {
      // As VM::RUN does it, instruction by instruction: the pump before
      // every 32nd step.
      unsigned count = 0;
      while (machine.running) {
        if ((++count & 31) == 0) application.processPendingMessages();
        o.result = machine.STEP();
        if (o.result != 0) break;
      }
      if (o.result == 0) machine.running = 1;
    }
    cutoff.machine = nullptr;
    char head[160];
    std::snprintf(head, sizeof head, "result %d err %d erl %d line %u pc %u sp %u fp %u acc ",
                  o.result, machine.err, machine.erl, data->currentLine, machine.pc, machine.sp,
                  machine.fp);
    o.head = head;
    if (machine.accType == DT_STRING) {
      appendString(o.head, machine.acc.string);
    } else {
      char number[40];
      std::snprintf(number, sizeof number, "%a;", machine.acc.number);
      o.number = number;
    }
    // A timer runs by the clock: where its events fall is not the program's,
    // nor what a handler they enter leaves (an error, say).
    if (data->timerHandler != 0) {
      o.head = "timer";
      o.number.clear();
      if (o.result != ERR_OUT_OF_MEMORY) o.result = 0;
    } else {
      const MODULEVIEW* view = loadedModuleView(program, 0);
      for (int zone = 0; zone < ZONE_COUNT; ++zone) {
        CleanupList list = view->cleanupList(zone);
        o.zones +=
            "\nzone " + std::to_string(zone) + " " + zoneValue(data->zoneBase[zone], list.get());
      }
    }
  }
  unloadProgram(program);
  library::clockSetting() = {};
  return o;
}

// Bytes other than printable ASCII and line ends as \xNN.
std::string printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if ((c >= 32 && c < 127) || c == '\n') {
      out += char(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  fuzz::prepareProcess();
  if (size == 0 || size > 0x40000) return 0;
  static PROGRAMIMAGE* seed = fuzz::compileText(SEED);
  if (seed == nullptr) return 0;
  const library::RandomGenerator random = library::randomGenerator();
  const int16_t fixlen = FIXLEN;
  // Which selector a new block gets depends on every allocation before, and
  // a far address the cleanup list does not name (a damaged module's DIM
  // into a plain cell, say) is compared as bytes: both runs start from the
  // same order of free selectors. A block the first run leaves allocated (a
  // buffer the runtime makes on first use, or an array a damaged module
  // keeps where its cleanup list does not look) prevents that: the first run
  // is then repeated, and when it leaves a block again, nothing is compared.
  // Such blocks are not released here: a buffer of the runtime may be among
  // them.
  auto run = [&](bool fast) {
    auto* block = static_cast<unsigned char*>(std::malloc(size));
    std::memcpy(block, input, size);
    PROGRAMIMAGE damaged = *seed;
    damaged.procNames = nullptr;
    damaged.sectionB = nullptr;
    damaged.tokens = nullptr;
    damaged.sourceName = nullptr;
    damaged.text = nullptr;
    damaged.module = new MODULEVIEW(block, uint32_t(size));
    Outcome outcome = runOnce(&damaged, fast, random, fixlen);
    delete damaged.module;
    return outcome;
  };
  corekit::FarSelectorOrder order = corekit::farSelectorOrder();
  Outcome step = run(false);
  bool sameOrder = corekit::farRestoreSelectorOrder(order);
  if (!sameOrder) {
    order = corekit::farSelectorOrder();
    step = run(false);
    sameOrder = corekit::farRestoreSelectorOrder(order);
  }
  Outcome fast = run(true);
  // Without the same order the runs are not comparable: a far address a
  // damaged module forged names a live block in one and none (or another)
  // in the other, and everything may follow from that (a number in the
  // accumulator may be an address too). Both still ran, for the sanitizers.
  if (!sameOrder) return 0;
  // Blocks damaged modules leave behind add up in a long fuzzing process:
  // where memory runs out depends on them, not on the executor.
  if (step.result == ERR_OUT_OF_MEMORY || fast.result == ERR_OUT_OF_MEMORY) return 0;
  if (step.head != fast.head || step.number != fast.number || step.zones != fast.zones ||
      step.result != fast.result) {
    std::fprintf(stderr, "the executors differ\n-- VM::STEP:\n%s%s%s\n-- VM::RUN:\n%s%s%s\n",
                 printable(step.head).c_str(), printable(step.number).c_str(),
                 printable(step.zones).c_str(), printable(fast.head).c_str(),
                 printable(fast.number).c_str(), printable(fast.zones).c_str());
    std::abort();
  }
  return 0;
}
