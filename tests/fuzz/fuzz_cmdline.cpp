// Fuzz target: command-line splitting. Any line splits; and the arguments
// it gives, quoted again the way a Windows program quotes the arguments of
// a process it starts, split back to the same arguments.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/command_line.h"

namespace {

// Quotes an argument: backslashes before a quote and at the end doubled,
// the quote escaped, the whole in quotes.
std::string Quote(const std::string& arg) {
  std::string q = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') q.append(backslashes * 2 + 1, '\\');
    else q.append(backslashes, '\\');
    backslashes = 0;
    q.push_back(c);
  }
  q.append(backslashes * 2, '\\');
  q.push_back('"');
  return q;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> args = tailrun::SplitCommandLine(line);
  if (args.empty()) {
    std::fprintf(stderr, "command line: no program name\n");
    std::abort();
  }
  std::string again = "\"prog name\"";
  for (size_t i = 1; i < args.size(); ++i) again += (i % 2 ? " " : "\t") + Quote(args[i]);
  const std::vector<std::string> back = tailrun::SplitCommandLine(again);
  if (back.size() != args.size() || back[0] != "prog name") {
    std::fprintf(stderr, "command line: %zu arguments, %zu after quoting them again\n", args.size(), back.size());
    std::abort();
  }
  for (size_t i = 1; i < args.size(); ++i)
    if (back[i] != args[i]) {
      std::fprintf(stderr, "command line: argument %zu [%s] came back as [%s]\n", i, args[i].c_str(), back[i].c_str());
      std::abort();
    }
  return 0;
}
