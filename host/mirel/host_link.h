// The terminal host's HOSTLINK: it accepts every host command (a document
// model comes later), logging each with its arguments when asked, and lets
// breakpoints and single steps go on.
#pragma once
#include <cstdio>

#include "common/image.h"

namespace mirel::host {

class ConsoleHostLink : public HOSTLINK {
 public:
  explicit ConsoleHostLink(FILE* log = nullptr) : log_(log) {}
  unsigned char Notify(short reason, short line) override;
  short CallCommand(short command, unsigned char* arguments, const char* parameterLetters,
                    short resultLetter, unsigned char* result) override;

 private:
  FILE* log_;  // null: no trace
};

}  // namespace mirel::host
