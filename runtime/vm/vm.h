// The virtual machine: an accumulator machine with one downward-growing
// stack that executes six-byte instructions. Opcode handlers take no
// arguments; they find the machine in CPU, the operand in the operand cells
// and its type in TOP.
#pragma once
#include <cstdint>

#include "common/datatype.h"
#include "common/error_codes.h"
#include "common/image.h"
#include "common/memory_access.h"
#include "common/opcodes.h"
#include "common/visibility.h"
#include "platform/far_memory.h"
#include "runtime/values/mrstring.h"

namespace panekit {
class APPLICATION;
}
class VMPRINT;
class VMIOSYS;
class MRIDIALOG;
namespace mirel::vm {
struct DecodedCodeSet;
}

// The machine and the run-time library name error codes without the
// namespace.
using enum mirel::ErrorCode;
using mirel::FIRST_FATAL_ERROR;

// How an error travels.
//
// During a step two cells collect the error: NERROR, set by the operand
// stage and the opcode handlers, and ERRCODE, set through VM::SETERROR by
// the run-time library, stack operations and calls; ERRCODE wins. Both are
// 0 between steps. At the end of the step the error is taken: ERR_STOP
// stops the machine quietly; any other code goes to `err`, with the current
// line in `erl` (the program reads them as ERR and ERL). A code from
// FIRST_FATAL_ERROR on, or any error while `inHandler` is set, stops the
// machine. Otherwise, with
// an ON ERROR handler armed, the machine remembers where the failing
// statement was (`resumePC`, `resumeSp`), sets `inHandler` and goes on at
// the handler; the step then reports 0. Without a handler the step reports
// the code and the machine could go on with the next instruction. RESUME
// clears `inHandler`, `err` and `erl` and continues at the failing
// statement, the one after it, or a label, with the stack as that
// statement found it.

// The accumulator: a double, or an MRSTRING in its first 6 bytes.
union ACCUMULATOR {
  double number;
  MRSTRING string;
  unsigned char bytes[8];
};
static_assert(sizeof(ACCUMULATOR) == 8);

// The 10-byte frame record VM::FRAME pushes and RET pops; the host's
// debugger walks the chain of them.
#pragma pack(push, 1)
struct FrameRecord {
  uint16_t image;        // handle of the caller's image
  uint16_t statementSp;  // the caller's statementSp
  uint16_t fp;           // the caller's frame pointer
  uint16_t returnPc;     // code address after the call; 0: back to the host
  uint16_t pb;           // the caller's parameter base
};
#pragma pack(pop)
static_assert(sizeof(FrameRecord) == mirel::FRAME_RECORD_SIZE);

using OPHANDLER = void (*)();

class MIREL_EXPORT VM {
 public:
  mirel::VMDATA* image;       // program executed; switched by calls into other modules
  unsigned char* ip;          // native address of the current instruction
  unsigned char* stackTop;    // stackBase + sp: the first byte of the top slot
  unsigned char* stackBase;   // the stack block; the stack grows toward it
  unsigned char* stackEnd;    // stackBase + the image's stack size
  corekit::FarPtr arrayReg;   // array register: the current MRARRAY, null when none
  corekit::FarPtr objectReg;  // object register: base of addressing mode 21
  ACCUMULATOR acc;
  ACCUMULATOR selectValue;  // test value of the innermost SELECT CASE
  int16_t err;              // ERR: code of the last error taken
  int16_t erl;              // ERL: the line where it happened
  uint16_t pc;              // code address of the instruction after the current one
  uint16_t sp;              // stack pointer, offset from stackBase
  uint16_t fp;              // frame pointer of the current procedure
  uint16_t pb;              // parameter base of the current procedure
  int16_t dimCounter;       // array register: subscripts applied so far
  int16_t linearIndex;      // array register: linear element index
  int16_t accType;          // DT_DOUBLE or DT_STRING
  int16_t selectType;       // type of selectValue
  uint16_t resumePC;        // pc when the ON ERROR handler was entered
  int16_t arrayNesting;     // open array references
  uint8_t inHandler;        // an ON ERROR handler runs
  uint8_t running;          // the machine may execute
  uint8_t timerPending;     // the timer's interval has elapsed
  uint8_t timerEnabled;     // timer events may be delivered
  int16_t printDepth;       // nesting of open PRINT statements, -1 when none
  VMPRINT* printer;
  VMIOSYS* files;
  panekit::APPLICATION* application;
  MRIDIALOG* currentDialog;  // the dialog the program works with

  // The stack pointer as the current statement found it. Only what lives
  // across statements moves it: GOSUB and RETURN, SELECT and the CASE that
  // ends it, frames and their locals, timer events. Frame records keep the
  // caller's value.
  uint16_t statementSp;
  uint16_t resumeSp;  // statementSp of the statement that failed
  // A timer event interrupts a statement in its middle: where its return
  // address lies (0: none) and the interrupted statement's statementSp,
  // which its RETURN gives back.
  uint16_t eventReturnSp;
  uint16_t eventStatementSp;

  // Cached for the step: the far stack block, the image's code base and the
  // image's handle in frame records (0: none could be given).
  corekit::FarPtr stackFar;
  unsigned char* codeBase;  // writing through it: see RUN
  uint32_t imageHandle;

  // Which stack slots own a string: one byte per two bytes of stack; for
  // an MRSTRING at stack offset `at` the byte at >> 1 holds 1 + (at & 1).
  // A string moved onto the stack from the accumulator or the SELECT
  // selector, and a string in the stack (a local, a temporary) that takes
  // characters of its own, is marked. A pop and a stack pointer that rises
  // forget the marks they pass (what DROP and RET discard was released by
  // its owner); the strings still marked when a RESUME or CALLSUB abandons
  // a statement's temporaries, or when the machine goes, are released.
  uint8_t* stackStrings;
  corekit::FarPtr stackStringsFar;
  uint32_t stackStringMarks;  // marks set: while 0 a move of the stack pointer forgets none
  // ERR_OUT_OF_MEMORY when the constructor could not get the stack: the
  // first step reports it.
  int16_t startError;
  // The fast path's decoded forms of the images this machine ran (null
  // until the first run).
  mirel::vm::DecodedCodeSet* decodedCode;

  // The array references open where the statements of a frame start: a
  // procedure called while an element is being reached (from a subscript)
  // runs with the caller's reference open. Frames entered so are noted with
  // the array register as they found it; RESUME and the entry of the error
  // handler give the failing frame's state back, closing every reference
  // its failed statement opened. Frames nested deeper than the table count
  // as entered with no reference open.
  struct FrameArrays {
    uint16_t fp;
    int16_t nesting, dimCounter, linearIndex;
    corekit::FarPtr arrayReg;
  };
  static constexpr int FRAME_ARRAYS = 16;
  FrameArrays frameArrays[FRAME_ARRAYS];
  int16_t frameArrayCount;
  // After pushFrame with a reference open: notes the new frame.
  void noteFrameArrays();
  // Before leaveFrame: forgets the frame being left.
  void forgetFrameArrays() {
    while (frameArrayCount > 0 && frameArrays[frameArrayCount - 1].fp <= fp) --frameArrayCount;
  }
  // The array register, linear index, dimension counter and open
  // references as the current frame's statements find them.
  void restoreStatementArrays();

  VM(panekit::APPLICATION* app, mirel::VMDATA* data);
  ~VM();
  VM(const VM&) = delete;
  VM& operator=(const VM&) = delete;

  // RUN executes instructions until the machine stops or a step reports an
  // error; STEP executes one. RUN keeps a decoded form of the code beside
  // it, and looks at the code again wherever it may have changed: at the
  // start of each RUN, after each HOSTLINK::Notify returns, after SETBP,
  // CLEARBP and CLEARALLBP, and after every write the program makes through
  // far memory. A host that writes into the code itself through codeBase
  // does it between two RUNs or inside Notify; anywhere else (a message
  // hook, a native function the program calls, another thread) it calls
  // corekit::farNoteWrite() after the write, or RUN may go on executing the
  // instructions as they were.
  short RUN();
  short STEP();
  unsigned char ISRUNNING() const { return running; }
  short GETERR() const { return err; }
  short GETERL() const { return erl; }
  char* GETACC() { return reinterpret_cast<char*>(acc.bytes); }

  static void SETERROR(short code);
  static void SETERRTEXT(const char* text);
  // The error text made the number, formatted when GETERRTEXT reads it.
  static void SETERRNUMBER(int number);
  static char* GETERRTEXT();
  static const char* GETFUNCTIONNAME();
  static short STACKSPACE(short size);
  // Releases the variables a cleanup list names in the data area at base.
  static void CLEAR(corekit::FarPtr base, const mirel::CleanupEntry* list);

  void JUMPTO(uint16_t target);
  unsigned char DOPUSH(const void* source, DATATYPE type);
  unsigned char DOPOP(void* destination, DATATYPE type);

  unsigned char FRAME();
  void CALLTO(uint16_t target);
  void GOVIRT(corekit::FarPtr object, short slot);
  // After the program stopped with an error: runs the destructors of the
  // live objects a cleanup list names in the data area at base of `data`
  // (variables, object-array elements, objects held by pointers), last
  // first, each on an emptied stack without error handler or timer. The
  // first destructor that fails ends it (its code is returned, 0 when all
  // ran); the memory stays for VM::CLEAR.
  short FINISHOBJECTS(mirel::VMDATA* data, corekit::FarPtr base, const mirel::CleanupEntry* list);
  // arguments: count far addresses of 4 bytes, first parameter first; entry: code address.
  void CALLBASIC(const unsigned char* arguments, short count, uint16_t entry);
  static unsigned char CALLSUB(short target);
  // Calls a native function with the argument block its decorated name
  // describes (native address); the result lands in the accumulator.
  void CALLEXT(const char* decoratedName, void* function, const void* arguments);

  unsigned char SETBP(short line);
  unsigned char CLEARBP(short line);
  void CLEARALLBP();

  static panekit::APPLICATION* GETAPPLICATION();
  static MRIDIALOG* GETCURDLG();
  static void SETCURDLG(MRIDIALOG* dialog);

  void STARTTIMER(uint32_t milliseconds);
  void STOPTIMER();

  // Far address of the stack slot at stack offset `offset`.
  corekit::FarPtr stackFarAt(uint16_t offset) const { return stackFar | offset; }
  // Switches the image being executed (calls into other modules).
  void setImage(mirel::VMDATA* data);
  // Accumulator string released when it holds one, then a number.
  void accSetNumber(double value);
  void accReleaseString();
  // Releases the strings of the marked slots from sp up to the offset `to`.
  void releaseStackStrings(uint16_t to);
  void releaseFrameArrays();
  // Forgets the marks of the stack offsets from..to-1 (from < to).
  void forgetStackStrings(uint32_t from, uint32_t to);
  // Whether any string mark lies in the bytes from..to-1 of the stack (with
  // the mark of the slot that starts one byte before, which the forgetting
  // looks at too): most moves of the stack pointer pass none.
  bool marksBetween(uint32_t from, uint32_t to) const {
    const uint32_t end = uint32_t(stackEnd - stackBase);
    if (to > end) to = end;
    uint32_t i = from >> 1;
    const uint32_t last = (to + 1) >> 1;  // the marks i with 2 * i < to
    uint64_t any = 0;
    for (; i + 8 <= last; i += 8) any |= mirel::load<uint64_t>(stackStrings + i);
    for (; i < last; ++i) any |= stackStrings[i];
    return any != 0;
  }
  // Marks the MRSTRING at `place` when it lies in the stack.
  __attribute__((always_inline)) void noteStackString(const void* place) {
    const uintptr_t at = uintptr_t(place) - uintptr_t(stackBase);
    if (stackStrings != nullptr && at + sizeof(MRSTRING) <= uintptr_t(stackEnd - stackBase)) {
      if (stackStrings[at >> 1] == 0) ++stackStringMarks;
      stackStrings[at >> 1] = uint8_t(1 + (at & 1));
    }
  }
};

#pragma GCC visibility push(default)
extern "C" {
// The machine globals; their names are part of the library's interface.
extern VM* CPU;
extern VM* THISVM;
extern DATATYPE TOP;
extern int16_t NERROR;
extern int16_t ERRCODE;
extern char ERRTEXT[80];  // read it through VM::GETERRTEXT
extern int16_t FIXLEN;
extern const char* PLASTFUNC;
extern uint8_t BTOS;
extern mirel::i16u* POPNDINT;
extern mirel::i32u* POPNDLNG;
extern mirel::f64u* POPNDDBL;
extern unsigned char* POPNDCHAR;
extern MRSTRING* POPNDSTR;
// Far address of a memory operand (modes 0..21, 23..26, 30), null otherwise,
// and the bytes that may be read or written there (the rest of its block).
extern corekit::FarPtr POPNDFAR;
extern uint32_t POPNDSIZE;

extern OPHANDLER OPTABLE1[mirel::OPTABLE1_SIZE];
extern OPHANDLER OPTABLE2[mirel::OPTABLE2_SIZE];

// The exported load handlers.
void LD_INT();
void LD_LNG();
void LD_DBL();
void LD_STR();
void LD_FIX();

long DOIMP(long a, long b);
short DOSTRINGCOMPARE(MRSTRING& value);

// VM::STACKSPACE under a plain name, for the compiler's run-time binding.
short MRRUN_STACKSPACE(short size);
}
#pragma GCC visibility pop

// Handler for every slot without an operation.
void OP_INVALID();

namespace mirel::vm {
// How native procedures (link kind 1 with command 0) are called: the
// external-call layer installs it; while it is null such a call reports
// ERR_INTERNAL.
extern NativeInvoker g_nativeInvoker;
// Gives back the frame-record handle of an image that is being unloaded.
MIREL_EXPORT void releaseImageHandle(VMDATA* data);
}  // namespace mirel::vm
