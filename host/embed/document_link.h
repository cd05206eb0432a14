// The machine's HOSTLINK for the document host: every host command a
// program calls acts on the documents of a DocumentHost (libmrdoc). The
// arguments are read from the block by the command's parameter letters
// (I 16-bit, L 32-bit, D double, F an MRSTRING; a null address is an
// omitted optional argument), and the result goes back as the machine
// takes it: I and L as numbers, C as the address of zero-terminated text
// that the link keeps until its next call (the machine copies it at once).
// With a trace file each call is also written there, one line each, as
// --trace-host shows it.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "common/image.h"
#include "common/visibility.h"
#include "host/document/host.h"

namespace mirel::host {

class MIREL_EXPORT DocumentHostLink : public HOSTLINK {
 public:
  // A document host of its own, made with `settings`.
  explicit DocumentHostLink(const document::HostSettings& settings = {}, FILE* trace = nullptr);
  // The caller's document host, which must outlive the link.
  explicit DocumentHostLink(document::DocumentHost& documents, FILE* trace = nullptr);
  virtual ~DocumentHostLink();

  document::DocumentHost& documents() { return *documents_; }

  unsigned char Notify(short reason, short line) override;
  short CallCommand(short command, unsigned char* arguments, const char* parameterLetters,
                    short resultLetter, unsigned char* result) override;

 private:
  std::unique_ptr<document::DocumentHost> owned_;
  document::DocumentHost* documents_;
  FILE* trace_;
  std::vector<document::CommandArg> arguments_;  // kept to reuse their storage
  std::string resultText_;                       // what a C result points at
};

// The trace line of one host command call ("host command 1331("abc")\n"),
// the arguments in the console's character set.
MIREL_EXPORT std::string describeHostCall(short command, const unsigned char* arguments,
                                          const char* parameterLetters);

}  // namespace mirel::host
