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
#include "platform/window.h"

namespace mirel {

namespace {

// The job's name buffers: the source name (upper-cased) and the listing name.
char sourcePath[SOURCE_NAME_CAPACITY + 1];
char listingPath[SOURCE_NAME_CAPACITY + 1];
bool jobRunning = false;

void CopyOptions(const CompileOptions& options) {
  compileJob.reportProc = options.reportProc;
  compileJob.layoutOption = options.layoutOption;
  compileJob.warningLevel = options.warningLevel;
  compileJob.lineNumbers = options.lineNumbers;
  compileJob.listFlag = options.listFlag;
  compileJob.spare1 = options.spare1;
  compileJob.traceFlag = options.traceFlag;
  compileJob.virtualDefault = options.virtualDefault;
  compileJob.includeDir = options.includeDir;
  compileJob.abortFlag = 0;
  compileJob.listFile = nullptr;
  compileJob.sourceText = nullptr;
  // Rounded up to a multiple of 256; sizes that would wrap past 16 bits
  // keep the largest one.
  uint32_t stack = options.stackSize ? options.stackSize : DEFAULT_STACK_SIZE;
  stack = (stack + 255) & ~uint32_t(255);
  compileJob.stackSize = uint16_t(stack > 0xFF00 ? 0xFF00 : stack);
  sourcePath[0] = 0;
  listingPath[0] = 0;
}

void CloseListing() {
  if (compileJob.listFile) std::fclose(static_cast<FILE*>(compileJob.listFile));
  compileJob.listFile = nullptr;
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
  if (given == nullptr) {
    ReportJobError(ERR_NO_SOURCE, nullptr);
    return false;
  }
  if (std::strlen(given) > size_t(SOURCE_NAME_CAPACITY)) {
    ReportJobError(ERR_FILE_NOT_FOUND, given);
    return false;
  }
  std::strcpy(sourcePath, given);
  UpperCaseName(sourcePath);
  if (compileJob.listFlag) {
    FILE* list = nullptr;
    if (ListingName(given, listingPath, sizeof listingPath)) list = std::fopen(listingPath, "w");
    if (list == nullptr) {
      ReportJobError(ERR_FILE_NOT_FOUND, listingPath[0] ? listingPath : given);
      return false;
    }
    compileJob.listFile = list;
  }
  if (!options.readWhole || options.sourceText != nullptr) {
    compileJob.sourceText = options.sourceText;
    return true;
  }
  int replaced = 0;
  int16_t code = ReadWholeSource(given, sourcePath, ownedText, replaced);
  if (code != 0) {
    ReportJobError(code, code == ERR_FILE_NOT_FOUND ? sourcePath : nullptr);
    CloseListing();
    return false;
  }
  if (replaced) ReportJobError(WARN_CHARACTER_REPLACED, nullptr);
  compileJob.sourceText = *ownedText;
  return true;
}

PROGRAMIMAGE* RunJob(const CompileOptions& options, PROGRAMIMAGE* image) {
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
    compileJob.sourceText = nullptr;
    compileJob.listFile = nullptr;
    compileJob.traceFlag = 0;
    compileJob.listFlag = 0;
    compileJob.spare1 = 0;
  }
  errorCount = 0;

  bool ready = CreateSymbolTables();
  if (ready) {
    if (fresh) {
      tokenSource =
          new (std::nothrow) TextTokenSource(sourcePath, options.sourceName, compileJob.sourceText);
    } else {
      tokenSource = new (std::nothrow) StreamTokenSource(image->tokens, image->header.tokensSize);
    }
    mainParser = tokenSource ? new (std::nothrow) StatementParser(nullptr, 0) : nullptr;
    ready = mainParser != nullptr && CreateCodeEmitter();
  }
  if (!ready) ReportJobError(ERR_OUT_OF_MEMORY, nullptr);

  panekit::WINDOW* window = ShowWaitPointer();
  PROGRAMIMAGE* result = image;
  if (ready) {
    if (compileJob.traceFlag) Trace("\r%04X MAIN\n", codeEmitter->CodeLength());
    while (CompileStatement(mainParser)) {
    }
    FinishMainProgram(mainParser);
    if (compileJob.traceFlag) Trace("\r%04X *END*\n", codeEmitter->CodeLength());
    CheckAndDestroyLabels();
    if (errorCount == 0) {
      // A recompile names the module as the image does, so that a module
      // compiled again from its own token stream is the same block.
      const char* moduleName = fresh ? sourcePath : image->sourceName ? image->sourceName : "";
      result = BuildImage(moduleName, compileJob.stackSize, image, codeEmitter);
    }
  }
  delete tokenSource;
  tokenSource = nullptr;
  DestroyCodeEmitter();
  delete mainParser;
  mainParser = nullptr;
  DestroySymbolTables();
  CloseListing();
  HideWaitPointer(window);
  std::free(ownedText);
  compileJob.sourceText = nullptr;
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
  mirel::PROGRAMIMAGE* result = mirel::RunJob(*options, image);
  mirel::jobRunning = false;
  return result;
}
