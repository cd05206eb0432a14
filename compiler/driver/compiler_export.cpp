// COMPILER: one call is one compile job.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/build_image.h"
#include "compiler/driver/compile_job.h"
#include "compiler/driver/job_files.h"
#include "compiler/driver/job_objects.h"
#include "compiler/input/source_charset.h"
#include "compiler/input/source_file.h"
#include "compiler/input/stream_token_source.h"
#include "compiler/input/text_token_source.h"
#include "compiler/statements/statement_parser.h"
#include "platform/application.h"
#include "platform/heap_memory.h"
#include "platform/window.h"

namespace mirel {

namespace {

// A job is in progress: COMPILER refuses to start another.
bool jobRunning = false;

void CopyOptions(const CompileOptions& options) {
  CompileJob& job = Job();
  job.options = options;
  job.abortFlag = 0;
  job.listFile = nullptr;
  job.sourceText = nullptr;
  // Rounded up to a multiple of 256; sizes that would wrap past 16 bits
  // keep the largest one.
  uint32_t stack = options.stackSize ? options.stackSize : DEFAULT_STACK_SIZE;
  stack = (stack + 255) & ~uint32_t(255);
  job.options.stackSize = uint16_t(stack > 0xFF00 ? 0xFF00 : stack);
  job.sourcePath[0] = 0;
  job.listingPath[0] = 0;
}

void CloseListing() {
  CompileJob& job = Job();
  if (job.listFile) std::fclose(static_cast<FILE*>(job.listFile));
  job.listFile = nullptr;
}

// The job's own reports carry no position; the argument names the file.
void ReportJobError(int16_t code, const char* argument) {
  char text[41] = {};
  if (argument) {
    size_t n = std::strlen(argument);
    std::memcpy(text, argument, n < 40 ? n : 40);
  }
  DeliverDiagnostic(code, argument ? text : nullptr, 0, 0);
}

// The wait pointer on the application window while the job runs.
panekit::WINDOW* ShowWaitPointer() {
  panekit::APPLICATION* application = panekit::APPLICATION::instance();
  panekit::WINDOW* window = application ? application->mainWindow() : nullptr;
  if (window) {
    window->enterWait();
    window->setPointer(panekit::POINTER(panekit::POINTER_WAIT));
  }
  return window;
}

void HideWaitPointer(panekit::WINDOW* window) {
  if (window) {
    window->setPointer(panekit::POINTER(panekit::POINTER_NORMAL));
    window->leaveWait();
  }
}

// Steps 2 (fresh compile): source name, listing, source text. False ends
// the job with a null result.
bool PrepareFreshCompile(const CompileOptions& options, const char* given, char** ownedText) {
  CompileJob& job = Job();
  if (given == nullptr) {
    ReportJobError(ERR_NO_SOURCE, nullptr);
    return false;
  }
  if (std::strlen(given) > size_t(SOURCE_NAME_CAPACITY)) {
    ReportJobError(ERR_FILE_NOT_FOUND, given);
    return false;
  }
  std::strcpy(job.sourcePath, given);
  UpperCaseName(job.sourcePath);
  if (job.options.listFlag) {
    FILE* list = nullptr;
    if (ListingName(given, job.listingPath, sizeof job.listingPath))
      list = std::fopen(job.listingPath, "w");
    if (list == nullptr) {
      ReportJobError(ERR_FILE_NOT_FOUND, job.listingPath[0] ? job.listingPath : given);
      return false;
    }
    job.listFile = list;
  }
  if (!options.readWhole || options.sourceText != nullptr) {
    job.sourceText = options.sourceText;
    return true;
  }
  int replaced = 0;
  int16_t code = ReadWholeSource(given, job.sourcePath, ownedText, replaced);
  if (code != 0) {
    ReportJobError(code, code == ERR_FILE_NOT_FOUND ? job.sourcePath : nullptr);
    CloseListing();
    return false;
  }
  if (replaced) ReportJobError(WARN_CHARACTER_REPLACED, nullptr);
  job.sourceText = *ownedText;
  return true;
}

PROGRAMIMAGE* RunJob(const CompileOptions& options, PROGRAMIMAGE* image) {
  CompileJob& job = Job();
  CopyOptions(options);
  char* ownedText = nullptr;
  bool fresh = image == nullptr;
  if (fresh) {
    if (!PrepareFreshCompile(options, options.sourceName, &ownedText)) return nullptr;
  } else {
    if (image->tokens == nullptr || image->header.tokensSize == 0) {
      ReportJobError(ERR_BAD_MODULE, nullptr);
      return nullptr;
    }
    job.sourceText = nullptr;
    job.listFile = nullptr;
    job.options.traceFlag = 0;
    job.options.listFlag = 0;
    job.options.spare1 = 0;
  }
  job.errorCount = 0;

  bool ready = CreateSymbolTables();
  if (ready) {
    if (fresh) {
      job.tokenSource =
          new (std::nothrow) TextTokenSource(job.sourcePath, options.sourceName, job.sourceText);
    } else {
      job.tokenSource =
          new (std::nothrow) StreamTokenSource(image->tokens, image->header.tokensSize);
    }
    job.mainParser = job.tokenSource ? new (std::nothrow) StatementParser(nullptr, 0) : nullptr;
    ready = job.mainParser != nullptr && CreateCodeEmitter();
  }
  if (!ready) ReportJobError(ERR_OUT_OF_MEMORY, nullptr);

  panekit::WINDOW* window = ShowWaitPointer();
  PROGRAMIMAGE* result = image;
  if (ready) {
    if (job.options.traceFlag) Trace("\r%04X MAIN\n", job.codeEmitter->CodeLength());
    while (CompileStatement(job.mainParser)) {
    }
    FinishMainProgram(job.mainParser);
    if (job.options.traceFlag) Trace("\r%04X *END*\n", job.codeEmitter->CodeLength());
    CheckAndDestroyLabels();
    if (job.errorCount == 0) {
      // A recompile names the module as the image does, so that a module
      // compiled again from its own token stream is the same block.
      const char* moduleName = fresh ? job.sourcePath : image->sourceName ? image->sourceName : "";
      result = BuildImage(moduleName, job.options.stackSize, image, job.codeEmitter);
    }
  }
  delete job.tokenSource;
  job.tokenSource = nullptr;
  DestroyCodeEmitter();
  delete job.mainParser;
  job.mainParser = nullptr;
  ClearDeclaration();
  DestroySymbolTables();
  CloseListing();
  HideWaitPointer(window);
  corekit::heapFree(ownedText);
  job.sourceText = nullptr;
  return result;
}

}  // namespace

}  // namespace mirel

extern "C" mirel::PROGRAMIMAGE* COMPILER(const mirel::CompileOptions* options,
                                         mirel::PROGRAMIMAGE* image) {
  // One compilation at a time: a call from inside the host's callback would
  // pull the job's objects away from under the running compilation.
  if (options == nullptr || mirel::jobRunning) return nullptr;
  mirel::jobRunning = true;
  mirel::PROGRAMIMAGE* result = nullptr;
  {
    // The job record lives for this call only.
    mirel::CompileJob job{};
    mirel::JobScope scope(job);
    result = mirel::RunJob(*options, image);
  }
  mirel::jobRunning = false;
  return result;
}
