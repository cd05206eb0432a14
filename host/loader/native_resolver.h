// The host's resolver for procedures of external libraries (DECLARE ... LIB):
// the library is opened with dlopen under the name the program gives, as
// written ("libc.so.6" or a path), and the function is looked up by the base
// of its decorated name as recorded, then in lower case (the compiler
// upper-cases names: STRLEN, strlen). A library that does not open is error
// 903 with its name, a function it does not hold 901 with the decorated name.
//
// Everything else (run-time library functions, host commands) is resolved as
// BuiltinResolver does. The libraries stay open, and the procedure records
// the link entries point at stay valid, as long as the resolver lives: it
// must outlive the loaded program.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/loader/builtin_resolver.h"

namespace mirel::native {
struct NativeProcedure;
}

namespace mirel {

class NativeResolver : public BuiltinResolver {
 public:
  NativeResolver();
  ~NativeResolver() override;
  NativeResolver(const NativeResolver&) = delete;
  NativeResolver& operator=(const NativeResolver&) = delete;

  bool resolveNative(const LinkRequest& request, LINKENTRY& entry, LoadError& error) override;

 private:
  struct Library {
    std::string name;
    void* handle;
  };
  void* open(const char* library, LoadError& error);

  std::vector<Library> libraries_;
  std::vector<std::unique_ptr<native::NativeProcedure>> procedures_;
};

}  // namespace mirel
