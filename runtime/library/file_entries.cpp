/*
 * Carries out the file statements of a program in two groups. Entries that take a channel read its
 * number and hand the work to the VMIOSYS that currentFiles() finds. Entries that take a path
 * resolve it to a folder and a leaf name first, and the system call then works on that pair.
 * Deleting and renaming also write out the channels' held-back bytes before they touch the file. A
 * step that fails raises its error itself, so the code after it just returns.
 */
#include "runtime/library/file_entries.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/error_codes.h"
#include "platform/file_guard.h"
#include "runtime/library/entry_arguments.h"
#include "runtime/library/vmiosys.h"
#include "runtime/vm/vm.h"

namespace mirel::library {

namespace {

// A C argument as a path for the system, and the message argument.
std::string pathArgument(unsigned char* arguments, int index) {
  std::string path(argumentText(arguments, index));
  VM::SETERRTEXT(path.c_str());
  return path;
}

// Raises the code of the system error when the call failed.
void checkSystemCall(int status) {
  // errno must still be that of the failed call, so nothing may run between the call and this
  // check.
  if (status != 0) VMIOSYS::SETERROR(errno);
}

// The name under the host's file guard; a refused name fails as access
// denied, a name that leads nowhere with the system's error.
bool guarded(const std::string& path, corekit::GuardedName& name) {
  if (name.resolve(path.c_str())) return true;
  VMIOSYS::SETERROR(errno);
  return false;
}

// An omitted argument leaves `ok` true and the channel 0; only an unreadable address clears `ok`.
int16_t channelArgument(unsigned char* arguments, bool& ok) {
  int16_t channel = 0;
  ok = argumentInt(arguments, 0, channel);
  return channel;
}

// rename that never replaces an existing file: the original system refused
// to, and a silent replacement would lose the other file.
int renameKeeping(const corekit::GuardedName& from, const corekit::GuardedName& to) {
  // With RENAME_NOREPLACE the kernel tests for the new name and renames in one step.
  if (::renameat2(from.folder(), from.leaf(), to.folder(), to.leaf(), RENAME_NOREPLACE) == 0)
    return 0;
  // EINVAL and ENOSYS can mean that the flag or the call is not supported; any other error is
  // final and stays in errno for checkSystemCall().
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the flag.
  struct stat status;
  // The link itself is looked at, not its target, so a dangling symbolic link also counts as an
  // existing name.
  if (::fstatat(to.folder(), to.leaf(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    // Set by hand, because the successful fstatat() leaves no error for the caller to raise.
    errno = EEXIST;
    return -1;
  }
  return ::renameat(from.folder(), from.leaf(), to.folder(), to.leaf());
}

}  // namespace

bool flushAllChannels() {
  VM* vm = THISVM;
  // Without a machine or its channels there is nothing to write out, which counts as success.
  short code = vm && vm->files ? vm->files->FLUSHALL() : 0;
  if (code != 0) VM::SETERROR(code);
  return code == 0;
}

VMIOSYS* currentFiles() {
  VM* vm = THISVM;
  if (!vm) {
    VM::SETERROR(ERR_INTERNAL);
    return nullptr;
  }
  if (!vm->files) VM::SETERROR(ERR_OUT_OF_MEMORY);
  return vm->files;
}

void OPEN(unsigned char* arguments, unsigned char*) {
  // Mode and path are copied because argumentText() gives a view that need not end in a NUL, while
  // files->OPEN takes C strings.
  std::string mode(argumentText(arguments, 0));
  int16_t channel = 0;
  if (!argumentInt(arguments, 1, channel)) return;
  std::string path(argumentText(arguments, 2));
  if (VMIOSYS* files = currentFiles()) files->OPEN(path.c_str(), mode.c_str(), channel);
}

void CLOSE(unsigned char* arguments, unsigned char*) {
  VMIOSYS* files = currentFiles();
  if (!files) return;
  // Tested before the number is read: channelArgument() would turn an omitted channel into channel
  // 0.
  if (argumentAddress(arguments, 0) == corekit::FAR_NULL) return files->CLOSEALL();
  bool ok;
  int16_t channel = channelArgument(arguments, ok);
  if (ok) files->CLOSE(channel);
}

void RESET(unsigned char*, unsigned char*) {
  if (VMIOSYS* files = currentFiles()) files->CLOSEALL();
}

void FREEFILE(unsigned char*, unsigned char* result) {
  VMIOSYS* files = currentFiles();
  storeResultDouble(result, files ? files->NEXTCHAN() : 0);
}

void LOF(unsigned char* arguments, unsigned char* result) {
  // Stored first, so that the early return below leaves a defined length of 0.
  storeResultDouble(result, 0);
  bool ok;
  int16_t channel = channelArgument(arguments, ok);
  VMIOSYS* files = ok ? currentFiles() : nullptr;
  if (!files) return;
  long length = files->LENGTH(channel);
  storeResultDouble(result, length < 0 ? 0 : double(length));
}

void ENDOFFILE(unsigned char* arguments, unsigned char* result) {
  // A failure reports the end of the file, so a loop that reads until the end stops if the program
  // goes on after the error.
  storeResultDouble(result, -1);
  bool ok;
  int16_t channel = channelArgument(arguments, ok);
  VMIOSYS* files = ok ? currentFiles() : nullptr;
  if (!files) return;
  storeResultDouble(result, files->ATEND(channel) ? -1 : 0);
}

void CHDIR(unsigned char* arguments, unsigned char*) {
  std::string path = pathArgument(arguments, 0);
  checkSystemCall(corekit::guardedChangeFolder(path.c_str()));
}

void MKDIR(unsigned char* arguments, unsigned char*) {
  std::string path = pathArgument(arguments, 0);
  corekit::GuardedName name;
  // The process's umask takes its bits away from 0777.
  if (guarded(path, name)) checkSystemCall(::mkdirat(name.folder(), name.leaf(), 0777));
}

void RMDIR(unsigned char* arguments, unsigned char*) {
  std::string path = pathArgument(arguments, 0);
  corekit::GuardedName name;
  // AT_REMOVEDIR makes unlinkat() act as rmdir(): it refuses a plain file and a folder that is not
  // empty.
  if (guarded(path, name)) checkSystemCall(::unlinkat(name.folder(), name.leaf(), AT_REMOVEDIR));
}

void KILL(unsigned char* arguments, unsigned char*) {
  std::string path = pathArgument(arguments, 0);
  corekit::GuardedName name;
  // The order matters: a refused name leaves the channels unflushed, and a failed flush leaves the
  // file in place.
  if (guarded(path, name) && flushAllChannels())
    checkSystemCall(::unlinkat(name.folder(), name.leaf(), 0));
}

void RENAME(unsigned char* arguments, unsigned char*) {
  std::string from = pathArgument(arguments, 0);
  // Read without pathArgument(), so the message argument stays the old name even when the new one
  // fails.
  std::string to(argumentText(arguments, 1));
  corekit::GuardedName fromName, toName;
  if (guarded(from, fromName) && guarded(to, toName) && flushAllChannels())
    checkSystemCall(renameKeeping(fromName, toName));
}

void LOCK(unsigned char* arguments, unsigned char*) {
  bool ok;
  int16_t channel = channelArgument(arguments, ok);
  if (VMIOSYS* files = ok ? currentFiles() : nullptr) files->LOCK(channel, true);
}

void UNLOCK(unsigned char* arguments, unsigned char*) {
  bool ok;
  int16_t channel = channelArgument(arguments, ok);
  if (VMIOSYS* files = ok ? currentFiles() : nullptr) files->LOCK(channel, false);
}

}  // namespace mirel::library
