// The services of the built-in functions in the fuzz targets: no command
// line, no environment, no processes, no standard input, no files, and no
// memory reads at program-given addresses (each is the access-violation
// error), so that every run repeats exactly.
#include "platform/services.h"
#include "runtime/errors.h"

namespace tailrun::platform {

void RequireWindows(const char* function) { RaiseUnsupported(std::string(function) + " needs Windows"); }

const std::vector<std::string>& ProgramArguments() {
  static const std::vector<std::string> none;
  return none;
}

bool EnvironmentValue(const std::string&, std::string& value) {
  value.clear();
  return false;
}

intptr_t StartProcess(const std::string&, uint16_t) { return 0; }
bool StdinUsable() { return true; }
bool ReadStdin(size_t, std::string& out) {
  out.clear();
  return false;
}
bool FileExists(const std::string&) { return false; }
bool DirectoryExists(const std::string&) { return false; }
std::string CurrentDirectory() { return "C:\\"; }
intptr_t FindFirst(const std::string&, FoundFile&) { return 0; }
bool FindNext(intptr_t, FoundFile&) { return false; }
void FindClose(intptr_t) {}
bool ReadMemory(uintptr_t, void*, size_t n) { return n == 0; }
int32_t ScreenWidthPixels() { return 1024; }
int32_t ScreenHeightPixels() { return 768; }
intptr_t ConsoleInputHandle() { return 0; }
intptr_t ConsoleOutputHandle() { return 0; }

}  // namespace tailrun::platform
