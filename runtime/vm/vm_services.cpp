// Debugger breakpoints and the host objects a program reaches.
#include "common/opcodes.h"
#include "runtime/vm/handlers.h"

using namespace mirel;

// Changes BREAK_FLAG on the first LINE instruction of `line`.
static unsigned char markLine(VM& m, short line, bool set) {
  if (!m.codeBase) return 0;
  for (uint32_t at = 0; at + INSTRUCTION_SIZE <= m.image->codeSize; at += INSTRUCTION_SIZE) {
    unsigned char* in = m.codeBase + at;
    if (in[4] == OP_LINE && load<int16_t>(in) == line) {
      in[5] = uint8_t(set ? in[5] | BREAK_FLAG : in[5] & ~BREAK_FLAG);
      return 1;
    }
  }
  return 0;
}

unsigned char VM::SETBP(short line) { return markLine(*this, line, true); }
unsigned char VM::CLEARBP(short line) { return markLine(*this, line, false); }

void VM::CLEARALLBP() {
  if (!codeBase) return;
  for (uint32_t at = 0; at + INSTRUCTION_SIZE <= image->codeSize; at += INSTRUCTION_SIZE)
    codeBase[at + 5] &= uint8_t(~BREAK_FLAG);
}

panekit::APPLICATION* VM::GETAPPLICATION() { return THISVM ? THISVM->application : nullptr; }
MRIDIALOG* VM::GETCURDLG() { return THISVM ? THISVM->currentDialog : nullptr; }
void VM::SETCURDLG(MRIDIALOG* dialog) {
  if (THISVM) THISVM->currentDialog = dialog;
}
