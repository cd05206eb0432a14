// Debugger breakpoints and the host objects a program reaches.
#include "common/code_walk.h"
#include "common/opcodes.h"
#include "runtime/vm/handlers.h"

using namespace mirel;

// Changes BREAK_FLAG on the first LINE instruction of `line` (never on the
// words of an inline table that look like one).
static unsigned char markLine(VM& m, short line, bool set) {
  if (!m.codeBase) return 0;
  const uint32_t codeSize = m.image->codeSize;
  uint32_t at = mirel::walkInstructions(m.codeBase, codeSize, 0, [&](uint32_t a) {
    return m.codeBase[a + 4] == OP_LINE && load<int16_t>(m.codeBase + a) == line;
  });
  if (at >= codeSize) return 0;
  unsigned char& modeByte = m.codeBase[at + 5];
  corekit::farNoteWrite();
  modeByte = uint8_t(set ? modeByte | BREAK_FLAG : modeByte & ~BREAK_FLAG);
  return 1;
}

unsigned char VM::SETBP(short line) { return markLine(*this, line, true); }
unsigned char VM::CLEARBP(short line) { return markLine(*this, line, false); }

// Only instructions carry the flag: clearing it in the words of an inline
// table would change the labels or slots stored there.
void VM::CLEARALLBP() {
  if (!codeBase) return;
  corekit::farNoteWrite();
  mirel::walkInstructions(codeBase, image->codeSize, 0, [&](uint32_t at) {
    codeBase[at + 5] &= uint8_t(~BREAK_FLAG);
    return false;
  });
}

panekit::APPLICATION* VM::GETAPPLICATION() { return THISVM ? THISVM->application : nullptr; }
MRIDIALOG* VM::GETCURDLG() { return THISVM ? THISVM->currentDialog : nullptr; }
void VM::SETCURDLG(MRIDIALOG* dialog) {
  if (THISVM) THISVM->currentDialog = dialog;
}
