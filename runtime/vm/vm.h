// The virtual machine: an accumulator machine with one downward-growing
// stack that executes six-byte instructions. Opcode handlers take no
// arguments; they find the machine in CPU, the operand in the operand cells
// and its type in TOP.
#pragma once
#include <cstdint>

#include "common/datatype.h"
#include "common/image.h"
#include "common/memory_access.h"
#include "common/visibility.h"
#include "platform/far_memory.h"
#include "runtime/values/mrstring.h"

namespace panekit {
class APPLICATION;
}
class VMPRINT;
class VMIOSYS;
class MRIDIALOG;

// Error codes the machine itself raises.
enum MachineError : int16_t {
  ERR_ILLEGAL_CALL = 5,
  ERR_OVERFLOW = 6,
  ERR_BAD_INDEX = 9,
  ERR_NO_ARRAY = 10,
  ERR_DIVISION_BY_ZERO = 11,
  ERR_TYPE_MISMATCH = 13,
  ERR_NOT_IMPLEMENTED = 73,
  ERR_BAD_POINTER = 101,
  ERR_STACK_OVERFLOW = 990,
  ERR_OUT_OF_MEMORY = 991,
  ERR_INTERNAL = 992,
  ERR_UNDEFINED_OBJECT = 993,
  ERR_UNKNOWN_LINK = 994,
  ERR_STOP = 9999,
};
constexpr int16_t FIRST_FATAL_ERROR = 990;

// The accumulator: a double, or an MRSTRING in its first 6 bytes.
union ACCUMULATOR {
  double number;
  MRSTRING string;
  unsigned char bytes[8];
};
static_assert(sizeof(ACCUMULATOR) == 8);

using OPHANDLER = void (*)();

class MIREL_EXPORT VM {
 public:
  mirel::VMDATA* image;
  unsigned char* ip;  // native address of the current instruction
  unsigned char* stackTop;
  unsigned char* stackBase;
  unsigned char* stackEnd;
  corekit::FarPtr arrayReg;  // the current MRARRAY, null when none
  corekit::FarPtr objectReg;
  ACCUMULATOR acc;
  ACCUMULATOR selectValue;
  int16_t err;
  int16_t erl;
  uint16_t pc;
  uint16_t sp;
  uint16_t fp;
  uint16_t pb;
  int16_t dimCounter;
  int16_t linearIndex;
  int16_t accType;
  int16_t selectType;
  uint16_t resumePC;
  int16_t arrayNesting;
  uint8_t inHandler;
  uint8_t running;
  uint8_t timerPending;
  uint8_t timerEnabled;
  int16_t printDepth;
  VMPRINT* printer;
  VMIOSYS* files;
  panekit::APPLICATION* application;
  MRIDIALOG* currentDialog;

  // Cached for the step: the far stack block, the image's code base and the
  // image's handle in frame records (0: none could be given).
  corekit::FarPtr stackFar;
  unsigned char* codeBase;
  uint32_t imageHandle;

  VM(panekit::APPLICATION* app, mirel::VMDATA* data);
  ~VM();
  VM(const VM&) = delete;
  VM& operator=(const VM&) = delete;

  short RUN();
  short STEP();
  unsigned char ISRUNNING() const { return running; }
  short GETERR() const { return err; }
  short GETERL() const { return erl; }
  char* GETACC() { return reinterpret_cast<char*>(acc.bytes); }

  static void SETERROR(short code);
  static void SETERRTEXT(const char* text);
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
  // arguments: count far addresses of 4 bytes, first parameter first; entry: code address.
  void CALLBASIC(const unsigned char* arguments, short count, uint16_t entry);
  static unsigned char CALLSUB(short target);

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
};

#pragma GCC visibility push(default)
extern "C" {
// The machine globals; their names are part of the library's interface.
extern VM* CPU;
extern VM* THISVM;
extern DATATYPE TOP;
extern int16_t NERROR;
extern int16_t ERRCODE;
extern char ERRTEXT[80];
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

extern OPHANDLER OPTABLE1[120];
extern OPHANDLER OPTABLE2[136];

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
