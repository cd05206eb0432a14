/*
 * Builds a program's memory from module images in two passes: loadModule copies each block, gives
 * it a data area and attaches its COMMON zones, then linkModule fills each link table, which needs
 * the copies of all modules in place. Everything hangs on one LoadedProgram, filled in step by
 * step, so unloadProgram serves both as the normal end and as the way out of a half-finished load.
 * finishProgramObjects, when wanted, must run before unloadProgram, while the data areas still
 * stand.
 */
#include "host/loader/loader.h"

#include <cstring>
#include <new>

#include "common/decorated_name.h"
#include "platform/far_memory.h"
#include "runtime/values/mrstring.h"
#include "runtime/vm/vm.h"

namespace mirel {

namespace {

// Zone 0 is the module's own data area, so COMMON zones are numbered 1 to MAX_ZONE.
constexpr int MAX_ZONE = ZONE_COUNT - 1;
// Odd CALL operands name link entries: at most 32768 of them.
constexpr int MAX_LINKS = 0x8000;
// Marks a link entry whose index a record has claimed, until it is resolved.
constexpr uint16_t LINK_INDEX_TAKEN = 0xFFFF;

// A COMMON zone shared by every module that declares it.
struct SharedZone {
  const char* name = nullptr;  // in the loaded block of the first module naming it
  uint16_t size = 0;
  CleanupList cleanup;
  corekit::FarPtr base = corekit::FAR_NULL;
};

// Link entries of other modules point at data by address, so the array holding these records must
// stay where it is until the program is unloaded.
struct LoadedModule {
  VMDATA data{};
  corekit::FarPtr block = corekit::FAR_NULL;  // the far copy of the module block
  MODULEVIEW* view = nullptr;                 // over that copy
  CleanupList dataCleanup;
};

}  // namespace

class LoadedProgram {
 public:
  LoadedModule* modules = nullptr;
  int count = 0;
  SharedZone* zones = nullptr;
  int zoneCount = 0;
};

namespace {

const char* moduleLabel(const PROGRAMIMAGE* image) {
  if (!image) return "";
  if (image->sourceName) return image->sourceName;
  return image->module && image->module->moduleName() ? image->module->moduleName() : "";
}

// Turns every string constant of the loaded pool into a borrowed MRSTRING
// over the characters that follow it. The chain was validated before.
void makeStringsBorrowed(const MODULEVIEW& view, corekit::FarPtr constants) {
  unsigned char* pool = view.block() + view.constOffset();
  // The word at the pool's start is the offset of the first constant, and each constant's first
  // word is that of the next; 0 ends the chain.
  for (uint16_t at = load<uint16_t>(pool); at != 0; at = load<uint16_t>(pool + at)) {
    const char* text = reinterpret_cast<const char*>(pool + at + 8);
    MRSTRING s{corekit::farAdd(constants, at + 8), uint16_t(std::strlen(text))};
    // Goes between the link word at +0, which the loop still has to read, and the characters at
    // +8. A constant at offset 10 thus gets the address constants + 18.
    std::memcpy(pool + at + 2, &s, sizeof s);
  }
}

// Zone numbers are local to a module and only the name ties them together: number 1 in one module
// and number 3 in another reach the same memory if the names match. On failure the zones made so
// far stay in the program for unloadProgram.
bool attachZones(LoadedProgram& program, LoadedModule& module, LoadError& error) {
  MODULEVIEW& view = *module.view;
  for (const unsigned char* r = view.findRecord(REC_ZONE); r;
       r = view.findRecord(REC_ZONE, REC_END, ANY_OWNER, r)) {
    uint16_t number = recordWord(r, REC_FIELD8);
    const char* name = view.nameOf(recordSerial(r));
    // A base that is already set means this module declared the same number twice.
    if (number < 1 || number > MAX_ZONE || module.data.zoneBase[number] || !name) {
      error.set(ERR_BAD_MODULE, view.moduleName());
      return false;
    }
    uint16_t size = recordWord(r, REC_FIELD6);
    CleanupList cleanup = view.cleanupList(number);
    if (!cleanup) {
      error.set(ERR_OUT_OF_MEMORY, "");
      return false;
    }
    SharedZone* zone = nullptr;
    for (int i = 0; i < program.zoneCount && !zone; ++i)
      if (sameName(program.zones[i].name, name)) zone = &program.zones[i];
    if (zone) {
      // A shared area is cleared once, with one list, so modules that disagree on its size or its
      // cleanup cannot share it.
      if (zone->size != size || !sameCleanupLists(zone->cleanup.get(), cleanup.get())) {
        error.set(ERR_ZONE_MISMATCH, name);
        return false;
      }
    } else {
      zone = &program.zones[program.zoneCount];
      zone->base = corekit::farAllocZero(size, corekit::FAR_KIND_MACHINE);
      corekit::farPin(zone->base);
      if (!zone->base) {
        error.set(ERR_OUT_OF_MEMORY, "");
        return false;
      }
      zone->name = name;
      zone->size = size;
      zone->cleanup = std::move(cleanup);
      // Counted only when complete, because unloadProgram clears every counted zone and must not
      // meet one without a base.
      ++program.zoneCount;
    }
    module.data.zoneBase[number] = zone->base;
  }
  return true;
}

bool loadModule(LoadedProgram& program, LoadedModule& module, const PROGRAMIMAGE* image,
                HOSTLINK* hostLink, LoadError& error) {
  const MODULEVIEW* source = image ? image->module : nullptr;
  if (!source || !source->checkStructure()) {
    error.set(ERR_BAD_MODULE, moduleLabel(image));
    return false;
  }
  if (source->version() != BLOCK_VERSION) {
    error.set(source->version() < BLOCK_VERSION ? ERR_FILE_TOO_OLD : ERR_BAD_MODULE,
              moduleLabel(image));
    return false;
  }
  uint16_t total = source->totalSize();
  module.block = corekit::farAlloc(total, corekit::FAR_KIND_MACHINE);
  corekit::farPin(module.block);
  unsigned char* native = module.block ? corekit::farResolve(module.block, total) : nullptr;
  if (native) module.view = new (std::nothrow) MODULEVIEW(native, total, false);
  if (!module.view) {
    error.set(ERR_OUT_OF_MEMORY, "");
    return false;
  }
  std::memcpy(native, source->block(), total);
  // From here on names and records are read from the copy, not from the image, because zones and
  // link entries keep pointers to these names after the image may be gone.
  const MODULEVIEW& view = *module.view;

  VMDATA& data = module.data;
  data.code = corekit::farAdd(module.block, view.codeOffset());
  data.constants = corekit::farAdd(module.block, view.constOffset());
  data.codeSize = view.codeSize();
  data.stackSize = view.stackSize();
  data.hostLink = hostLink;
  makeStringsBorrowed(view, data.constants);

  data.zoneBase[0] = corekit::farAllocZero(view.dataSize(), corekit::FAR_KIND_MACHINE);
  corekit::farPin(data.zoneBase[0]);
  module.dataCleanup = view.cleanupList(0);
  if (!data.zoneBase[0] || !module.dataCleanup) {
    error.set(ERR_OUT_OF_MEMORY, "");
    return false;
  }
  return attachZones(program, module, error);
}

// The calling-kind letter of a decorated name, upper case; 0 for none.
char upperKind(char letter) {
  return letter >= 'a' && letter <= 'z' ? char(letter - 'a' + 'A') : letter;
}

// A procedure defined in another module: the 'P' record of the same
// decorated name there, whatever its calling kind (BYVAL and OPTIONAL
// parameters make a BASIC procedure PASCAL).
bool linkToModule(LoadedProgram& program, int self, LINKENTRY& entry, LoadError& error) {
  // Modules are tried in load order and the first match wins. A false result with error unset
  // means no match; with error set, the match was damaged.
  for (int i = 0; i < program.count; ++i) {
    if (i == self) continue;
    const MODULEVIEW& view = *program.modules[i].view;
    for (const unsigned char* r = view.findRecord(REC_PROCEDURE); r;
         r = view.findRecord(REC_PROCEDURE, REC_END, ANY_OWNER, r)) {
      const char* name = view.nameOf(recordSerial(r));
      if (!name || !sameName(name, entry.name)) continue;
      uint16_t address = recordWord(r, REC_FIELD8);
      // The address must fall inside the callee's code: with a code size of 100, address 99 is
      // accepted and 100 is refused.
      if (address >= view.codeSize()) {
        error.set(ERR_BAD_MODULE, view.moduleName());
        return false;
      }
      entry.linkKind = LINKKIND_MODULE;
      entry.module = &program.modules[i].data;
      entry.targetCode = address;
      return true;
    }
  }
  return false;
}

// Fills one entry and finds its target, setting linkKind before each resolver call so that the
// resolver sees the kind it is asked for. A false result comes with error set, either by the step
// that failed or as ERR_PROCEDURE_NOT_FOUND here.
bool linkEntry(LoadedProgram& program, int self, const unsigned char* record, LINKENTRY& entry,
               LinkResolver& resolver, LoadError& error) {
  const MODULEVIEW& view = *program.modules[self].view;
  const char* name = view.nameOf(recordSerial(record));
  int16_t librarySerial = int16_t(recordWord(record, REC_PROC_LIBRARY));
  const char* library = librarySerial ? view.nameOf(librarySerial) : nullptr;
  if (!name || (librarySerial && !library)) {
    error.set(ERR_BAD_MODULE, view.moduleName());
    return false;
  }
  uint8_t result = recordByte(record, REC_PROC_RESULT);
  entry.name = name;
  entry.argBytes = recordWord(record, REC_FIELD6);
  entry.resultType = result == RECORD_POINTER_TYPE ? int16_t(DT_POINTER) : int16_t(result);

  DecoratedName decorated = parseDecoratedName(name);
  LinkRequest request{name,
                      uint16_t(decorated.base.size()),
                      upperKind(decorated.kind),
                      library,
                      view.moduleName(),
                      entry.argBytes,
                      entry.resultType,
                      recordWord(record, REC_PROC_DECL)};
  bool found = false;
  if (!library) {
    found = linkToModule(program, self, entry, error);
    // linkToModule returns true only without an error, so this gives true for a link and false for
    // a damaged module. With neither, the resolver gets its turn.
    if (found || error) return !error;
  }
  switch (request.kindLetter) {
    case 'B':
      break;
    case 'C':
    case 'P':
      if (library) {
        entry.linkKind = LINKKIND_OBJECT;
        found = resolver.resolveNative(request, entry, error);
      } else {
        entry.linkKind = LINKKIND_HOST;
        found = resolver.resolveHostCommand(request, entry, error);
      }
      break;
    default:  // 'X': a run-time library function, else a host command
      entry.linkKind = LINKKIND_BUILTIN;
      found = resolver.resolveBuiltin(request, entry, error);
      // Host commands are tried only after a plain miss, since an error ends the load. The kind is
      // rewritten because the entry would otherwise still say built-in.
      if (!found && !error) {
        entry.linkKind = LINKKIND_HOST;
        found = resolver.resolveHostCommand(request, entry, error);
      }
      break;
  }
  // An error counts even when the resolver also returned true.
  if (error) return false;
  if (!found) {
    error.set(ERR_PROCEDURE_NOT_FOUND, name);
    return false;
  }
  return true;
}

bool linkModule(LoadedProgram& program, int self, LinkResolver& resolver, LoadError& error) {
  LoadedModule& module = program.modules[self];
  const MODULEVIEW& view = *module.view;
  int count = 0;
  for (const unsigned char* r = view.findRecord(REC_EXTERNAL); r;
       r = view.findRecord(REC_EXTERNAL, REC_END, ANY_OWNER, r))
    ++count;
  if (count == 0) return true;
  if (count > MAX_LINKS) {
    error.set(ERR_BAD_MODULE, view.moduleName());
    return false;
  }
  // The trailing parentheses zero the entries, which the duplicate check below relies on: linkKind
  // 0 means the index is unclaimed.
  module.data.linkTable = new (std::nothrow) LINKENTRY[count]();
  if (!module.data.linkTable) {
    error.set(ERR_OUT_OF_MEMORY, "");
    return false;
  }
  module.data.linkCount = uint16_t(count);
  // Link indices run from 0 without gaps, each one exactly once; a damaged
  // table is reported before any name is resolved.
  for (const unsigned char* r = view.findRecord(REC_EXTERNAL); r;
       r = view.findRecord(REC_EXTERNAL, REC_END, ANY_OWNER, r)) {
    uint16_t index = recordWord(r, REC_FIELD8);
    // With as many records as slots, indices that are in range and not repeated must fill the
    // table without a gap. For three records, the indices 0, 2, 2 fail at the third, which finds
    // slot 2 taken.
    if (index >= count || module.data.linkTable[index].linkKind) {
      error.set(ERR_BAD_MODULE, view.moduleName());
      return false;
    }
    module.data.linkTable[index].linkKind = LINK_INDEX_TAKEN;
  }
  for (const unsigned char* r = view.findRecord(REC_EXTERNAL); r;
       r = view.findRecord(REC_EXTERNAL, REC_END, ANY_OWNER, r)) {
    LINKENTRY& entry = module.data.linkTable[recordWord(r, REC_FIELD8)];
    entry.linkKind = LINKKIND_MODULE;
    if (!linkEntry(program, self, r, entry, resolver, error)) return false;
  }
  return true;
}

}  // namespace

LoadedProgram* loadProgram(PROGRAMIMAGE* const* images, int count, LinkResolver* resolver,
                           HOSTLINK* hostLink, LoadError& error) {
  error = LoadError{};
  if (!images || count <= 0) {
    error.set(ERR_BAD_MODULE, "");
    return nullptr;
  }
  // Stands in for a missing resolver. It can be a local because its default methods leave no
  // pointer to it in an entry.
  LinkResolver fallback;
  if (!resolver) resolver = &fallback;

  LoadedProgram* program = new (std::nothrow) LoadedProgram;
  if (program) {
    program->modules = new (std::nothrow) LoadedModule[count];
    // A module can attach each zone number once, so this is enough even when no zone is shared,
    // and attachZones needs no bound check.
    program->zones = new (std::nothrow) SharedZone[size_t(count) * MAX_ZONE];
  }
  if (!program || !program->modules || !program->zones) {
    unloadProgram(program);
    error.set(ERR_OUT_OF_MEMORY, "");
    return nullptr;
  }
  // Set only once both arrays exist; until then it is 0 and unloadProgram walks no module.
  program->count = count;
  bool ok = true;
  for (int i = 0; ok && i < count; ++i)
    ok = loadModule(*program, program->modules[i], images[i], hostLink, error);
  // Linking comes second, so that every module can call every other.
  for (int i = 0; ok && i < count; ++i) ok = linkModule(*program, i, *resolver, error);
  if (!ok) {
    unloadProgram(program);
    return nullptr;
  }
  return program;
}

// Also takes a partly loaded program: data areas not yet made are not cleared, and link tables and
// views that are still null can be deleted.
void unloadProgram(LoadedProgram* program) {
  if (!program) return;
  // Variables first: their cleanup may still read the loaded blocks.
  for (int i = 0; i < program->count; ++i) {
    LoadedModule& m = program->modules[i];
    if (m.data.zoneBase[0]) VM::CLEAR(m.data.zoneBase[0], m.dataCleanup.get());
  }
  for (int i = 0; i < program->zoneCount; ++i)
    VM::CLEAR(program->zones[i].base, program->zones[i].cleanup.get());

  for (int i = 0; i < program->count; ++i) {
    LoadedModule& m = program->modules[i];
    mirel::vm::releaseImageHandle(&m.data);  // frame records may name it no longer
    // Records the module made and no variable held any more (a list whose
    // head was the only variable, an object nothing pointed to).
    corekit::farFreeOwned(corekit::farSelector(m.data.zoneBase[0]), corekit::FAR_KIND_RECORD);
    // Must follow farFreeOwned, which picks the records by this area's selector. The view below
    // likewise goes before the block it looks into.
    corekit::farFreePinned(m.data.zoneBase[0]);
    delete[] m.data.linkTable;
    delete m.view;
    corekit::farFreePinned(m.block);
  }
  for (int i = 0; i < program->zoneCount; ++i) corekit::farFreePinned(program->zones[i].base);
  delete[] program->modules;
  delete[] program->zones;
  delete program;
}

// Goes through the modules from last to first, handing over each one's own data area but not the
// COMMON zones, and stops at the first failure. A null program gives 0.
short finishProgramObjects(LoadedProgram* program, VM& vm, short stopCode) {
  if (stopCode == 0 || stopCode == ERR_STOP || stopCode == ERR_INTERNAL) return 0;
  char text[sizeof ERRTEXT];
  // Destructors run on the machine and may overwrite ERRTEXT, so it is saved here and put back
  // after the loop. This also holds when a destructor fails: its code is returned, but its own
  // message argument is lost.
  std::memcpy(text, VM::GETERRTEXT(), sizeof text);
  short code = 0;
  for (int i = program ? program->count - 1 : -1; i >= 0 && code == 0; --i) {
    LoadedModule& m = program->modules[i];
    code = vm.FINISHOBJECTS(&m.data, m.data.zoneBase[0], m.dataCleanup.get());
  }
  std::memcpy(VM::GETERRTEXT(), text, sizeof text);
  return code;
}

int loadedModuleCount(const LoadedProgram* program) { return program ? program->count : 0; }

VMDATA* loadedModuleData(LoadedProgram* program, int index) {
  if (!program || index < 0 || index >= program->count) return nullptr;
  return &program->modules[index].data;
}

const MODULEVIEW* loadedModuleView(const LoadedProgram* program, int index) {
  if (!program || index < 0 || index >= program->count) return nullptr;
  return program->modules[index].view;
}

// Compares addresses, so a copy of a VMDATA is not found; a null program gives -1.
int loadedModuleIndex(const LoadedProgram* program, const VMDATA* data) {
  for (int i = 0; program && i < program->count; ++i)
    if (&program->modules[i].data == data) return i;
  return -1;
}

}  // namespace mirel
