/*
 * Walks the module files a program depends on, depth first. collect starts from the program;
 * collectFrom takes the names an image gives, finds and reads each file, and goes on into that
 * module before its next sibling. Both work on one list of real paths, which keeps a module from
 * being read twice, and one list of images, which the destructor destroys.
 */
#include "host/loader/library_modules.h"

#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdlib>

#include "common/error_codes.h"
#include "common/module_view.h"
#include "compiler/modulefile/module_file.h"

namespace mirel::host {

namespace {

constexpr const char* MODULE_SUFFIX = ".mrm";

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  // A slash at position 0 is kept, so "/a.mrm" gives "/" and not an empty string; a bare "a.mrm"
  // gives ".".
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash ? slash : 1);
}

std::string realPath(const std::string& path) {
  char buffer[PATH_MAX];
  // A path that cannot be resolved is used as it stands, so there is still something to compare.
  return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

bool isFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool endsWith(const std::string& s, const char* suffix) {
  std::string t(suffix);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The file of a LIBRARY module: in each folder the name as written, then
// in lower case, with the module suffix unless it has it.
std::string findModule(const std::string& name, const std::vector<std::string>& folders) {
  std::string lower = name;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  std::vector<std::string> names;
  // "Util" is tried as "Util.mrm" and then as "util.mrm", both in one folder before the next
  // folder is looked at.
  for (const std::string& n : {name, lower})
    names.push_back(endsWith(n, MODULE_SUFFIX) ? n : n + MODULE_SUFFIX);
  for (const std::string& folder : folders) {
    for (const std::string& n : names) {
      std::string path = !n.empty() && n[0] == '/' ? n : folder + "/" + n;
      if (isFile(path)) return path;
    }
  }
  return "";
}

}  // namespace

std::vector<std::string> libraryModuleNames(const PROGRAMIMAGE& image) {
  std::vector<std::string> names;
  const MODULEVIEW* view = image.module;
  if (!view) return names;
  for (const unsigned char* library = view->findRecord(REC_LIBRARY); library;
       library = view->findRecord(REC_LIBRARY, REC_END, ANY_OWNER, library)) {
    int16_t serial = recordSerial(library);
    // The library counts as a LIBRARY module only while no external record carries its serial; one
    // match is enough to drop it.
    bool namedByLib = false;
    for (const unsigned char* r = view->findRecord(REC_EXTERNAL); r && !namedByLib;
         r = view->findRecord(REC_EXTERNAL, REC_END, ANY_OWNER, r))
      namedByLib = int16_t(recordWord(r, REC_PROC_LIBRARY)) == serial;
    const char* name = view->nameOf(serial);
    if (!namedByLib && name && *name) names.emplace_back(name);
  }
  return names;
}

LibraryModules::~LibraryModules() {
  for (PROGRAMIMAGE* image : images_) destroyProgramImage(image);
}

bool LibraryModules::collect(PROGRAMIMAGE* program, const std::string& programPath,
                             const std::string& includeDir, LoadError& error, std::string& where) {
  includeDir_ = includeDir;
  paths_.push_back(realPath(programPath));
  return collectFrom(program, folderOf(programPath), error, where);
}

bool LibraryModules::collectFrom(PROGRAMIMAGE* image, const std::string& folder, LoadError& error,
                                 std::string& where) {
  std::vector<std::string> folders{folder};
  if (!includeDir_.empty()) folders.push_back(includeDir_);
  for (const std::string& name : libraryModuleNames(*image)) {
    std::string path = findModule(name, folders);
    if (path.empty()) {
      error.set(ERR_LIBRARY_NOT_FOUND, name.c_str());
      return false;
    }
    std::string real = realPath(path);
    bool seen = false;
    for (const std::string& p : paths_) seen = seen || p == real;
    if (seen) continue;
    // Noted before the file is read and followed, so modules that name each other in a circle end
    // at the check above instead of recursing forever.
    paths_.push_back(real);
    int16_t code = 0;
    PROGRAMIMAGE* module = LoadModuleFile(path.c_str(), code);
    if (!module) {
      error.set(code, path.c_str());
      where = path;
      return false;
    }
    // Owned from here on, so a failure deeper down still leaves it to the destructor.
    images_.push_back(module);
    if (!collectFrom(module, folderOf(path), error, where)) return false;
  }
  return true;
}

}  // namespace mirel::host
