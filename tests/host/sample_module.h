// A small module written by hand, with every kind of record the loader and
// the lookups read, and the positions of its parts for tests that damage it.
#pragma once
#include <cstdint>
#include <vector>

#include "common/module_view.h"
#include "tests/support/image_builder.h"

namespace mirel::test {

struct SampleModule {
  ImageBuilder builder{"sample.bas"};
  int16_t data, zone, code, foo, bar, abs, cls, local;
  uint16_t hello, empty, half;  // pool offsets of the constants

  SampleModule() {
    for (int i = 0; i < 40; ++i) builder.emit(OP_NOP);
    hello = builder.addString("HELLO");
    half = builder.addDouble(0.5);
    empty = builder.addString("");
    builder.addString("LAST!");  // ends the pool: text, NUL, no pad

    data = builder.dataArea(24);
    builder.variable(data, "A%", DT_INTEGER, 2, 0);
    builder.variable(data, "S$", DT_STRING, 6, 2);
    builder.array(data, "ARR", DT_DOUBLE, 8, 1);
    builder.variable(data, "P", RECORD_POINTER_TYPE, 4, 12);
    builder.cleanup(data, 0, {{2, CLEAN_STRING}, {8, CLEAN_ARRAY}, {12, CLEAN_BLOCK}});
    zone = builder.zone("BLOCK1", 10, 1);
    builder.variable(zone, "Q#", DT_DOUBLE, 8, 2);
    builder.cleanup(zone, 1, {});
    cls = builder.newSerial();
    builder.rawRecord({uint8_t(cls), 0, 0, 0, 8, REC_CLASS, 16, 0});
    builder.name(cls, "SHAPE");
    code = builder.codeArea();
    foo = builder.procedure(code, "FOO#BVI", 60, 4);
    local = builder.variable(foo, "LOC%", DT_INTEGER, 2, 0xFFFE);
    bar = builder.procedure(code, "BAR#BDD", 120, 4, DT_DOUBLE);
    abs = builder.external(code, "ABS#XDD", 0, 4, DT_DOUBLE);
  }
};

// Offset of the first record of a kind in a block, or 0.
inline size_t recordOffset(std::vector<unsigned char>& block, uint8_t kind, int nth = 0) {
  MODULEVIEW view(block.data(), uint32_t(block.size()), false);
  for (const unsigned char* r = view.findRecord(kind); r; r = view.findRecord(kind, 0, -1, r))
    if (nth-- == 0) return size_t(r - block.data());
  return 0;
}

inline ModuleHeader& headerOf(std::vector<unsigned char>& block) {
  return *reinterpret_cast<ModuleHeader*>(block.data());
}

}  // namespace mirel::test
