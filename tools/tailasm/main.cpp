// tailasm: assembles, binds and disassembles program images.
//
//   tailasm asm PROG.tasm -o PROG.img
//   tailasm bind PROG.img RUNTIME.exe -o APP.exe [--console] [--icon FILE.ico] [--version-info KEY=VALUE]...
//   tailasm build PROG.tasm -o APP.exe [--console] [--runtime PATH] [--icon ...] [--version-info ...]
//   tailasm dump FILE [-o OUT.tasm] [--profile PROFILE.txt]
//   tailasm ref [NAME] [-o OUT.md]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "app_resources.h"
#include "assembler.h"
#include "binder.h"
#include "disassembler.h"
#include "profile_file.h"
#include "reference.h"
#include "tables.h"

namespace fs = std::filesystem;
using namespace tailasm;

namespace {

// A wrong command line: main prints the message with the usage text and returns 2.
struct UsageError {
  std::string message;
};
// A failure while working: main prints the message as it stands, without adding "tailasm: ", and
// returns 1.
struct ToolError {
  std::string message;
};

// Reads the whole file in binary mode, so no bytes are translated. An empty file gives an empty
// vector.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolError{"cannot read '" + path + "'"};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const void* data, size_t n) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw ToolError{"cannot write '" + path + "'"};
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
  if (!out) throw ToolError{"cannot write '" + path + "'"};
}

struct Args {
  std::vector<std::string> files;
  std::string output;
  std::string runtime;
  std::string icon;
  std::string profile;
  std::vector<std::pair<std::string, std::string>> versionInfo;
  bool console = false;
};

// Options and file names may come in any order, and a repeated option replaces its earlier value,
// except that version pairs add up. Whether an option suits the command is not checked here. A
// lone "-" counts as a file name.
Args ParseArgs(int argc, char** argv, int from) {
  Args a;
  for (int i = from; i < argc; ++i) {
    std::string s = argv[i];
    if (s == "-o" || s == "--runtime" || s == "--icon" || s == "--profile") {
      if (i + 1 >= argc) throw UsageError{s + " needs a value"};
      (s == "-o" ? a.output : s == "--runtime" ? a.runtime : s == "--icon" ? a.icon : a.profile) = argv[++i];
    } else if (s == "--version-info") {
      if (i + 1 >= argc) throw UsageError{s + " needs KEY=VALUE"};
      try {
        // The first pair is required, so a bad one is a usage error.
        a.versionInfo.push_back(ParseVersionPair(argv[++i]));
      } catch (const PeError& e) {
        throw UsageError{e.what()};
      }
      // More pairs may follow the first: KEY=VALUE with a known key.
      while (i + 1 < argc && argv[i + 1][0] != '-') {
        try {
          // Later pairs are only tried: i moves on after a success, so an argument that does not
          // parse stays for the outer loop, which takes it as a file name.
          a.versionInfo.push_back(ParseVersionPair(argv[i + 1]));
          ++i;
        } catch (const PeError&) {
          break;
        }
      }
    } else if (s == "--console") {
      a.console = true;
    } else if (s.size() > 1 && s[0] == '-') {
      throw UsageError{"unknown option '" + s + "'"};
    } else {
      a.files.push_back(s);
    }
  }
  return a;
}

std::vector<uint8_t> AssembleFile(const std::string& path) {
  std::vector<uint8_t> src = ReadFile(path);
  std::string text(src.begin(), src.end());
  fs::path dir = fs::path(path).parent_path();
  std::vector<std::string> warnings;
  try {
    std::vector<uint8_t> img = AssembleText(text, path, dir.string(), &warnings);
    for (const std::string& w : warnings) std::fprintf(stderr, "%s\n", w.c_str());
    return img;
  } catch (const AsmError& e) {
    throw ToolError{e.what()};
  }
}

const char kUsage[] =
    "usage: tailasm asm PROG.tasm -o PROG.img\n"
    "       tailasm bind PROG.img RUNTIME.exe -o APP.exe [--console] [APP OPTIONS]\n"
    "       tailasm build PROG.tasm -o APP.exe [--console] [--runtime PATH] [APP OPTIONS]\n"
    "       tailasm dump FILE [-o OUT.tasm] [--profile PROFILE.txt]\n"
    "       tailasm ref [-o OUT.md]   the reference of every name (docs/reference.md)\n"
    "       tailasm ref NAME          one name: a mnemonic, a type, a selector, an event, a handler\n"
    "       tailasm tables\n"
    "       tailasm --help\n"
    "APP OPTIONS (a Windows runtime only):\n"
    "       --icon FILE.ico           the application's icon\n"
    "       --version-info KEY=VALUE ...  version resource texts; keys: %s\n";

void PrintHelp() {
  std::printf(
      "tailasm: assembles .tasm text into program images, binds them to the runtime, dumps them back to\n"
      "text and prints the reference of every name.\n\n");
  std::printf(kUsage, VersionKeyList().c_str());
  std::printf(
      "\nasm and build report up to %zu errors, each as FILE:LINE:COLUMN: message, and warn about a .sub\n"
      "that does not end with end_sub, exit_sub or a jump. docs/tasm.md describes the text format,\n"
      "docs/reference.md every name.\n",
      kMaxErrors);
}

// ref: the whole reference, or the entries of one name.
int Reference(const Args& a) {
  if (a.files.size() > 1) throw UsageError{"ref [NAME] [-o OUT.md]"};
  std::string text;
  if (a.files.empty()) {
    text = ReferenceText();
  } else {
    text = ReferenceEntry(a.files[0]);
    if (text.empty()) throw ToolError{"tailasm: no entry named '" + a.files[0] + "'"};
  }
  if (a.output.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
  else WriteFile(a.output, text.data(), text.size());
  return 0;
}

fs::path OwnDirectory(const char* argv0) {
  std::error_code ec;
  // This link exists on Linux. Elsewhere the call sets ec and the path is built from argv[0],
  // which depends on how the tool was started.
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) self = fs::absolute(argv0, ec);
  return self.parent_path();
}

void CheckTables() {
  const Tables& t = GetTables();
  for (const std::string& p : t.problems) std::fprintf(stderr, "tailasm: table problem: %s\n", p.c_str());
}

int Run(int argc, char** argv) {
  if (argc < 2) throw UsageError{"missing command"};
  std::string cmd = argv[1];
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    PrintHelp();
    return 0;
  }
  Args a = ParseArgs(argc, argv, 2);
  if (cmd == "asm") {
    if (a.files.size() != 1 || a.output.empty()) throw UsageError{"asm PROG.tasm -o PROG.img"};
    std::vector<uint8_t> img = AssembleFile(a.files[0]);
    WriteFile(a.output, img.data(), img.size());
  } else if (cmd == "bind" || cmd == "build") {
    std::vector<uint8_t> img, runtime;
    if (cmd == "bind") {
      if (a.files.size() != 2 || a.output.empty()) throw UsageError{"bind PROG.img RUNTIME.exe -o APP.exe [--console]"};
      img = ReadFile(a.files[0]);
      runtime = ReadFile(a.files[1]);
    } else {
      if (a.files.size() != 1 || a.output.empty())
        throw UsageError{"build PROG.tasm -o APP.exe [--console] [--runtime PATH]"};
      img = AssembleFile(a.files[0]);
      std::string rt = a.runtime.empty() ? (OwnDirectory(argv[0]) / ".." / "win32" / "tailrun.exe").string() : a.runtime;
      runtime = ReadFile(rt);
    }
    AppResources res;
    if (!a.icon.empty()) res.icoFile = ReadFile(a.icon);
    res.versionInfo = a.versionInfo;
    try {
      ApplyAppResources(runtime, res);
    } catch (const PeError& e) {
      throw ToolError{"tailasm: " + std::string(e.what())};
    }
    std::vector<uint8_t> app = Bind(runtime, img, a.console ? Subsystem::Console : Subsystem::Windowed);
    if (IsPeFile(app)) UpdatePeChecksum(app);
    WriteFile(a.output, app.data(), app.size());
    std::error_code ec;
    fs::permissions(a.output, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
  } else if (cmd == "dump") {
    if (a.files.size() != 1) throw UsageError{"dump FILE [-o OUT.tasm] [--profile PROFILE.txt]"};
    ProfileCounts counts;
    if (!a.profile.empty()) {
      std::vector<uint8_t> p = ReadFile(a.profile);
      if (!ParseProfile(std::string(p.begin(), p.end()), counts))
        throw ToolError{"tailasm: '" + a.profile + "' is not a tailrun profile"};
    }
    std::string text = Disassemble(ExtractImage(ReadFile(a.files[0])), nullptr, a.profile.empty() ? nullptr : &counts);
    if (a.output.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
    else WriteFile(a.output, text.data(), text.size());
  } else if (cmd == "ref") {
    return Reference(a);
  } else if (cmd == "tables") {
    // Lists the table problems (layouts this tool cannot read, duplicates).
    CheckTables();
    return GetTables().problems.empty() ? 0 : 1;
  } else {
    throw UsageError{"unknown command '" + cmd + "'"};
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "tailasm: %s\n", e.message.c_str());
    std::fprintf(stderr, kUsage, VersionKeyList().c_str());

    return 2;
  } catch (const ToolError& e) {
    std::fprintf(stderr, "%s\n", e.message.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tailasm: %s\n", e.what());
    return 1;
  }
}
