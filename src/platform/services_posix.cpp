// POSIX implementation of the services of the built-in functions (the host
// build): everything but the display and the console handles, which need
// Windows.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

#include "platform/services.h"
#include "runtime/command_line.h"
#include "runtime/errors.h"

extern char** environ;

namespace tailrun::platform {

void RequireWindows(const char* function) {
  RaiseUnsupported(std::string(function) + " needs Windows; this is the host build");
}

const std::vector<std::string>& ProgramArguments() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::string> args = [] {
    std::vector<std::string> all;
    // The kernel keeps the arguments already split, each ended by a zero byte. The bytes
    // "prog\0a\0\0" give "prog", "a" and an empty argument, and dropping the first leaves "a" and
    // the empty one.
    std::ifstream f("/proc/self/cmdline", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i] == '\0') {
        all.emplace_back(bytes, start, i - start);
        start = i + 1;
      }
    if (!all.empty()) all.erase(all.begin());
    return all;
  }();
  return args;
}

bool EnvironmentValue(const std::string& name, std::string& value) {
  // An empty name or one with '=' cannot name a variable, so it counts as missing without a
  // lookup.
  const char* v = name.empty() || name.find('=') != std::string::npos ? nullptr : std::getenv(name.c_str());
  if (!v) {
    value.clear();
    return false;
  }
  // Cuts the value to 31999 bytes, the same length at which the Windows version cuts it.
  value.assign(v, strnlen(v, 31999));
  return true;
}

// The command line is split as a Windows program splits it and run without
// a shell; the show-window code has no meaning here.
intptr_t StartProcess(const std::string& commandLine, uint16_t) {
  std::vector<std::string> args = SplitCommandLine(commandLine);
  if (args.empty() || args[0].empty()) return 0;
  // argv points into the strings of args, so args must stay unchanged until the spawn has
  // returned. The list has to end with a null pointer.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp searches PATH for a program name without a slash and returns an error number
  // instead of setting errno. On success the process id serves as the handle.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 0;
  return pid;
}

// Asking for the flags of a descriptor fails when it is closed, and nothing is read by the test.
bool StdinUsable() { return fcntl(0, F_GETFL) != -1; }

bool ReadStdin(size_t n, std::string& out) {
  out.clear();
  if (n == 0) return false;
  out.resize(n);
  ssize_t got;
  do got = read(0, out.data(), n);
  while (got < 0 && errno == EINTR);
  // Cuts the buffer to the bytes that arrived. End of input (0) and an error (-1) both leave it
  // empty and return false.
  out.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return got > 0;
}

// stat follows symbolic links, so a link counts as what it points to. Anything that is not a
// directory passes, devices and pipes included.
bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string CurrentDirectory() {
  std::vector<char> buf(PATH_MAX);
  // ERANGE means the path did not fit, so the buffer doubles and the call is repeated; another
  // error gives an empty string.
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return {};
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

namespace {

// State of one running search. FindFirst allocates it and hands out its address as the search
// handle; FindClose closes the directory and frees it, after which the handle must not be used.
struct Search {
  DIR* dir = nullptr;
  std::string folder;   // with its trailing slash, or empty
  std::string pattern;  // the wildcard part
};

FileClock ClockOf(const struct tm& t) {
  // tm counts years from 1900 and months from 0, so 124 and 0 become year 2024 and month 1.
  return FileClock{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

// Windows wildcards: "*.*" and "*" match every name, a name without a dot
// matches a pattern ending in ".*" as well; letters match either case.
bool Matches(const std::string& pattern, const std::string& name) {
  if (pattern == "*" || pattern == "*.*") return true;
  // FNM_CASEFOLD ignores case, and FNM_NOESCAPE makes a backslash an ordinary character.
  if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_NOESCAPE) == 0) return true;
  // The pattern "read*.*" fails above for README because the name has no dot; with ".*" cut off,
  // "read*" matches it. The size test keeps a bare ".*" from becoming an empty pattern.
  if (pattern.size() > 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
      name.find('.') == std::string::npos)
    return fnmatch(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str(), FNM_CASEFOLD | FNM_NOESCAPE) == 0;
  return false;
}

// Reads on until an entry matches and can be examined. The position lives in the DIR, so each call
// goes on where the last one stopped; f is changed only when an entry is found.
bool NextEntry(Search& s, FoundFile& f) {
  while (dirent* e = readdir(s.dir)) {
    std::string name = e->d_name;
    if (!Matches(s.pattern, name)) continue;
    struct stat st;
    // stat describes the target of a link; for a link whose target is gone, lstat describes the
    // link itself. An entry that fails both, such as one deleted meanwhile, is skipped.
    if (stat((s.folder + name).c_str(), &st) != 0 && lstat((s.folder + name).c_str(), &st) != 0) continue;
    // Clears what an earlier entry left in f, since the caller may pass the same object again.
    f = FoundFile{};
    f.name = name;
    f.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    // Builds Windows attribute bits from the mode: directory or archive, read-only when the owner
    // may not write, hidden for a leading dot except in "." and "..". A writable file named
    // .profile gets 32 + 2 = 34.
    uint32_t a = S_ISDIR(st.st_mode) ? 16 : 32;
    if (!(st.st_mode & S_IWUSR)) a |= 1;
    if (name[0] == '.' && name != "." && name != "..") a |= 2;
    f.attributes = a;
    struct tm t;
    time_t mt = st.st_mtime;
    // The conversion returns null when the year does not fit, so the clock is filled only after
    // success.
    f.localOk = localtime_r(&mt, &t) != nullptr;
    if (f.localOk) f.local = ClockOf(t);
    f.universalOk = gmtime_r(&mt, &t) != nullptr;
    if (f.universalOk) f.universal = ClockOf(t);
    return true;
  }
  return false;
}

}  // namespace

intptr_t FindFirst(const std::string& mask, FoundFile& found) {
  auto* s = new Search;
  // Either kind of slash ends the folder part: src\*.cpp becomes the folder "src/" and the pattern
  // "*.cpp". Wildcards work only in the part after the last slash.
  size_t slash = mask.find_last_of("/\\");
  if (slash == std::string::npos) {
    s->pattern = mask;
  } else {
    s->folder = mask.substr(0, slash + 1);
    for (char& c : s->folder)
      if (c == '\\') c = '/';
    s->pattern = mask.substr(slash + 1);
  }
  // A mask that ends in a slash has no pattern and finds nothing; a mask without a folder searches
  // the current directory.
  s->dir = s->pattern.empty() ? nullptr : opendir(s->folder.empty() ? "." : s->folder.c_str());
  // On failure everything is released here, so a result of 0 leaves the caller nothing to close.
  if (!s->dir || !NextEntry(*s, found)) {
    if (s->dir) closedir(s->dir);
    delete s;
    return 0;
  }
  return reinterpret_cast<intptr_t>(s);
}

bool FindNext(intptr_t search, FoundFile& found) {
  if (search == 0) return false;
  return NextEntry(*reinterpret_cast<Search*>(search), found);
}

void FindClose(intptr_t search) {
  if (search == 0) return;
  auto* s = reinterpret_cast<Search*>(search);
  closedir(s->dir);
  delete s;
}

// A read of the process's own memory through the kernel: an address that
// is not mapped makes the call fail instead of faulting.
bool ReadMemory(uintptr_t address, void* to, size_t n) {
  if (n == 0) return true;
  iovec local{to, n};
  iovec remote{reinterpret_cast<void*>(address), n};
  ssize_t got = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
  // A range that is only partly readable gives a smaller count, which is a failure just like -1.
  if (got == static_cast<ssize_t>(n)) return true;
  // Only a call that is missing (ENOSYS) or forbidden (EPERM) leads to the second way; a bad
  // address is a final answer.
  if (got >= 0 || (errno != ENOSYS && errno != EPERM)) return false;
  // No such call allowed here: the same read through /proc/self/mem.
  int fd = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // In this file the offset is the memory address itself, and reading an unmapped one returns an
  // error.
  ssize_t r = pread(fd, to, n, static_cast<off_t>(address));
  close(fd);
  return r == static_cast<ssize_t>(n);
}

int32_t ScreenWidthPixels() {
  RequireWindows("FnScreenWidth");
  return 0;
}
int32_t ScreenHeightPixels() {
  RequireWindows("FnScreenHeight");
  return 0;
}
intptr_t ConsoleInputHandle() {
  RequireWindows("FnConsoleInputHandle");
  return 0;
}
intptr_t ConsoleOutputHandle() {
  RequireWindows("FnConsoleOutputHandle");
  return 0;
}

}  // namespace tailrun::platform
