#include "runtime/library/vmiosys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <new>
#include <thread>

#include "common/error_codes.h"
#include "platform/file_guard.h"
#include "runtime/library/vmprint.h"
#include "runtime/vm/vm.h"

namespace mirel::library {

namespace {

// A device that does not answer: no text of its own ("Fehler 24").
constexpr int16_t ERR_DEVICE_TIMEOUT = 24;
constexpr unsigned char CTRL_Z = 26;
// LOCK and UNLOCK cover this region from offset 0.
constexpr off_t LOCK_LENGTH = 0x7FFFFFFF;
constexpr int LOCK_RETRY_MILLISECONDS = 100;

struct SystemErrorRule {
  int error;
  int16_t code;
};
// Searched from the top; the first match wins. EPERM, ENOTEMPTY and ENFILE
// are where Linux reports what the original system called access denied
// and too many open files.
constexpr SystemErrorRule SYSTEM_ERRORS[] = {
    {EISDIR, ERR_DRIVE_NOT_READY}, {ESPIPE, ERR_DEVICE_TIMEOUT}, {EROFS, ERR_DEVICE_TIMEOUT},
    {ENOSPC, ERR_OUT_OF_PAPER},    {EBUSY, ERR_PATH_ACCESS},     {EXDEV, ERR_RENAME_ACROSS_DISKS},
    {EACCES, ERR_ACCESS_DENIED},   {EPERM, ERR_ACCESS_DENIED},   {ENOTEMPTY, ERR_ACCESS_DENIED},
    {EMFILE, ERR_TOO_MANY_FILES},  {ENFILE, ERR_TOO_MANY_FILES}, {ENOTDIR, ERR_PATH_NOT_FOUND},
    {ENOENT, ERR_FILE_NOT_FOUND},  {EEXIST, ERR_FILE_EXISTS},
};

// Open flags for the first letter of an OPEN mode; -1 for none.
int openFlags(char mode) {
  switch (mode) {
    case 'A':
      return O_WRONLY | O_APPEND | O_CREAT;
    case 'I':
      return O_RDONLY;
    case 'O':
      return O_WRONLY | O_CREAT | O_TRUNC;
    // Like 'I', this mode has no O_CREAT: a missing file fails with ENOENT.
    case 'R':
      return O_RDWR;
    default:
      return -1;
  }
}

// write(2) of every byte, retried after interruptions; the bytes written.
size_t writeAll(int handle, const char* bytes, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(handle, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // The short count is the caller's only sign of failure; errno keeps the reason, if there was
    // one.
    if (n <= 0) break;
    done += size_t(n);
  }
  return done;
}

// The code of a write that did not pass every byte (errno set by it).
short writeFailureCode() { return errno == 0 || errno == ENOSPC ? ERR_DISK_FULL : ERR_IO_ERROR; }

}  // namespace

// Error numbers without a rule become ERR_ILLEGAL_CALL.
int16_t systemErrorCode(int error) {
  for (const SystemErrorRule& rule : SYSTEM_ERRORS)
    if (rule.error == error) return rule.code;
  return ERR_ILLEGAL_CALL;
}

// The result tells only whether the machine has a channel table; 0 does not mean that the line was
// written.
short writeChannelLine(VM& vm, short channel, std::string_view line) {
  if (!vm.files) return ERR_BAD_CHANNEL;
  vm.files->WRITE(channel, line);  // raises its own errors
  return 0;
}

}  // namespace mirel::library

using namespace mirel;
using namespace mirel::library;

// Channel 0 stays the console for the object's whole life, since CLOSE refuses channels below 1.
VMIOSYS::VMIOSYS() { channels_[0].handle = CONSOLE_HANDLE; }

VMIOSYS::~VMIOSYS() { CLOSEALL(); }

void VMIOSYS::SETERROR(int error) { VM::SETERROR(systemErrorCode(error)); }

// The last channel is returned without a look at its state. If it is in use too, the OPEN that
// follows raises ERR_FILE_ALREADY_OPEN.
short VMIOSYS::NEXTCHAN() const {
  for (short channel = 1; channel < CHANNELS - 1; ++channel)
    if (channels_[channel].handle == FREE) return channel;
  return CHANNELS - 1;
}

int VMIOSYS::GETHANDLE(short channel) const {
  if (channel >= 0 && channel < CHANNELS && channels_[channel].handle != FREE)
    return channels_[channel].handle;
  VM::SETERROR(ERR_BAD_CHANNEL);
  return FREE;
}

bool VMIOSYS::isConsole(short channel) const {
  return channel >= 0 && channel < CHANNELS && channels_[channel].handle == CONSOLE_HANDLE;
}

// Null stands for two cases, but only a bad or free channel raises an error. Callers therefore
// test isConsole first.
VMIOSYS::Channel* VMIOSYS::fileChannel(short channel) {
  int handle = GETHANDLE(channel);
  if (handle == FREE) return nullptr;
  if (handle == CONSOLE_HANDLE) return nullptr;
  return &channels_[channel];
}

bool VMIOSYS::OPEN(const char* path, const char* mode, short channel) {
  char letter = mode ? mode[0] : 0;
  if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
  int flags = openFlags(letter);
  if (flags < 0) {
    VM::SETERROR(ERR_BAD_FILE_MODE);
    return false;
  }
  VM::SETERRTEXT(path ? path : "");
  if (channel < 0 || channel >= CHANNELS) {
    VM::SETERROR(ERR_BAD_CHANNEL);
    return false;
  }
  Channel& c = channels_[channel];
  if (c.handle != FREE) {
    VM::SETERROR(ERR_FILE_ALREADY_OPEN);
    return false;
  }
  if (!corekit::filePathAllowed(path)) {
    SETERROR(EACCES);
    return false;
  }
  // Opening for output empties the file: what other channels wrote to it
  // must be there first, as it would have been without buffers.
  if (short code = FLUSHALL()) {
    VM::SETERROR(code);
    return false;
  }
  errno = 0;
  // The program's channels are not handed to the programs RUN starts. The
  // host's file guard may refuse the name (access denied).
  int handle = corekit::guardedOpen(path ? path : "", flags | O_CLOEXEC, 0666);
  struct stat status {};
  if (handle >= 0 && ::fstat(handle, &status) != 0) {
    int error = errno;
    ::close(handle);
    handle = -1;
    errno = error;
  } else if (handle >= 0 && S_ISDIR(status.st_mode)) {
    // A directory opens on Linux; the original system refused it.
    ::close(handle);
    handle = -1;
    errno = EISDIR;
  }
  if (handle < 0) {
    SETERROR(errno);
    return false;
  }
  c.handle = handle;
  c.device = uint64_t(status.st_dev);
  c.inode = uint64_t(status.st_ino);
  c.shared = false;
  c.locked = false;
  c.writable = (flags & O_ACCMODE) != O_RDONLY;
  c.buffered = c.writable && S_ISREG(status.st_mode);
  c.utf8 = textFiles == TextFiles::UTF8;
  c.readStart = c.readEnd = c.pending = 0;
  for (Channel& other : channels_) {
    if (&other == &c || other.handle == FREE || other.handle == CONSOLE_HANDLE) continue;
    if (other.device == c.device && other.inode == c.inode) c.shared = other.shared = true;
  }
  // Opening for output empties the file under the other channels too.
  if (c.shared) dropSharedReadAhead(c);
  return true;
}

void VMIOSYS::dropReadAhead(Channel& c) {
  // A file that cannot seek back (a pipe) keeps its bytes: nothing else
  // can change them.
  if (c.readEnd > c.readStart && ::lseek(c.handle, -off_t(c.readEnd - c.readStart), SEEK_CUR) < 0)
    return;
  c.readStart = c.readEnd = 0;
}

void VMIOSYS::dropSharedReadAhead(const Channel& c) {
  if (!c.shared) return;
  for (Channel& other : channels_) {
    if (&other == &c || other.handle == FREE || other.handle == CONSOLE_HANDLE) continue;
    if (other.device == c.device && other.inode == c.inode) dropReadAhead(other);
  }
}

bool VMIOSYS::lockedByAnotherChannel(const Channel& c) const {
  for (const Channel& other : channels_) {
    if (&other == &c || other.handle == FREE || other.handle == CONSOLE_HANDLE) continue;
    if (other.locked && other.device == c.device && other.inode == c.inode) return true;
  }
  return false;
}

void VMIOSYS::provideBuffer(Channel& c) {
  if (c.buffer) return;
  c.buffer = new (std::nothrow) unsigned char[BUFFER_SIZE];
  c.capacity = BUFFER_SIZE;
  if (!c.buffer) {
    c.buffer = c.fallback;
    c.capacity = sizeof c.fallback;
  }
}

short VMIOSYS::flushPending(Channel& c) {
  if (c.pending == 0) return 0;
  errno = 0;
  size_t written = writeAll(c.handle, reinterpret_cast<const char*>(c.buffer), c.pending);
  bool complete = written == c.pending;
  c.pending = 0;
  return complete ? 0 : writeFailureCode();
}

short VMIOSYS::flushShared(const Channel& c) {
  if (!c.shared) return 0;
  short first = 0;
  for (Channel& other : channels_) {
    if (&other == &c || other.handle == FREE || other.handle == CONSOLE_HANDLE) continue;
    if (other.device != c.device || other.inode != c.inode) continue;
    short code = flushPending(other);
    if (first == 0) first = code;
  }
  return first;
}

bool VMIOSYS::settle(Channel& c) {
  short code = flushPending(c);
  short shared = flushShared(c);
  if (code == 0) code = shared;
  if (code == 0) return true;
  VM::SETERROR(code);
  return false;
}

short VMIOSYS::FLUSHALL() {
  short first = 0;
  for (Channel& c : channels_) {
    if (c.handle == FREE || c.handle == CONSOLE_HANDLE) continue;
    short code = flushPending(c);
    if (first == 0) first = code;
  }
  return first;
}

int VMIOSYS::readByte(Channel& c) {
  if (c.readStart == c.readEnd) {
    provideBuffer(c);
    ssize_t n;
    do {
      n = ::read(c.handle, c.buffer, c.capacity);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return -2;
    if (n == 0) return -1;
    c.readStart = 0;
    c.readEnd = uint32_t(n);
  }
  return c.buffer[c.readStart++];
}

int VMIOSYS::peekByte(Channel& c, uint32_t ahead) {
  while (c.readEnd - c.readStart <= ahead) {
    provideBuffer(c);
    if (c.readStart > 0) {
      std::memmove(c.buffer, c.buffer + c.readStart, c.readEnd - c.readStart);
      c.readEnd -= c.readStart;
      c.readStart = 0;
    }
    if (c.readEnd >= c.capacity) return -1;
    ssize_t n;
    do {
      n = ::read(c.handle, c.buffer + c.readEnd, c.capacity - c.readEnd);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return -1;
    c.readEnd += uint32_t(n);
  }
  return c.buffer[c.readStart + ahead];
}

int VMIOSYS::readUtf8Character(Channel& c, int lead) {
  int length = utf8SequenceLength(uint8_t(lead));
  if (length == 0) return lead;
  unsigned char sequence[4] = {uint8_t(lead)};
  for (int k = 1; k < length; ++k) {
    int next = peekByte(c, uint32_t(k - 1));
    if (next < 0) return lead;
    sequence[k] = uint8_t(next);
  }
  int byte = engineByteOfUtf8(sequence, length);
  if (byte < 0) return lead;
  c.readStart += uint32_t(length - 1);
  return byte;
}

bool VMIOSYS::READ(short channel, char* buffer, int size, bool* whole) {
  errno = 0;
  if (size > 0) buffer[0] = 0;
  if (whole) *whole = true;
  int handle = GETHANDLE(channel);
  if (handle == FREE || size <= 0) return false;
  if (handle == CONSOLE_HANDLE) {
    VM* vm = THISVM;
    if (!vm || !vm->printer) {
      VM::SETERROR(ERR_OUT_OF_MEMORY);
      return false;
    }
    // The machine waits for the user, who may look at the files meanwhile.
    if (short code = FLUSHALL()) {
      VM::SETERROR(code);
      return false;
    }
    vm->printer->INPUT(nullptr, buffer, short(size < SHRT_MAX ? size : SHRT_MAX));
    return true;
  }
  Channel& c = channels_[channel];
  if (!settle(c)) return false;
  int stored = 0;
  const int keep = size - 1;
  bool complete = true;
  // Bytes of this line taken from the file: the end of the data after one
  // of them ends a last line that has no line end.
  int taken = 0;
  bool ok = true;
  for (;;) {
    int byte = readByte(c);
    if (byte == -1) {
      if (taken > 0) break;
      VM::SETERROR(ERR_END_OF_FILE);
      ok = false;
      break;
    }
    if (byte == -2) {
      VM::SETERROR(ERR_IO_ERROR);
      ok = false;
      break;
    }
    if (byte == CTRL_Z) {
      // The data ends here: what follows is never read.
      c.readStart = c.readEnd = 0;
      ::lseek(c.handle, 0, SEEK_END);
      continue;
    }
    ++taken;
    if (byte >= 0x80 && c.utf8) byte = readUtf8Character(c, byte);
    if (byte == '\n') break;
    if (byte == '\r') continue;
    if (stored < keep && byte != 0)
      buffer[stored++] = char(byte);
    else
      complete = false;
  }
  buffer[stored] = 0;
  if (whole) *whole = complete;
  return ok;
}

bool VMIOSYS::WRITE(short channel, std::string_view text) {
  errno = 0;
  int handle = GETHANDLE(channel);
  if (handle == FREE) return false;
  if (handle == CONSOLE_HANDLE) {
    VM* vm = THISVM;
    if (vm && vm->printer) vm->printer->DISPLAY(text);
    return true;
  }
  Channel& c = channels_[channel];
  dropReadAhead(c);
  dropSharedReadAhead(c);
  // The other channels' bytes first, so that the file gets them in the
  // order the program wrote them.
  if (short code = flushShared(c)) {
    VM::SETERROR(code);
    return false;
  }
  if (!c.writable) {
    // What write(2) says of a handle opened for reading.
    VM::SETERROR(ERR_IO_ERROR);
    return false;
  }
  // A pipe's bytes read ahead keep the buffer.
  if (!c.buffered || c.readEnd > c.readStart) return writeThrough(c, text);
  provideBuffer(c);
  for (size_t i = 0; i < text.size();) {
    if (c.pending + 3 > c.capacity) {
      if (short code = flushPending(c)) {
        VM::SETERROR(code);
        return false;
      }
    }
    c.pending += fileBytes(c, text, i, c.buffer + c.pending);
  }
  return true;
}

uint32_t VMIOSYS::fileBytes(const Channel& c, std::string_view text, size_t& i,
                            unsigned char* out) {
  auto byte = uint8_t(text[i++]);
  if (!c.utf8) {
    if (byte != '\n') return out[0] = byte, 1;
    out[0] = '\r';
    out[1] = '\n';
    return 2;
  }
  // A printed line ends with CR LF: the file gets its LF.
  if (byte == '\r' && i < text.size() && text[i] == '\n') return 0;
  if (byte < 0x80) return out[0] = byte, 1;
  return uint32_t(utf8OfEngineByte(byte, out));
}

bool VMIOSYS::writeThrough(Channel& c, std::string_view text) {
  // Translated in pieces.
  unsigned char piece[1024];
  size_t used = 0, wanted = 0, written = 0;
  auto flush = [&] {
    wanted += used;
    written += writeAll(c.handle, reinterpret_cast<const char*>(piece), used);
    used = 0;
  };
  for (size_t i = 0; i < text.size();) {
    if (used + 3 > sizeof piece) flush();
    used += fileBytes(c, text, i, piece + used);
  }
  flush();
  if (written == wanted) return true;
  VM::SETERROR(writeFailureCode());
  return false;
}

bool VMIOSYS::CLOSE(short channel) {
  errno = 0;
  if (channel < 1 || channel >= CHANNELS) {
    VM::SETERROR(ERR_BAD_CHANNEL);
    return false;
  }
  Channel& c = channels_[channel];
  if (c.handle == FREE) return true;
  short code = flushPending(c);
  int handle = c.handle;
  c.handle = FREE;
  c.readStart = c.readEnd = 0;
  if (c.buffer != c.fallback) delete[] c.buffer;
  c.buffer = nullptr;
  c.capacity = 0;
  if (::close(handle) != 0 && code == 0) code = ERR_IO_ERROR;
  if (code == 0) return true;
  VM::SETERROR(code);
  return false;
}

void VMIOSYS::CLOSEALL() {
  for (short channel = 1; channel < CHANNELS; ++channel) CLOSE(channel);
}

long VMIOSYS::LENGTH(short channel) {
  if (isConsole(channel)) return 0;
  Channel* c = fileChannel(channel);
  if (!c || !settle(*c)) return -1;
  dropReadAhead(*c);
  off_t position = ::lseek(c->handle, 0, SEEK_CUR);
  off_t end = ::lseek(c->handle, 0, SEEK_END);
  if (position >= 0) ::lseek(c->handle, position, SEEK_SET);
  if (end < 0) {
    SETERROR(errno);
    return -1;
  }
  return long(end);
}

bool VMIOSYS::ATEND(short channel) {
  if (isConsole(channel)) return false;
  Channel* c = fileChannel(channel);
  if (!c || !settle(*c)) return true;
  int byte = readByte(*c);
  if (byte >= 0) --c->readStart;  // the byte stays to be read
  return byte < 0 || byte == CTRL_Z;
}

bool VMIOSYS::LOCK(short channel, bool lock) {
  if (isConsole(channel)) return true;
  Channel* c = fileChannel(channel);
  // Bytes written under a lock reach the file before it is given up.
  if (!c || !settle(*c)) return false;
  dropReadAhead(*c);
  struct flock region {};
  int access = ::fcntl(c->handle, F_GETFL) & O_ACCMODE;
  // A lock for writing needs a handle that may write; a read-only channel
  // takes a shared lock.
  region.l_type = short(!lock ? F_UNLCK : access == O_RDONLY ? F_RDLCK : F_WRLCK);
  region.l_whence = SEEK_SET;
  region.l_start = 0;
  region.l_len = LOCK_LENGTH;
  auto waited = std::chrono::milliseconds(0);
  for (;;) {
    if (::fcntl(c->handle, F_OFD_SETLK, &region) == 0) {
      c->locked = lock;
      // What the other channels read ahead may predate the lock.
      dropSharedReadAhead(*c);
      return true;
    }
    int error = errno;
    bool held = error == EAGAIN || error == EACCES;
    if (!held || waited.count() >= lockWaitMilliseconds || lockedByAnotherChannel(*c)) {
      // Someone else holds the region: access denied, never "locked".
      SETERROR(held ? EACCES : error);
      return false;
    }
    auto pause = std::chrono::milliseconds(LOCK_RETRY_MILLISECONDS);
    std::this_thread::sleep_for(pause);
    waited += pause;
  }
}
