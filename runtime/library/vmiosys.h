// VMIOSYS: a machine's file channels. Channel numbers 0..255 map to open
// system file handles; channel 0 is the console (handle CONSOLE_HANDLE) and
// is never free: reading it asks the user, writing it adds to the screen
// text. Files are text files as the original system kept them: a LF written
// becomes CR LF, every CR is skipped on reading, a Ctrl-Z byte ends the data.
// With textFiles set to UTF8 the files opened afterwards are Linux text files
// instead: UTF-8, each line ended by LF (text_files.h).
//
// Each channel reads and writes through a buffer of its own (BUFFER_SIZE
// bytes, taken at its first use). Written bytes of a regular file reach it when the
// buffer fills and wherever a program or another process could tell:
// CLOSE, RESET, OPEN, a read, EOF, LOF, LOCK and UNLOCK on the same file,
// KILL, NAME and RUN, and FLUSHALL, which the host calls whenever the
// machine stops. A read sees every byte written to the same file through
// any channel: the other channels' pending bytes are written first, and
// bytes they read ahead are dropped when one writes.
//
// Every failure is raised with VM::SETERROR and the operation returns false
// (or a neutral value); system errors become BASIC codes by
// systemErrorCode.
#pragma once
#include <cstdint>
#include <string_view>

#include "common/visibility.h"
#include "runtime/library/text_files.h"

class VM;

class VMIOSYS {
 public:
  static constexpr int CHANNELS = 256;
  static constexpr int CONSOLE_HANDLE = 1;
  static constexpr int FREE = -1;
  static constexpr uint32_t BUFFER_SIZE = 64 * 1024;
  VMIOSYS();
  // Closes channels 1..255.
  ~VMIOSYS();
  VMIOSYS(const VMIOSYS&) = delete;
  VMIOSYS& operator=(const VMIOSYS&) = delete;

  // The lowest free channel of 1..254; 255 when they are all in use.
  short NEXTCHAN() const;
  // The handle of an open channel 0..255; otherwise 52 and FREE.
  int GETHANDLE(short channel) const;
  // mode: its first letter, A(ppend), I(nput), O(utput) or R(andom), in
  // either case. Sets the message argument to the path (for 53).
  bool OPEN(const char* path, const char* mode, short channel);
  // One line into buffer (at most size - 1 bytes and a NUL; a longer line's
  // rest is read and dropped). A last line without a line end is a line
  // like any other; only a read that finds no byte left raises 62. With
  // `whole`, it tells whether the buffer holds the whole line: false when
  // bytes were dropped or the line holds a NUL byte.
  bool READ(short channel, char* buffer, int size, bool* whole = nullptr);
  // The text's bytes, with each LF written as CR LF; in UTF-8 files each
  // byte in UTF-8 and each CR LF as LF.
  bool WRITE(short channel, std::string_view text);
  // Channel 1..255 (else 52); a free channel is left alone. Pending bytes
  // are written first; a failure to write them is raised, and the channel
  // is closed all the same.
  bool CLOSE(short channel);
  void CLOSEALL();
  // Writes every channel's pending bytes. Raises nothing: the code of the
  // first failure (61 disk full, 57 input/output error), else 0; the bytes
  // that failed are dropped.
  MIREL_EXPORT short FLUSHALL();
  // Raises the code of the system error `error` (errno).
  static void SETERROR(int error);

  // LOF: the file's length, the position kept. -1 after raising an error.
  long LENGTH(short channel);
  // EOF: true when no byte can be read at the position (which is kept).
  // A bad channel raises 52 and counts as at the end.
  bool ATEND(short channel);
  // LOCK and UNLOCK of the whole file. A lock that another process holds
  // is retried for lockWaitMilliseconds, then raises 70; one that another
  // channel of this program holds raises 70 at once (nothing can give it
  // up while the program waits).
  bool LOCK(short channel, bool lock);
  // Whether the channel is the console (reading it shows the input dialog).
  bool isConsole(short channel) const;

  int lockWaitMilliseconds = 10000;
  // The format of the text files opened from now on: the original system's
  // (the default) or UTF-8 with LF line ends. The host sets it before the
  // program runs (`mirel --text-files=utf8`).
  mirel::TextFiles textFiles = mirel::TextFiles::ORIGINAL;

 private:
  struct Channel {
    int handle = FREE;
    // The file, as the system names it: two channels on it (under any
    // names) must see each other's writes.
    uint64_t device = 0;
    uint64_t inode = 0;
    // Another channel was open on the same file when this one was opened.
    bool shared = false;
    // This channel holds the file's lock (LOCK without UNLOCK yet).
    bool locked = false;
    // Opened for writing; and a regular file, whose writes are buffered
    // (a device or pipe gets each line as it is written).
    bool writable = false;
    bool buffered = false;
    // Text in UTF-8 with LF line ends, not the original format.
    bool utf8 = false;
    // The buffer holds either bytes read from the file ahead of the
    // position the program sees (readStart .. readEnd) or `pending` bytes
    // the program wrote that the file has not been given yet, never both.
    unsigned char* buffer = nullptr;
    uint32_t capacity = 0;
    uint32_t readStart = 0;
    uint32_t readEnd = 0;
    uint32_t pending = 0;
    // The buffer when no memory is left for a large one.
    unsigned char fallback[256];
  };
  // The channel's record when it is open and not the console; else raises 52.
  Channel* fileChannel(short channel);
  // Gives the bytes read ahead back to the file, so its position is the
  // program's; before every operation but reading.
  static void dropReadAhead(Channel& c);
  // dropReadAhead for every other channel on c's file, before c changes it
  // (writes, truncates on opening, locks), so that their next reads see it.
  void dropSharedReadAhead(const Channel& c);
  // Whether another channel of this program on c's file holds its lock:
  // waiting for it would be waiting for ourselves.
  bool lockedByAnotherChannel(const Channel& c) const;
  // The next byte, -1 at the end of the file, -2 after a read error (errno).
  static int readByte(Channel& c);
  // The byte `ahead` places after the next one, read in when needed; -1
  // when the file ends before it (or reading fails).
  static int peekByte(Channel& c, uint32_t ahead);
  // The engine byte of the UTF-8 sequence that `lead` (just read) begins,
  // its other bytes then read; `lead` itself when no valid sequence follows.
  static int readUtf8Character(Channel& c, int lead);
  // The bytes the file gets for text[i]; moves i past what they stand for.
  static uint32_t fileBytes(const Channel& c, std::string_view text, size_t& i, unsigned char* out);
  // Takes the channel's buffer at its first use.
  static void provideBuffer(Channel& c);
  // Gives the file the channel's pending bytes; the code of a failure, else 0.
  static short flushPending(Channel& c);
  // flushPending for every other channel on c's file, before c touches it.
  short flushShared(const Channel& c);
  // Before anything but a write on c: its own pending bytes and the other
  // channels' on its file; raises a failure and returns false.
  bool settle(Channel& c);
  // The file's bytes for the text (fileBytes) straight to the file; false
  // after raising.
  static bool writeThrough(Channel& c, std::string_view text);

  Channel channels_[CHANNELS];
};

namespace mirel::library {

// The BASIC code for a system error (errno value).
int16_t systemErrorCode(int error);

// Installed as the printer's file output: a PRINT # line to the calling
// machine's channel.
short writeChannelLine(VM& vm, short channel, std::string_view line);

}  // namespace mirel::library
