/*
 * Walks the line once with a shared index: the first loop takes the program's name, minding only
 * quotes, and the second takes the other arguments with the backslash rules too. A quote left open
 * runs to the end of the line.
 */
#include "runtime/command_line.h"

namespace tailrun {

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> args;
  const size_t n = line.size();
  size_t i = 0;
  auto blank = [&](size_t k) { return line[k] == ' ' || line[k] == '\t'; };
  // The program's name.
  {
    std::string name;
    bool quoted = false;
    for (; i < n; ++i) {
      char c = line[i];
      if (c == '"') {
        quoted = !quoted;
        continue;
      }
      if (!quoted && blank(i)) break;
      name.push_back(c);
    }
    // Added even when empty, so the result always has a first element.
    args.push_back(std::move(name));
  }
  for (;;) {
    while (i < n && blank(i)) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n) {
      char c = line[i];
      if (c == '\\') {
        size_t k = i;
        while (k < n && line[k] == '\\') ++k;
        size_t count = k - i;
        if (k < n && line[k] == '"') {
          // Three backslashes and a quote give one backslash and a literal quote.
          arg.append(count / 2, '\\');
          if (count % 2 == 1) {
            arg.push_back('"');
            i = k + 1;
          } else {
            i = k;  // the quote is read next
          }
        } else {
          arg.append(count, '\\');
          i = k;
        }
        continue;
      }
      if (c == '"') {
        // The part stays quoted after a doubled quote.
        if (quoted && i + 1 < n && line[i + 1] == '"') {
          arg.push_back('"');
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      if (!quoted && blank(i)) break;
      arg.push_back(c);
      ++i;
    }
    // A bare pair of quotes arrives here as an empty argument.
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace tailrun
