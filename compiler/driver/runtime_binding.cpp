#include "compiler/driver/runtime_binding.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compiler/driver/compile_job.h"

namespace mirel {

namespace {

constexpr char RUNTIME_FILE[] = "libmrrun.so";
constexpr char RUNTIME_ENTRY[] = "MRRUN_STACKSPACE";

void* runtimeHandle = nullptr;
StackSpaceEntry stackSpaceEntry = nullptr;

[[noreturn]] void FatalAppExit() {
  const char* detail = dlerror();
  std::fprintf(stderr, "Cannot call module %s\n", RUNTIME_FILE);
  if (detail) std::fprintf(stderr, "%s\n", detail);
  std::fflush(stderr);
  std::abort();
}

// libmrrun.so in the folder that holds this library.
void* OpenBesideCompiler() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&BindRuntime), &info) == 0 || info.dli_fname == nullptr) {
    return nullptr;
  }
  const char* slash = std::strrchr(info.dli_fname, '/');
  if (slash == nullptr) return nullptr;
  size_t dirLength = size_t(slash - info.dli_fname) + 1;
  char path[4096];
  if (dirLength + sizeof RUNTIME_FILE > sizeof path) return nullptr;
  std::memcpy(path, info.dli_fname, dirLength);
  std::memcpy(path + dirLength, RUNTIME_FILE, sizeof RUNTIME_FILE);
  return dlopen(path, RTLD_NOW);
}

// Frees the run time when the compiler is unloaded.
__attribute__((destructor)) void ReleaseRuntime() {
  if (runtimeHandle) dlclose(runtimeHandle);
  runtimeHandle = nullptr;
  stackSpaceEntry = nullptr;
}

}  // namespace

StackSpaceEntry BindRuntime(const char* path) {
  void* handle = path ? dlopen(path, RTLD_NOW) : OpenBesideCompiler();
  if (handle == nullptr && path == nullptr) handle = dlopen(RUNTIME_FILE, RTLD_NOW);
  if (handle == nullptr) FatalAppExit();
  auto entry = reinterpret_cast<StackSpaceEntry>(dlsym(handle, RUNTIME_ENTRY));
  if (entry == nullptr) FatalAppExit();
  // One reference is kept (and freed at unload); a second load of the same
  // library drops its extra one. Another library stays loaded for good, so
  // that its entry stays valid.
  if (runtimeHandle == nullptr) {
    runtimeHandle = handle;
  } else if (handle == runtimeHandle) {
    dlclose(handle);
  }
  return entry;
}

void BindLinkedRuntime(StackSpaceEntry entry) { stackSpaceEntry = entry; }

short StackSpace(short size) {
  if (stackSpaceEntry == nullptr) stackSpaceEntry = BindRuntime(nullptr);
  return stackSpaceEntry(size);
}

}  // namespace mirel
