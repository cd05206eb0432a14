// The library entries of file channels, files and directories. Each acts on
// the calling machine's channels (THISVM's VMIOSYS) and raises failures with
// VM::SETERROR; the operations that name a path make it the message
// argument first, so that 53 names the file they were given.
//
// Entry      decorated name     arguments
// OPEN       OPEN#XVCICI        mode, channel, path, [record length: ignored]
// CLOSE      @CLOSE#XVI         [channel]: without one, every channel
// RESET      RESET#XV
// FREEFILE   FREEFILE#XD        -> the next free channel
// LOF        LOF#XDI            channel -> length of its file
// ENDOFFILE  EOF#XDI            channel -> -1 at the end, else 0
// CHDIR MKDIR RMDIR KILL        path
// RENAME     RENAME#XVCC        old name, new name
// LOCK       LOCK#XVI           channel
// UNLOCK     UNLOCK#XCI         channel (called as UNLOCK#XVI)
// RUN        RUN#XVC            command line (program_start.cpp)
#pragma once

class VMIOSYS;

namespace mirel::library {

void OPEN(unsigned char* arguments, unsigned char* result);
void CLOSE(unsigned char* arguments, unsigned char* result);
void RESET(unsigned char* arguments, unsigned char* result);
void FREEFILE(unsigned char* arguments, unsigned char* result);
void LOF(unsigned char* arguments, unsigned char* result);
void ENDOFFILE(unsigned char* arguments, unsigned char* result);
void CHDIR(unsigned char* arguments, unsigned char* result);
void MKDIR(unsigned char* arguments, unsigned char* result);
void RMDIR(unsigned char* arguments, unsigned char* result);
void KILL(unsigned char* arguments, unsigned char* result);
void RENAME(unsigned char* arguments, unsigned char* result);
void LOCK(unsigned char* arguments, unsigned char* result);
void UNLOCK(unsigned char* arguments, unsigned char* result);
void RUN(unsigned char* arguments, unsigned char* result);

// The calling machine's channels, or null after raising an error.
VMIOSYS* currentFiles();
// Gives the files every byte the calling machine's channels hold back
// (before KILL, NAME and RUN: another name or process sees the file);
// false after raising the failure.
bool flushAllChannels();

}  // namespace mirel::library
