/*
 * Prints a program image as text in sections: header, code, constants, records and names.
 * disassemble writes the header line first and goes on only if the image has a valid module block;
 * the list functions then each read their own part through the same MODULEVIEW and share no other
 * state. Their loops check offsets and lengths found in the data, so a damaged chain or name entry
 * ends its list early.
 */
#include "host/mirel/disassembler.h"

#include <cctype>
#include <string>

#include "common/code_walk.h"
#include "common/instruction.h"
#include "common/instruction_format.h"
#include "common/module_view.h"
#include "common/opcodes.h"

namespace mirel::host {

namespace {

// The name of what a CALL operand calls: a procedure of this image (even)
// or a link entry (odd); null when the records do not say.
const char* calleeName(const MODULEVIEW& view, uint16_t target) {
  // The low bit selects the table: target 7 is link entry 3, while an even target is passed on
  // undivided.
  const unsigned char* record =
      target & 1 ? view.externalAt(uint16_t(target >> 1)) : view.procedureAt(target);
  return record ? view.nameOf(recordSerial(record)) : nullptr;
}

void listCode(const MODULEVIEW& view, FILE* out) {
  const unsigned char* code = view.code();
  uint32_t size = view.codeSize();
  std::fprintf(out, "code: %u bytes\n", size);
  walkInstructions(code, size, 0, [&](uint32_t at) {
    // The three flag columns show S, M and B for the statement, mark and break bits of the mode
    // byte, or a dot for a bit not set.
    Instruction in = decodeInstruction(code + at);
    std::fprintf(out, "  %5u  %c%c%c %-40s A=%-5u B=%u", at, in.modeByte & STMT_FLAG ? 'S' : '.',
                 in.modeByte & MARK_FLAG ? 'M' : '.', in.modeByte & BREAK_FLAG ? 'B' : '.',
                 formatInstruction(in, view.constants(), view.constantsSize()).c_str(), in.operandA,
                 in.operandB);
    const char* callee = in.opcode == OP_CALL ? calleeName(view, in.operandA) : nullptr;
    if (callee) std::fprintf(out, "  %s", callee);
    std::fputc('\n', out);
    // Inline tables: ON GOTO/GOSUB targets and the slots of a virtual table.
    uint32_t words = inlineTableWords(code + at);
    if (words) {
      // The table lies directly behind its instruction, two bytes per word. The loop also stops at
      // the end of the code, so a count too large for the block is cut short.
      uint32_t table = at + INSTRUCTION_SIZE;
      std::fprintf(out, "         table:");
      for (uint32_t w = 0; w < words && table + 2 * w + 2 <= size; ++w)
        std::fprintf(out, " %u", load<uint16_t>(code + table + 2 * w));
      std::fputc('\n', out);
    }
    return false;
  });
}

// The pool's first two bytes hold the offset of the last string's entry, and each entry begins
// with the offset of the one before; 0 ends the chain. The text starts 8 bytes into the entry: for
// an entry at 40 it is read from 48 and listed as @42.
void listConstants(const MODULEVIEW& view, FILE* out) {
  const unsigned char* pool = view.constants();
  uint32_t size = view.constantsSize();
  std::fprintf(out, "constants: %u bytes, string chain head %u\n", size,
               size >= 2 ? load<uint16_t>(pool) : 0);
  // The strings, walking the chain backwards.
  uint32_t chain = size >= 2 ? load<uint16_t>(pool) : 0;
  int guard = 0;
  while (chain != 0 && chain + 8 <= size && guard++ < 65536) {
    uint32_t text = chain + 8;
    uint32_t end = text;
    while (end < size && pool[end]) ++end;
    std::fprintf(out, "  string @%u \"%s\"\n", chain + 2,
                 printableText(pool + text, end - text).c_str());
    uint32_t previous = load<uint16_t>(pool + chain);
    // Offsets must fall with every step; a link to itself or forward would otherwise lead round in
    // circles.
    if (previous >= chain) break;
    chain = previous;
  }
  // Dumps the whole pool, strings included, 16 bytes to a row with the row's offset in front.
  for (uint32_t at = 0; at < size; at += 16) {
    std::fprintf(out, "  %5u ", at);
    for (uint32_t i = at; i < at + 16 && i < size; ++i) std::fprintf(out, " %02X", pool[i]);
    std::fputc('\n', out);
  }
}

// A record starts with serial (2 bytes), owner (2), length (1) and kind (1); the dump after the
// colon therefore begins at byte 6. A record of kind 0 is listed as '0' and ends the walk.
void listRecords(const MODULEVIEW& view, FILE* out) {
  std::fprintf(out, "records:\n");
  for (const unsigned char* r = view.findRecord(REC_ANY); r;
       r = view.findRecord(REC_ANY, REC_END, ANY_OWNER, r)) {
    int16_t serial = load<int16_t>(r);
    int16_t owner = load<int16_t>(r + 2);
    uint8_t length = r[4];
    char kind = char(r[5]);
    const char* name = view.nameOf(serial);
    std::fprintf(out, "  %c serial=%d owner=%d len=%u", kind ? kind : '0', serial, owner, length);
    if (name) std::fprintf(out, " name=%s", name);
    std::fprintf(out, " :");
    uint32_t bytes = length;
    // In an 'i' record the length leaves out the list behind it, 4 bytes for each item counted at
    // offset 6: length 8 with 3 items gives 20 bytes. A length below 8 would not cover the count
    // itself.
    if (kind == 'i' && length >= 8) bytes = length + 4u * load<uint16_t>(r + 6);
    for (uint32_t i = 6; i < bytes; ++i) std::fprintf(out, " %02X", r[i]);
    std::fputc('\n', out);
    if (kind == 0) break;
  }
}

// An entry is a two-byte id, a length byte and the name, whose length includes the NUL: length 5
// means four characters and a step of 8 bytes. Id 0 ends the list.
void listNames(const MODULEVIEW& view, FILE* out) {
  std::fprintf(out, "names: module %s\n", view.moduleName() ? view.moduleName() : "?");
  const unsigned char* p = view.names();
  uint32_t size = view.namesSize();
  uint32_t at = 0;
  // Skip the module entry: 0xFFFF, length byte, name with NUL.
  if (size >= 3) at = 3 + p[2];
  while (at + 3 <= size) {
    uint16_t id = load<uint16_t>(p + at);
    if (id == 0) break;
    uint8_t length = p[at + 2];
    // A zero length must stop here, since length - 1u below would wrap to a huge size.
    if (at + 3 + length > size || length == 0) break;
    std::fprintf(out, "  %5u %s\n", id, printableText(p + at + 3, length - 1u).c_str());
    at += 3 + length;
  }
}

}  // namespace

void disassemble(const PROGRAMIMAGE& image, FILE* out) {
  const ImageHeader& h = image.header;
  // The precision in %.4s stops after four characters, so the magic needs no NUL behind it.
  std::fprintf(out, "image %.4s version %04X attr %02X procedures %u source %s\n", h.magic,
               h.version, h.imageAttr, h.procCount, image.sourceName ? image.sourceName : "");
  if (!image.module || !image.module->isValid()) {
    std::fprintf(out, "no valid module block\n");
    return;
  }
  const MODULEVIEW& view = *image.module;
  std::fprintf(out, "module: flags %04X size %u data %u stack %u\n", view.flags(), view.totalSize(),
               view.dataSize(), view.stackSize());
  listCode(view, out);
  listConstants(view, out);
  listRecords(view, out);
  listNames(view, out);
}

}  // namespace mirel::host
