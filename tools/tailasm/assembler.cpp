// Files, directives and blocks of the assembler.
#include "assembler.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "aliases.h"
#include "asm_parser.h"
#include "image.h"
#include "text_format.h"

namespace tailasm {
namespace {

// Turns source text into image bytes in one pass over the tokens. AssembleText lexes the text,
// expands aliases and starts Run, which takes one line at a time: directives open and close
// blocks, other lines become data items or statements. Bytes go straight into the parser's out
// buffer, so the lengths of subroutine and data blocks are written as 0 and patched when the block
// closes. Subroutines, resources and data have to come before the main block. Errors collect in a
// list, and bytes are returned only when it is empty. AssembleFragment uses no directives and
// parses a single statement or data item.
class FileAssembler {
 public:
  FileAssembler(Parser& p, std::string baseDir, std::vector<SourceError>& errors,
                std::vector<SourceError>& warnings)
      : p_(p), baseDir_(std::move(baseDir)), errors_(errors), warnings_(warnings) {}

  // Reads every line; a line that fails is recorded and skipped, up to
  // kMaxErrors.
  void Run() {
    while (errors_.size() < kMaxErrors) {
      const Token& t = p_.Peek();
      if (t.kind == Tok::End) break;
      if (t.kind == Tok::Newline) {
        p_.Next();
        continue;
      }
      const size_t from = p_.position();
      try {
        Line(t);
      } catch (const SourceError& e) {
        errors_.push_back(e);
        // A block that could not be opened: its closing line is no error.
        if (t.kind == Tok::Ident && t.text == ".sub") ++failedSubs_;
        if (t.kind == Tok::Ident && t.text == ".data") ++failedData_;
        p_.SkipFailedStatement(from);
      }
    }
    if (errors_.size() >= kMaxErrors) return;
    if (inSub_) errors_.emplace_back(subLine_, ".sub " + subName_ + " has no .endsub");
    if (inData_) errors_.emplace_back(dataLine_, ".data has no .enddata");
    if (!inMain_) EnterMain();
  }

 private:
  void Line(const Token& t) {
    // Directive returns false only for .bytes inside .data, which then falls through to
    // ParseDataItem with its tokens untouched.
    if (t.kind == Tok::Ident && t.text[0] == '.' && Directive(t)) return;
    if (inData_) {
      p_.ParseDataItem();
      return;
    }
    if (!inSub_ && !inMain_) EnterMain();
    p_.ParseStatement(false);
  }

  // A subroutine whose last statement lets it run on runs into whatever
  // block follows it.
  void CheckSubEnd(const Token& endsub) {
    const Parser::LastStatement& last = p_.last;
    if (last.raw || (last.opcode >= 0 && GetTables().EndsBlock(last.opcode, last.subop))) return;
    warnings_.emplace_back(endsub.line, static_cast<int>(endsub.column) + 1,
                           ".sub " + subName_ +
                               " does not end with end_sub, exit_sub or a jump: it would run on past its end");
  }

  void NotInBlock(const Token& t) {
    if (inSub_) p_.FailAt(t, t.text + " inside .sub " + subName_);
    if (inData_) p_.FailAt(t, t.text + " inside .data");
  }
  void BeforeMain(const Token& t) {
    NotInBlock(t);
    if (inMain_) p_.FailAt(t, t.text + " after the main block has begun");
  }

  void EnterMain() {
    inMain_ = true;
    // The 4 is the length of an empty data block, since the length field counts its own four
    // bytes, as in .enddata. With .nodata nothing is written, and after .data the block is already
    // there.
    if (!dataSeen_ && !noData_) {
      p_.Emit8(dataKind_);
      p_.Emit32(4);
    }
  }

  // Returns false when the line is a data item after all.
  bool Directive(const Token& t) {
    const std::string d = t.text;
    if (d == ".bytes") {
      if (inData_) return false;  // a data item
      // Raw bytes go where they stand: in a sub, in the main block, or
      // between the blocks before the main block.
      p_.Next();
      // Does not start the main block: raw bytes at the top of a text come before the data block
      // that EnterMain writes later.
      p_.ParseRawBytes();
      p_.ExpectLineEnd();
      p_.last = Parser::LastStatement{};
      p_.last.raw = true;  // whatever the bytes hold
      return true;
    }
    p_.Next();
    if (d == ".sub") {
      BeforeMain(t);
      const Token& name = p_.Peek();
      if (name.kind != Tok::Ident) p_.Fail("expected a name after .sub, found " + Parser::Describe(name));
      p_.Next();
      p_.Emit8(kSubroutineBlock);
      // The address of a subroutine is the position of its length field, one past the kind byte: a
      // .sub that opens the image gets address 1. SubroutineNames derives the same number when
      // dumping.
      subStart_ = p_.out.size();
      // emplace keeps the first definition. The failure comes before inSub_ is set, so Run counts
      // this .sub in failedSubs_ and its .endsub is forgiven.
      if (!p_.subs.emplace(name.text, static_cast<uint32_t>(subStart_)).second)
        p_.FailAt(name, "subroutine '" + name.text + "' defined twice");
      p_.Emit32(0);
      inSub_ = true;
      subName_ = name.text;
      subLine_ = t.line;
      p_.last = Parser::LastStatement{};
    } else if (d == ".endsub") {
      if (!inSub_ && failedSubs_ > 0) {
        --failedSubs_;
        p_.ExpectLineEnd();
        return true;
      }
      if (!inSub_) p_.FailAt(t, ".endsub without .sub");
      // The length runs from the length field itself: 10 bytes of code give 14, an empty
      // subroutine 4.
      p_.Patch32(subStart_, static_cast<int64_t>(p_.out.size() - subStart_));
      inSub_ = false;
      CheckSubEnd(t);
    } else if (d == ".resource") {
      BeforeMain(t);
      Resource(t);
      return true;  // Resource consumed the line
    } else if (d == ".datakind") {
      BeforeMain(t);
      if (dataSeen_) p_.FailAt(t, ".datakind after .data");
      dataKind_ = static_cast<int>(p_.ParseInt(0, 255, "data block kind"));
    } else if (d == ".data") {
      BeforeMain(t);
      if (dataSeen_) p_.FailAt(t, "a second .data block");
      if (noData_) p_.FailAt(t, ".data after .nodata");
      p_.Emit8(dataKind_);
      dataStart_ = p_.out.size();
      p_.Emit32(0);
      // dataSeen_ stays set after .enddata: it blocks a second .data and keeps EnterMain from
      // adding an empty block.
      dataSeen_ = inData_ = true;
      dataLine_ = t.line;
    } else if (d == ".enddata") {
      if (!inData_ && failedData_ > 0) {
        --failedData_;
        p_.ExpectLineEnd();
        return true;
      }
      if (!inData_) p_.FailAt(t, ".enddata without .data");
      p_.Patch32(dataStart_, static_cast<int64_t>(p_.out.size() - dataStart_));
      inData_ = false;
    } else if (d == ".nodata") {
      BeforeMain(t);
      if (dataSeen_) p_.FailAt(t, ".nodata after .data");
      noData_ = true;
    } else if (d == ".main") {
      NotInBlock(t);
      if (inMain_) p_.FailAt(t, "a second .main");
      EnterMain();
    } else {
      p_.FailAt(t, "unknown directive '" + d + "'");
    }
    p_.ExpectLineEnd();
    return true;
  }

  void Resource(const Token& directive) {
    std::vector<uint8_t> data;
    const Token& t = p_.Peek();
    if (t.kind == Tok::Ident && t.text == "hex") {
      p_.Next();
      // ParseRawBytes writes to out, so the bytes are copied from there and cut off again;
      // otherwise they would stand in front of the block header.
      size_t before = p_.out.size();
      p_.ParseRawBytes();
      data.assign(p_.out.begin() + static_cast<std::ptrdiff_t>(before), p_.out.end());
      p_.out.resize(before);
      p_.ExpectLineEnd();
    } else if (t.kind == Tok::Ident && t.text == "text" && p_.Peek(1).kind == Tok::String) {
      p_.Next();
      const std::string& s = p_.Next().text;
      data.assign(s.begin(), s.end());
      p_.ExpectLineEnd();
    } else {
      std::string path;
      if (t.kind == Tok::String) {
        path = p_.Next().text;
        p_.ExpectLineEnd();
      } else {
        // The rest of the line, as written, is the path.
        const std::vector<std::string>& lines = p_.source().lines;
        size_t ln = static_cast<size_t>(directive.line - 1);
        if (ln < lines.size() && !p_.AtLineEnd()) {
          const std::string& line = lines[ln];
          // Lines count from 1 and columns from 0. For '.resource my pic.png ; icon' the path runs
          // from column 10 up to the ';' at 21, and the trimmed result is 'my pic.png'. A name
          // holding ';' needs quotes.
          size_t from = t.column;
          size_t to = line.find(';', from);
          path = line.substr(from, to == std::string::npos ? std::string::npos : to - from);
          while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
        }
        while (!p_.AtLineEnd()) p_.Next();
        p_.ExpectLineEnd();
      }
      if (path.empty()) p_.FailAt(directive, ".resource needs a file, hex BYTES or text \"...\"");
      std::filesystem::path full = std::filesystem::path(path).is_absolute() || baseDir_.empty()
                                       ? std::filesystem::path(path)
                                       : std::filesystem::path(baseDir_) / path;
#ifdef TAILRUN_FUZZING
      // Fuzzed text names whatever it likes (/dev/zero, ...): read no files.
      p_.FailAt(directive, "resource files are not read in fuzzing builds");
#endif
      std::ifstream in(full, std::ios::binary);
      if (!in) p_.FailAt(directive, "cannot read resource file '" + full.string() + "'");
      data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (data.size() > 0xffffffffu) p_.FailAt(directive, "resource too large");
    p_.Emit8(kResourceBlock);
    // Unlike the lengths of .sub and .data, this one does not count its own four bytes: a 10-byte
    // file gives 10.
    p_.Emit32(static_cast<int64_t>(data.size()));
    p_.out.insert(p_.out.end(), data.begin(), data.end());
  }

  Parser& p_;
  std::string baseDir_;
  std::vector<SourceError>& errors_;
  std::vector<SourceError>& warnings_;
  // At most one of inSub_ and inData_ is set while lines are read, as both directives go through
  // NotInBlock. inMain_, dataSeen_ and noData_ are never cleared.
  bool inSub_ = false, inData_ = false, inMain_ = false, dataSeen_ = false, noData_ = false;
  int dataKind_ = kDataBlock;
  size_t subStart_ = 0, dataStart_ = 0;
  std::string subName_;
  int subLine_ = 0, dataLine_ = 0;
  // Opening lines that failed; each one excuses one closing line met outside its block.
  int failedSubs_ = 0, failedData_ = 0;
};

std::string Located(const std::string& fileName, const SourceError& e, const char* kind = "") {
  std::string at = fileName + ":" + std::to_string(e.line);
  if (e.column > 0) at += ":" + std::to_string(e.column);
  return at + ": " + kind + e.what();
}

}  // namespace

AsmError::AsmError(std::vector<std::string> list)
    : std::runtime_error([&] {
        // The base class is initialised before messages, so the list is still whole here and is
        // moved only afterwards.
        std::string all;
        for (const std::string& m : list) all += (all.empty() ? "" : "\n") + m;
        return all;
      }()),
      messages(std::move(list)) {}

std::vector<uint8_t> AssembleText(const std::string& source, const std::string& fileName, const std::string& baseDir,
                                  std::vector<std::string>* warnings) {
  LexedSource lexed = Lex(source);
  ExpandAliases(lexed);
  std::vector<SourceError> errors = lexed.errors, found, notes;
  const int unclosed = lexed.unclosedLine;
  Parser p(std::move(lexed));
  FileAssembler fa(p, baseDir, found, notes);
  fa.Run();
  // One error a line: the first found (the text's own faults come first).
  for (const SourceError& e : found) {
    bool seen = false;
    for (const SourceError& x : errors) seen = seen || x.line == e.line;
    if (unclosed > 0 && e.line >= unclosed) seen = true;  // inside the statement that never ends
    if (!seen) errors.push_back(e);
  }
  // Runs even after failed lines, so that its errors are reported together with the rest; at the
  // limit it would only add to a full list.
  if (errors.size() < kMaxErrors) p.Resolve(&errors);
  if (!errors.empty()) {
    std::stable_sort(errors.begin(), errors.end(),
                     [](const SourceError& a, const SourceError& b) { return a.line < b.line; });
    std::vector<std::string> lines;
    // The lexer's errors and those of Run are counted apart until they are joined above, so the
    // list can be longer than kMaxErrors.
    for (size_t i = 0; i < errors.size() && i < kMaxErrors; ++i) lines.push_back(Located(fileName, errors[i]));
    if (errors.size() >= kMaxErrors)
      lines.push_back(fileName + ": stopped after " + std::to_string(kMaxErrors) + " errors");
    throw AsmError(std::move(lines));
  }
  if (warnings)
    for (const SourceError& w : notes) warnings->push_back(Located(fileName, w, "warning: "));
  return std::move(p.out);
}

bool AssembleFragment(const std::string& text, Fragment kind, const std::map<std::string, uint32_t>& subs,
                      std::vector<uint8_t>& out) {
  try {
    LexedSource lexed = Lex(text);
    if (!lexed.errors.empty()) return false;
    Parser p(std::move(lexed));
    p.knownSubs = &subs;
    if (kind == Fragment::Statement) p.ParseStatement(false);
    else p.ParseDataItem();
    if (p.Peek().kind != Tok::End) return false;
    // Inside the try, so a SourceError from here also becomes false. out is assigned only after
    // this has passed.
    p.Resolve();
    out = std::move(p.out);
    return true;
  } catch (const SourceError&) {
    return false;
  }
}

}  // namespace tailasm
