// The program image: the compiler's result, the module block it owns, and
// the VMDATA record that the machine executes. Multi-byte numbers are
// little-endian; the module block holds offsets only, never addresses.
#pragma once
#include <cstdint>

#include "common/datatype.h"
#include "common/record_layout.h"
#include "platform/far_memory.h"

namespace mirel {

#pragma pack(push, 1)
// The first 42 bytes of a PROGRAMIMAGE, also the header of a module file.
struct ImageHeader {
  char magic[4];  // "MRM0"
  uint16_t version;
  uint8_t imageAttr;  // bits 0..6 character set, bit 7 has a main program
  uint8_t procCount;
  uint32_t textOffset;
  uint16_t textSize;
  uint32_t procNamesOffset;
  uint16_t procNamesSize;
  uint32_t sectionBOffset;
  uint16_t sectionBSize;
  uint32_t tokensOffset;
  uint16_t tokensSize;
  uint32_t sourceNameOffset;
  uint16_t sourceNameSize;
  uint32_t moduleOffset;
};
static_assert(sizeof(ImageHeader) == 42);

// The 24-byte header of a module block.
struct ModuleHeader {
  uint16_t blockMagic;  // 0x4D42
  uint16_t moduleFlags;
  uint16_t blockVersion;
  uint16_t totalSize;
  uint16_t dataSize;
  uint16_t stackSize;
  uint16_t reserved1;
  uint16_t reserved2;
  uint16_t codeOffset;
  uint16_t constOffset;
  uint16_t descOffset;
  uint16_t namesOffset;
};
static_assert(sizeof(ModuleHeader) == 24);

// Head of every descriptor record.
struct RecordHead {
  int16_t serial;
  int16_t owner;
  uint8_t length;
  uint8_t kind;
};
static_assert(sizeof(RecordHead) == 6);
#pragma pack(pop)

constexpr char IMAGE_MAGIC[4] = {'M', 'R', 'M', '0'};
constexpr uint16_t IMAGE_VERSION = 0x0101;
constexpr uint16_t BLOCK_MAGIC = 0x4D42;
constexpr uint16_t BLOCK_VERSION = 0x0101;
constexpr uint16_t MODULE_FLAGS_BASE = 0x21;
constexpr uint16_t MODULE_HAS_MAIN = 0x100;
constexpr uint8_t IMAGE_ATTR_HAS_MAIN = 0x80;
constexpr uint32_t MAX_MODULE_SIZE = 65280;
// Bytes of the frame record a call pushes: a procedure's parameters lie
// this far above its frame pointer.
constexpr uint16_t FRAME_RECORD_SIZE = 10;
constexpr uint16_t DEFAULT_STACK_SIZE = 16384;

// Kinds of cleanup entries.
enum CleanupKind : uint16_t {
  CLEAN_END = 0,
  CLEAN_ARRAY = 'A',
  CLEAN_BLOCK = 'B',
  CLEAN_OBJECT = 'C',
  CLEAN_OBJECTPTR = 'D',
  CLEAN_STRING = 'S',
};

#pragma pack(push, 1)
struct CleanupEntry {
  uint16_t offset;
  uint16_t kind;
};
#pragma pack(pop)

class MODULEVIEW;

// The compiler's result. The header fields come first; the rest exists only
// in memory. Blocks come from corekit::heapAlloc and are released by destroyProgramImage.
struct PROGRAMIMAGE {
  ImageHeader header;
  uint32_t filePosition;
  unsigned char* procNames;  // per procedure: length byte, characters
  char* sectionB;            // zero-terminated or null
  unsigned char* tokens;     // recorded token stream
  char* sourceName;          // zero-terminated
  char* text;                // zero-terminated or null
  MODULEVIEW* module;
};

// Releases the blocks, deletes the MODULEVIEW with its module block, and
// frees the record itself (from corekit::heapAlloc). Defined in module_view.h.
inline void destroyProgramImage(PROGRAMIMAGE* image);

// Link kinds of a link entry.
enum LinkKind : uint16_t {
  LINKKIND_MODULE = 0,
  LINKKIND_OBJECT = 1,
  LINKKIND_HOST = 2,
  LINKKIND_BUILTIN = 3,
};

struct VMDATA;

// A built-in procedure of the run time: the copied argument block (far
// addresses, 4 bytes per parameter) and a 32-byte result area.
using BuiltinEntry = void (*)(unsigned char* arguments, unsigned char* result);

// The object behind LINKKIND_OBJECT entries with a command number.
class HOSTOBJECT {
 public:
  virtual void CallVoid(short command, unsigned char* arguments, short argBytes) = 0;
  virtual double CallDouble(short command, unsigned char* arguments, short argBytes) = 0;
  // Type 4: a native zero-terminated text; type 5: a native MRSTRING.
  virtual void* CallText(short command, unsigned char* arguments, short argBytes) = 0;

 protected:
  ~HOSTOBJECT() = default;
};

// Native procedure of LINKKIND_OBJECT with command 0: the external-call layer
// supplies how its argument block reaches the function.
using NativeInvoker = short (*)(void* function, const unsigned char* arguments, uint16_t argBytes,
                                int16_t resultType, unsigned char* result);

struct LINKENTRY {
  const char* name;     // decorated name
  void* target;         // kind 1: HOSTOBJECT* or native function; kind 3: BuiltinEntry
  uint16_t targetCode;  // kind 0: code address in the other module
  VMDATA* module;       // kind 0: the other module
  int16_t resultType;
  uint16_t command;
  uint16_t argBytes;
  uint16_t linkKind;
};

// Why VM::RUN calls HOSTLINK::Notify before an instruction.
enum NotifyReason : short {
  NOTIFY_BREAKPOINT = 1,  // the instruction carries BREAK_FLAG
  NOTIFY_STATEMENT = 2,   // it starts a statement and single-stepping is on
};

// The host's debugger and command object.
class HOSTLINK {
 public:
  // reason: a NotifyReason; line: the line of the last LINE instruction run.
  // Returns non-zero to go on, 0 to pause before the instruction.
  virtual unsigned char Notify(short reason, short line) = 0;
  // arguments: the native address of the pushed argument block.
  virtual short CallCommand(short command, unsigned char* arguments, const char* parameterLetters,
                            short resultLetter, unsigned char* result) = 0;

 protected:
  ~HOSTLINK() = default;
};

constexpr int ZONE_COUNT = 21;

// What the machine executes. Far addresses wherever a program can reach.
struct VMDATA {
  corekit::FarPtr code;
  corekit::FarPtr zoneBase[ZONE_COUNT];
  corekit::FarPtr constants;
  LINKENTRY* linkTable;
  HOSTLINK* hostLink;
  uint16_t codeSize;
  uint16_t stackSize;
  uint16_t errorHandler;
  uint16_t dataPointer;
  uint16_t timerHandler;
  uint16_t currentLine;
  uint8_t singleStep;
  // Host's own fields, never read by the machine except for bounds.
  uint16_t linkCount;
};

}  // namespace mirel

// The definitions of MODULEVIEW and destroyProgramImage.
#include "common/module_view.h"
