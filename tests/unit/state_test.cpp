// The state InitRuntime gives is a new process's: the programs of
// tests/programs that need nothing of Windows, and one of the test's own,
// run one after another in this process, in one order and then in the
// other, and every run must give the output, the ending and the final pools
// that the program gives in a process of its own (this test binary started
// again, which runs the one program before any test and exits).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "console/console_screen.h"
#include "exec/executor.h"
#include "objects/socket_layer.h"
#include "platform/automation.h"
#include "platform/platform.h"
#include "runtime/image_loader.h"
#include "runtime/startup.h"
#include "runtime/state.h"
#include "tailasm/assembler.h"

extern char** environ;

namespace {

using namespace tailrun;
namespace fs = std::filesystem;

const fs::path kPrograms = fs::path(__FILE__).parent_path().parent_path() / "programs";

// Side files that ask for what an in-process run cannot give the same way in
// both kinds of process: Windows, standard input, arguments, environment,
// a peer process or helper, a second program.
const char* const kUnsupported[] = {".windows", ".stdin", ".args", ".env", ".peer", ".helper", ".then"};

// The variables that make a started copy of this binary run one program.
constexpr const char* kProgramVar = "TAILRUN_STATE_PROGRAM";  // index in the program list
constexpr const char* kFolderVar = "TAILRUN_STATE_FOLDER";    // the scratch folder
constexpr const char* kResultVar = "TAILRUN_STATE_RESULT";    // where the outcome goes

struct Program {
  std::string name;
  std::vector<uint8_t> image;
  std::string tree;  // the .tree file: the scratch folder's contents
};

// What a run gives: standard output and error as they were written (the
// error report included), how it ended, and the final pools and registers.
struct Outcome {
  std::string output;
  std::string ending;
  std::string pools;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The same three free ports for every run of the list, in both kinds of
// process (tests/run_programs puts free ports in place of @@PORTn@@).
std::string PortFromEnvironment(int n) {
  const char* v = std::getenv(("TAILRUN_STATE_PORT" + std::to_string(n)).c_str());
  return v ? v : "";
}

int FreePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

bool EndsTheProcess(const std::string& text) {
  // The end statement leaves the process at once.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    line = line.substr(0, line.find(';'));
    line.erase(0, line.find_first_not_of(" \t"));
    line.erase(line.find_last_not_of(" \t\r") + 1);
    if (line == "end") return true;
  }
  return false;
}

// The test's own program: each read comes before the write that its second
// run would otherwise find there (the variable-argument list beyond its
// count, the last file found, the screen cursor, a page cell, the decimal
// separator).
constexpr const char* kLeftovers = R"(
.sub show
  print (number_to_text(var_num(2))) 0
  end_sub
.endsub
.main
call_variadic 0 show {1}
call_variadic 0 show {1, -1}
print ("[" + found_name() + "]") 0
print (find_first("*", 0)) 0
print (number_to_text(screen_cursor())) 0
screen_cursor (-11)
print (number_to_text(page_peek(1, 0))) 0
poke_page 1 0 65
print (1.5) 0
decimal_separator (",")
)";

// Every program the list can run, in name order, assembled, and the test's own.
std::vector<Program> LoadPrograms() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kPrograms))
    if (entry.path().extension() == ".tasm") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<Program> list;
  for (const fs::path& file : files) {
    fs::path base = file;
    base.replace_extension();
    bool usable = true;
    for (const char* side : kUnsupported) usable = usable && !fs::exists(base.string() + side);
    std::string text = ReadFile(file);
    if (!usable || EndsTheProcess(text)) continue;
    for (int n = 1; n <= 3; ++n) {
      const std::string mark = "@@PORT" + std::to_string(n) + "@@";
      for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), PortFromEnvironment(n));
    }
    Program p;
    p.name = base.filename().string();
    p.image = tailasm::AssembleText(text, file.string(), kPrograms.string());
    if (fs::exists(base.string() + ".tree")) p.tree = ReadFile(base.string() + ".tree");
    list.push_back(std::move(p));
  }
  list.push_back(Program{"leftovers", tailasm::AssembleText(kLeftovers, "leftovers.tasm", ""), "found.txt 3\n"});
  return list;
}

// Empties the scratch folder and makes the program's tree in it: lines
// "PATH SIZE" a file of SIZE bytes, lines "PATH/" a folder.
void PrepareFolder(const fs::path& folder, const std::string& tree) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::istringstream lines(tree);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    if (line.back() == '/') {
      fs::create_directories(folder / line);
      continue;
    }
    const size_t space = line.rfind(' ');
    const fs::path file = folder / line.substr(0, space);
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string(std::stoul(line.substr(space + 1)), 'x');
  }
}

void PutBytes(std::ostringstream& out, const char* what, const uint8_t* p, size_t n) {
  out << what << " (" << n << "):";
  char hex[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(hex, sizeof hex, " %02x", p[i]);
    out << hex;
  }
  out << "\n";
}

void PutTexts(std::ostringstream& out, const char* what, const std::vector<std::string>& list) {
  out << what << " (" << list.size() << "):";
  for (const std::string& s : list) out << " [" << s << "]";
  out << "\n";
}

void PutDescriptor(std::ostringstream& out, const std::string& what, const ArrayDescriptor& d) {
  out << what << ": base " << d.base << " adjust";
  for (int32_t v : d.lowerAdjust) out << " " << v;
  out << " multiplier";
  for (int32_t v : d.multiplier) out << " " << v;
  out << "\n";
}

// The pools, the records and the registers a later statement would see, as
// text that a failure shows line by line.
std::string PoolsText() {
  std::ostringstream out;
  const Storage& st = rt.storage;
  for (int t = 1; t <= 7; ++t) {
    PutBytes(out, ("scalars of type " + std::to_string(t)).c_str(), st.numScalars[t].data(), st.numScalars[t].size());
    PutBytes(out, ("elements of type " + std::to_string(t)).c_str(), st.numArrays[t].data(), st.numArrays[t].size());
  }
  PutTexts(out, "text scalars", st.textScalars);
  PutTexts(out, "text elements", st.textArrays);
  for (const auto* list : {&st.fixedScalars, &st.fixedArrays}) {
    out << "fixed texts (" << list->size() << "):";
    for (const FixedStringRec& f : *list) out << " [" << f.text << "]/" << f.length;
    out << "\n";
  }
  out << "variants (" << st.variants.size() << "):";
  for (const VariantCell& c : st.variants) {
    char x[48];
    std::snprintf(x, sizeof x, "%La", c.x);
    out << " " << int(c.tag) << "/" << c.i << "/" << x << "/[" << c.s << "]";
  }
  out << "\n";
  for (int t = 0; t < 9; ++t)
    for (int a = 0; a < kArrayTableSize; ++a)
      if (st.descriptors[t][a].declared)
        PutDescriptor(out, "array " + std::to_string(a) + " of type " + std::to_string(t), st.descriptors[t][a]);
  for (int a = 0; a < kVariantArrayTableSize; ++a)
    if (st.variantDescriptors[a]) PutDescriptor(out, "variant array " + std::to_string(a), *st.variantDescriptors[a]);
  for (size_t i = 0; i < rt.records.list.size(); ++i) {
    // An array field holds the memory address of its first element, which
    // differs from process to process: its array number stands there.
    RecordVar r = rt.records.list[i];
    size_t at = 0;
    for (size_t f = 0; f < r.fieldSizes.size() && f < r.arrayNumbers.size(); at += r.fieldSizes.items[f++])
      if (r.arrayNumbers.items[f] >= 0 && at + 4 <= r.bytes.size()) {
        const int32_t array = r.arrayNumbers.items[f];
        std::memcpy(r.bytes.items.data() + at, &array, 4);
      }
    PutBytes(out, ("record " + std::to_string(i)).c_str(), r.bytes.items.data(), r.bytes.items.size());
  }
  for (int a = 0; a < kRecordArrayTableSize; ++a)
    if (rt.records.arrays[a]) PutDescriptor(out, "record array " + std::to_string(a), *rt.records.arrays[a]);
  const Frames& fr = rt.frames;
  out << "frames: depth " << fr.depth << ", " << fr.numericArgs.size() << " numeric, " << fr.stringArgs.size()
      << " text, " << fr.refArgs.size() << " reference slots\n";
  PutBytes(out, "numeric slots", reinterpret_cast<const uint8_t*>(fr.numericArgs.data()),
           fr.numericArgs.size() * sizeof(double));
  PutTexts(out, "text slots", fr.stringArgs);
  out << "variable arguments: " << fr.paramNumberCount << " numbers, " << fr.paramStringCount << " texts\n";
  out << "loops " << rt.forStack.size() << ", gosubs " << rt.gosubDepth << ", selects " << rt.selectLevel << "\n";
  for (int k = 0; k < 3; ++k) out << "result " << k << ": " << rt.results.num[k] << " [" << rt.results.str[k] << "]\n";
  out << "data pointer " << rt.dataPointer << ", separator " << rt.decimalSeparator << ", seed " << rt.randomSeed
      << ", key mode " << int(rt.keyMode) << ", printer " << rt.printerOpen << "\n";
  return out.str();
}

// The process entry's sequence, with the pools taken before shutdown.
struct RunJob {
  const Program* program;
  Outcome* outcome;
};

void RunOnStack(void* arg) {
  const RunJob& job = *static_cast<RunJob*>(arg);
  Outcome& o = *job.outcome;
  bool running = false;
  try {
    ConsoleStart();
    InitRuntime();
    StartSocketLayer();
    platform::AutomationStartup();
    rt.code.Assign(job.program->image);
    IndexProgramImage();
    if (static_cast<int64_t>(rt.code.pos) < static_cast<int64_t>(rt.code.size) - 4) {
      running = true;
      rt.frames.depth = 0;
      StatementExecutor();
    }
    o.ending = "ended at " + std::to_string(rt.code.pos);
  } catch (const RuntimeError& e) {
    o.ending = ErrorReportText(e, running ? rt.statementStart : rt.code.pos);
  } catch (const std::bad_alloc&) {
    o.ending = "out of memory";
  }
  o.pools = PoolsText();
  ShutdownRuntime();
  platform::AutomationShutdown();
}

// Runs the program in this process, in the scratch folder, with standard
// output and error caught in a file.
Outcome RunHere(const Program& p, const fs::path& folder) {
  PrepareFolder(folder, p.tree);
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  const std::string caught = (folder.parent_path() / "output").string();
  std::fflush(stdout);
  std::fflush(stderr);
  const int file = open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int savedOut = dup(1), savedErr = dup(2);
  dup2(file, 1);
  dup2(file, 2);
  close(file);
  Outcome o;
  RunJob job{&p, &o};
  // The interpreter's stack, as the process entry gives it.
  platform::RunOnLargeStack(RunOnStack, &job, size_t(60) << 20);
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(savedOut);
  close(savedErr);
  fs::current_path(before);
  o.output = ReadFile(caught);
  return o;
}

void WriteOutcome(const Outcome& o, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string* part : {&o.output, &o.ending, &o.pools}) out << part->size() << "\n" << *part;
}

Outcome ReadOutcome(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Outcome o;
  for (std::string* part : {&o.output, &o.ending, &o.pools}) {
    size_t n = 0;
    if (!(in >> n)) return Outcome{};
    in.get();
    part->resize(n);
    in.read(part->data(), static_cast<std::streamsize>(n));
  }
  return o;
}

// In a started copy of this binary: before any test, runs the one program
// named in the environment and exits.
class FreshProcessRun : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* index = std::getenv(kProgramVar);
    if (!index) return;
    const std::vector<Program> programs = LoadPrograms();
    const Outcome o = RunHere(programs.at(std::stoul(index)), std::getenv(kFolderVar));
    WriteOutcome(o, std::getenv(kResultVar));
    std::fflush(nullptr);
    _exit(0);
  }
};
const ::testing::Environment* const kFreshProcessRun = ::testing::AddGlobalTestEnvironment(new FreshProcessRun);

// This binary started again with the same arguments, running program i.
Outcome RunInFreshProcess(size_t i, const fs::path& folder) {
  const std::string result = (folder.parent_path() / "fresh").string();
  std::string cmdline = ReadFile("/proc/self/cmdline");
  std::vector<std::string> args;
  for (size_t start = 0, end; (end = cmdline.find('\0', start)) != std::string::npos; start = end + 1)
    args.push_back(cmdline.substr(start, end - start));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {std::string(kProgramVar) + "=" + std::to_string(i),
                                  std::string(kFolderVar) + "=" + folder.string(),
                                  std::string(kResultVar) + "=" + result};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  fs::remove(result);
  // Its own test output is not wanted; what it says on standard error is
  // shown when it gives no outcome.
  const std::string errors = (folder.parent_path() / "fresh.err").string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  const int spawned = posix_spawn(&pid, "/proc/self/exe", &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return Outcome{"", "could not start the process", ""};
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome o = ReadOutcome(result);
  if (o.ending.empty()) o.ending = "no outcome from the started process: " + ReadFile(errors);
  return o;
}

// The lines of the pools that differ, both ways.
std::string PoolDifference(const std::string& fresh, const std::string& here) {
  std::istringstream a(fresh), b(here);
  std::string out;
  for (;;) {
    std::string x, y;
    const bool more = static_cast<bool>(std::getline(a, x)) | static_cast<bool>(std::getline(b, y));
    if (!more) return out;
    if (x != y) out += "  fresh: " + x.substr(0, 300) + "\n  here:  " + y.substr(0, 300) + "\n";
  }
}

void ExpectSame(const Outcome& fresh, const Outcome& here, const std::string& what) {
  EXPECT_EQ(fresh.output, here.output) << what << ": the output";
  EXPECT_EQ(fresh.ending, here.ending) << what << ": the ending";
  EXPECT_TRUE(fresh.pools == here.pools) << what << ": the final pools differ\n"
                                         << PoolDifference(fresh.pools, here.pools);
}

TEST(State, ProgramsRunAsInAFreshProcess) {
  for (int n = 1; n <= 3; ++n) setenv(("TAILRUN_STATE_PORT" + std::to_string(n)).c_str(), std::to_string(FreePort()).c_str(), 1);
  const std::vector<Program> programs = LoadPrograms();
  ASSERT_GT(programs.size(), 20u) << "the programs of " << kPrograms;
  char pattern[] = "/tmp/tailrun-state-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path scratch = pattern;
  const fs::path folder = scratch / "run";

  std::vector<Outcome> fresh;
  for (size_t i = 0; i < programs.size(); ++i) fresh.push_back(RunInFreshProcess(i, folder));
  // Each program twice in this process: after those before it in name order
  // (the first after none), then after those after it.
  for (size_t i = 0; i < programs.size(); ++i)
    ExpectSame(fresh[i], RunHere(programs[i], folder), programs[i].name + " (in name order)");
  for (size_t i = programs.size(); i-- > 0;)
    ExpectSame(fresh[i], RunHere(programs[i], folder), programs[i].name + " (in reverse order)");
  fs::remove_all(scratch);
}

}  // namespace
