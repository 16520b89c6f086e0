// File and directory built-in functions: existence tests, the current
// directory, and the file search with the one search record that all the
// search functions share.
#include <cstdio>
#include <vector>

#include "expr/evaluator.h"
#include "platform/services.h"
#include "runtime/numeric.h"
#include "runtime/reset_registry.h"

namespace tailrun {

#define BUILTIN(code, name, mnemonic, layout) void name(Eval&);
#include "expr/builtin_table.def"

namespace {

constexpr uint32_t kHidden = 2, kSystem = 4, kVolume = 8, kDirectory = 16;
constexpr uint32_t kSpecial = kHidden | kSystem | kVolume | kDirectory;

// The search in progress and the data of the last file found. Empty at
// start; each successful step replaces the file data.
struct SearchRecord {
  intptr_t handle = 0;
  uint32_t excluded = kSpecial;  // special bits that were not requested
  platform::FoundFile file;
};
// Both live until the process ends; the searches they hold open are closed
// when a run shuts down or a new one starts.
SearchRecord& gSearch = *new SearchRecord;
// Searches that a new search left open stay open during the run, as the
// platform leaves them; their handles are kept here.
std::vector<intptr_t>& gLeftOpen = *new std::vector<intptr_t>;

void EndSearches() {
  if (gSearch.handle != 0) platform::FindClose(gSearch.handle);
  for (intptr_t h : gLeftOpen) platform::FindClose(h);
  gLeftOpen.clear();
  gSearch = SearchRecord{};
}
const StateReset kSearchReset(ResetStage::Services, EndSearches);

bool Wanted(const platform::FoundFile& f) { return (f.attributes & gSearch.excluded) == 0; }

// Steps on to the next entry that matches the requested attributes; at the
// end the search is closed.
bool NextMatch(platform::FoundFile& f) {
  while (platform::FindNext(gSearch.handle, f))
    if (Wanted(f)) return true;
  platform::FindClose(gSearch.handle);
  gSearch.handle = 0;
  return false;
}

std::string Decimal(int v) { return std::to_string(v); }

}  // namespace

void FnFileExists(Eval& e) { e.PushNum(platform::FileExists(EvalText()) ? 1 : 0); }
void FnDirExists(Eval& e) { e.PushNum(platform::DirectoryExists(EvalText()) ? 1 : 0); }
void FnCurrentDir(Eval& e) { e.PushStr(platform::CurrentDirectory()); }

// A new search; one in progress is left open, as the platform leaves it.
void FnFindFirst(Eval& e) {
  std::string mask = EvalText();
  uint32_t attributes = static_cast<uint8_t>(Round32(EvalNumber()));
  gSearch.excluded = ~attributes & kSpecial;
  if (gSearch.handle != 0) gLeftOpen.push_back(gSearch.handle);
  platform::FoundFile f;
  gSearch.handle = platform::FindFirst(mask, f);
  bool found = gSearch.handle != 0 && (Wanted(f) || NextMatch(f));
  if (!found) {
    e.PushStr(std::string());
    return;
  }
  gSearch.file = std::move(f);
  e.PushStr(gSearch.file.name);
}

void FnFindNext(Eval& e) {
  platform::FoundFile f;
  if (gSearch.handle == 0 || !NextMatch(f)) {
    e.PushStr(std::string());
    return;
  }
  gSearch.file = std::move(f);
  e.PushStr(gSearch.file.name);
}

void FnFoundName(Eval& e) { e.PushStr(gSearch.file.name); }
void FnFoundSize(Eval& e) { e.PushNum(static_cast<int32_t>(static_cast<uint32_t>(gSearch.file.size))); }
void FnFoundAttr(Eval& e) { e.PushNum(gSearch.file.attributes); }

void FnFoundShortName(Eval& e) {
  const std::string& s = gSearch.file.shortName;
  e.PushStr(s.size() > 14 ? s.substr(0, 14) : s);
}

void FnFoundTime(Eval& e) {
  const platform::FoundFile& f = gSearch.file;
  if (!f.localOk) {
    e.PushStr(std::string());
    return;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", f.local.hour, f.local.minute);
  e.PushStr(text);
}

void FnFoundDate(Eval& e) {
  const platform::FoundFile& f = gSearch.file;
  if (!f.universalOk) {
    e.PushStr(std::string());
    return;
  }
  e.PushStr(Decimal(f.universal.month) + "-" + Decimal(f.universal.day) + "-" + Decimal(f.universal.year));
}

// Date in the high 16 bits, time in the low 16, both local.
void FnFoundStamp(Eval& e) {
  const platform::FoundFile& f = gSearch.file;
  if (!f.localOk || f.local.year < 1980) {
    e.PushNum(0);
    return;
  }
  const platform::FileClock& c = f.local;
  uint32_t date = static_cast<uint32_t>(((c.year - 1980) & 127) << 9 | c.month << 5 | c.day);
  uint32_t time = static_cast<uint32_t>(c.hour << 11 | c.minute << 5 | c.second / 2);
  e.PushNum(static_cast<int32_t>(date << 16 | time));
}

}  // namespace tailrun
