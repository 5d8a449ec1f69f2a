#include "platform/linux/Modules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <mutex>
#include <vector>

namespace platform::detail {

namespace {

// The folder of the running program, with its trailing slash; empty when unknown.
std::string programFolder() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string program(path, static_cast<std::size_t>(length));
  auto slash = program.rfind('/');
  return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

// Where the module may be, in the order to try.
std::vector<std::string> places(const char* name) {
  std::vector<std::string> found;
  std::string folder = programFolder();
#ifdef SCENOLUX_MODULES_FROM_BIN
  if (!folder.empty()) found.push_back(folder + SCENOLUX_MODULES_FROM_BIN + "/" + name);
#endif
  // Programs of the build tree (the program itself, tests, benchmarks, tools) live in
  // folders of their own; the modules sit where the build made them.
  std::string buildTree = SCENOLUX_BUILD_TREE "/";
  if (folder.compare(0, buildTree.size(), buildTree) == 0)
    found.push_back(std::string(SCENOLUX_BUILD_MODULES) + "/" + name);
  return found;
}

struct loaded {
  void* handle = nullptr;
  std::string why;
};

std::mutex modulesLock;
std::map<std::string, loaded> modules;

}  // namespace

void* loadModule(const char* name, std::string& why) {
  std::lock_guard<std::mutex> hold(modulesLock);
  auto known = modules.find(name);
  if (known == modules.end()) {
    loaded module;
    for (const std::string& path : places(name)) {
      if (access(path.c_str(), F_OK) != 0) continue;
      module.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!module.handle) {
        const char* error = dlerror();
        module.why = error ? error : "cannot load " + path;
      }
      break;
    }
    if (!module.handle && module.why.empty()) {
      module.why = std::string("the module ") + name + " is not installed (looked in";
      for (const std::string& path : places(name)) module.why += " " + path.substr(0, path.rfind('/'));
      module.why += ")";
    }
    known = modules.emplace(name, module).first;
  }
  why = known->second.why;
  return known->second.handle;
}

void* moduleEntry(const char* name, const char* symbol, std::string& why) {
  void* handle = loadModule(name, why);
  if (!handle) return nullptr;
  std::lock_guard<std::mutex> hold(modulesLock);
  dlerror();
  void* entry = dlsym(handle, symbol);
  if (!entry) {
    const char* error = dlerror();
    why = error ? error : std::string(symbol) + " is missing from " + name;
  }
  return entry;
}

}  // namespace platform::detail
