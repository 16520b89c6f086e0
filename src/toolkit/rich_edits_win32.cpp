/*
 * Wraps the system's rich edit window: text, formatting, selection and files are handled by
 * sending it messages, and the document itself lives in the window. When a window is destroyed,
 * WndProc has KeepDocument store the document as RTF with its selection, modified flag and scroll
 * position, and CreateWnd streams it into the next window. Restyle and SetParent rely on that
 * round trip. Settings held in fields reach a new window through CreateParams and ApplyDefaults.
 * While restyling_ is set, change notices raise no OnChange.
 */
#include <richedit.h>

#include <algorithm>
#include <cstring>

#include "platform/automation.h"
#include "runtime/errors.h"
#include "toolkit/forms.h"
#include "toolkit/rich_edits.h"

namespace tailrun {

namespace {
// A hidden window that holds rich edits that have no parent yet.
HWND ParkingWindow() {
  // Made at the first call and shared from then on. Without WS_VISIBLE it stays off the screen.
  static HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                       GetModuleHandleA(nullptr), nullptr);
  return window;
}

// At the first rich edit: the library, and OLE, which the system's rich edit
// uses for dragged and dropped text, embedded objects and its clipboard
// transfers (a runtime that opened OLE at start had it ready for them).
void LoadRichEditLibrary() {
  // The static loads the library once, and the module is never freed here, so the window class it
  // registers stays available to later rich edits.
  static HMODULE module = LoadLibraryA("riched20.dll");
  (void)module;
  platform::AutomationStartup();
}

// What a stream callback knows about its transfer: ReadCookie uses in and pos, WriteCookie uses
// out, and the unused side stays null. It can live on the caller's stack because SendMessageA
// returns only when the streaming has ended.
struct StreamCookie {
  const std::string* in = nullptr;
  size_t pos = 0;
  std::string* out = nullptr;
};

// The control calls this repeatedly until it reports 0 bytes. With 10,000 bytes and a count of
// 4,096 the calls deliver 4,096, 4,096, 1,808 and then 0.
DWORD CALLBACK ReadCookie(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done) {
  auto* c = reinterpret_cast<StreamCookie*>(cookie);
  // The smaller of the buffer and the rest of the string, so the copy never runs past either; at
  // the end of the string it is 0.
  size_t n = std::min(static_cast<size_t>(count), c->in->size() - c->pos);
  std::memcpy(buffer, c->in->data() + c->pos, n);
  c->pos += n;
  *done = static_cast<LONG>(n);
  // Zero means no error; another value would end the streaming early.
  return 0;
}

// The pieces arrive in document order, so appending them rebuilds the whole. The full count is
// reported as taken, since a smaller one would tell the control that the output had stopped.
DWORD CALLBACK WriteCookie(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done) {
  auto* c = reinterpret_cast<StreamCookie*>(cookie);
  c->out->append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(count));
  *done = count;
  return 0;
}

// The control fills the structure for the current selection, or for the insertion point when
// nothing is selected. The size must be set first, because it tells the control which version of
// the structure it has been given.
CHARFORMAT2A SelectionFormat(HWND w) {
  CHARFORMAT2A cf{};
  cf.cbSize = sizeof cf;
  SendMessageA(w, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  return cf;
}

// The control changes just the attributes named in cf.dwMask, so each caller sets the mask for its
// own attribute and the rest of the selection's format survives.
void SetSelectionFormat(HWND w, CHARFORMAT2A& cf) {
  cf.cbSize = sizeof cf;
  SendMessageA(w, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}
}  // namespace

// ---- TTextAttributes -----------------------------------------------------

TColor TTextAttributes::Color() const {
  // The automatic colour is checked first, because crTextColor has no meaning while CFE_AUTOCOLOR
  // is set.
  CHARFORMAT2A cf = SelectionFormat(edit_.Window());
  if (cf.dwEffects & CFE_AUTOCOLOR) return clWindowText;
  return static_cast<TColor>(cf.crTextColor);
}
void TTextAttributes::SetColor(TColor c) {
  CHARFORMAT2A cf{};
  cf.dwMask = CFM_COLOR;
  // The window text colour is stored as the automatic colour, which follows the system's setting
  // and which Color() reads back as clWindowText. Another colour is stored as a fixed RGB value.
  if (c == clWindowText) cf.dwEffects = CFE_AUTOCOLOR;
  else cf.crTextColor = ColorToRGB(c);
  SetSelectionFormat(edit_.Window(), cf);
}
std::string TTextAttributes::Name() const { return SelectionFormat(edit_.Window()).szFaceName; }
void TTextAttributes::SetName(const std::string& name) {
  CHARFORMAT2A cf{};
  cf.dwMask = CFM_FACE;
  // Copies at most 31 characters; the zeroed structure supplies the terminator, so a longer name
  // is cut.
  std::strncpy(cf.szFaceName, name.c_str(), LF_FACESIZE - 1);
  SetSelectionFormat(edit_.Window(), cf);
}
int TTextAttributes::Size() const { return SelectionFormat(edit_.Window()).yHeight / 20; }
void TTextAttributes::SetSize(int points) {
  CHARFORMAT2A cf{};
  cf.dwMask = CFM_SIZE;
  cf.yHeight = points * 20;
  SetSelectionFormat(edit_.Window(), cf);
}
TFontStyles TTextAttributes::Style() const {
  CHARFORMAT2A cf = SelectionFormat(edit_.Window());
  TFontStyles s = 0;
  if (cf.dwEffects & CFE_BOLD) s |= 1u << fsBold;
  if (cf.dwEffects & CFE_ITALIC) s |= 1u << fsItalic;
  if (cf.dwEffects & CFE_UNDERLINE) s |= 1u << fsUnderline;
  if (cf.dwEffects & CFE_STRIKEOUT) s |= 1u << fsStrikeOut;
  return s;
}
// The mask names all four styles, so a style missing from s is switched off rather than left as it
// was. With just fsBold in s, an italic selection becomes bold and upright.
void TTextAttributes::SetStyle(TFontStyles s) {
  CHARFORMAT2A cf{};
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
  if (s & (1u << fsBold)) cf.dwEffects |= CFE_BOLD;
  if (s & (1u << fsItalic)) cf.dwEffects |= CFE_ITALIC;
  if (s & (1u << fsUnderline)) cf.dwEffects |= CFE_UNDERLINE;
  if (s & (1u << fsStrikeOut)) cf.dwEffects |= CFE_STRIKEOUT;
  SetSelectionFormat(edit_.Window(), cf);
}
uint8_t TTextAttributes::Charset() const { return SelectionFormat(edit_.Window()).bCharSet; }
void TTextAttributes::SetCharset(uint8_t charset) {
  CHARFORMAT2A cf{};
  cf.dwMask = CFM_CHARSET;
  cf.bCharSet = charset;
  SetSelectionFormat(edit_.Window(), cf);
}
TFontPitch TTextAttributes::Pitch() const {
  // The low two bits hold the pitch and the higher ones the font family, which is masked off here.
  switch (SelectionFormat(edit_.Window()).bPitchAndFamily & 3) {
    case VARIABLE_PITCH: return fpVariable;
    case FIXED_PITCH: return fpFixed;
    default: return fpDefault;
  }
}
void TTextAttributes::SetPitch(TFontPitch pitch) {
  // The pitch travels with the face name.
  CHARFORMAT2A cf = SelectionFormat(edit_.Window());
  // Replaces the mask that came back with the current format. The face name read with it is sent
  // back unchanged, and size, colour and styles are left alone.
  cf.dwMask = CFM_FACE;
  // Swaps the two pitch bits and keeps the family: 0x22 (swiss, variable) with fpFixed becomes
  // 0x21.
  cf.bPitchAndFamily = static_cast<BYTE>((cf.bPitchAndFamily & ~3) |
                                         (pitch == fpVariable ? VARIABLE_PITCH : pitch == fpFixed ? FIXED_PITCH : DEFAULT_PITCH));
  SetSelectionFormat(edit_.Window(), cf);
}

// ---- TRichEdit -----------------------------------------------------------

TRichEdit::TRichEdit() {
  width_ = 185;
  height_ = 89;
  color_ = clWindow;
  TabStop = true;
  // The class named in CreateParams exists only after the library is loaded, so this comes before
  // a window can be made.
  LoadRichEditLibrary();
}

// DestroyHandle leads to WM_DESTROY, where KeepDocument saves the content, so text set before the
// control had a parent is not lost. A window that sits on a real parent is left to the base class.
void TRichEdit::SetParent(TWinControl* parent) {
  // A window made on the parking window tells that window of its changes:
  // it is made again on the new parent, with its document.
  if (handle_ && parent && GetParent(handle_) == ParkingWindow()) DestroyHandle();
  TWinControl::SetParent(parent);
}

// Handle() is not const, hence the cast. Const readers such as Text() and SelStart() need the
// window as much as the setters do, since the document is held there.
HWND TRichEdit::Window() const { return const_cast<TRichEdit*>(this)->Handle(); }

// The base class fills the parameters first and the rich edit's own choices are laid over them.
// The styles come from the fields, so a setter called before the window exists still takes effect.
void TRichEdit::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.className = "RichEdit20A";
  p.ownClass = false;
  // A child window needs a parent; until there is a real one the parking window serves, and the
  // edit is made invisible.
  if (!p.parent) {
    p.parent = ParkingWindow();
    p.style &= ~WS_VISIBLE;
  }
  p.style |= ES_MULTILINE | ES_WANTRETURN;
  if (readOnly_) p.style |= ES_READONLY;
  if (!hideSelection_) p.style |= ES_NOHIDESEL;
  // With this style the control shows its scroll bars disabled when there is nothing to scroll,
  // instead of hiding them.
  if (!hideScrollBars_) p.style |= ES_DISABLENOSCROLL;
  if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) p.style |= WS_HSCROLL;
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) p.style |= WS_VSCROLL;
  // Unwrapped text without a horizontal bar must still scroll sideways to follow the caret.
  if (!WindowWraps() && scrollBars_ != ssHorizontal && scrollBars_ != ssBoth) p.style |= ES_AUTOHSCROLL;
  if (scrollBars_ == ssNone) p.style |= ES_AUTOVSCROLL;
  if (borderStyle_ == 1) p.exStyle |= WS_EX_CLIENTEDGE;
}

// The wrapping the window really gets, which can differ from wordWrap_: a build with
// TAILRUN_FUZZING never wraps. Window code should ask here and not read the field.
bool TRichEdit::WindowWraps() const {
#ifdef TAILRUN_FUZZING
  return false;
#else
  return wordWrap_;
#endif
}

// Sends the settings that belong to the window and not to its creation styles. A new window starts
// without them, so CreateWnd calls this each time, and FontChanged calls it again for the text
// colour.
void TRichEdit::ApplyDefaults() {
  // A rich edit sends no EN_CHANGE until asked to; without this line OnChange would stay silent.
  SendMessageA(handle_, EM_SETEVENTMASK, 0, ENM_CHANGE);
  // With no target device, a line width of 0 wraps at the window's edge and 1 turns wrapping off.
  SendMessageA(handle_, EM_SETTARGETDEVICE, 0, WindowWraps() ? 0 : 1);
  SendMessageA(handle_, EM_SETBKGNDCOLOR, 0, ColorToRGB(color_));
  // Raises the control's much smaller default limit on the length of the text to 2,147,483,646.
  SendMessageA(handle_, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
  CHARFORMAT2A cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_COLOR;
  cf.crTextColor = ColorToRGB(Font.Color());
  SendMessageA(handle_, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
}

// A document kept from an earlier window comes back as it was, and is no
// change of the text.
void TRichEdit::CreateWnd() {
  ApplyDefaults();
  if (!pending_.empty()) {
    std::string doc;
    // The swap empties pending_ before anything is streamed, so a kept document is restored once.
    doc.swap(pending_);
    // The old value is put back at the end instead of false, because Restyle may already have set
    // the flag and needs it until it is done.
    const bool restyling = restyling_;
    restyling_ = true;
    StreamIn(doc, true, false);
    // The order matters from here: streaming alters the flag and the selection, and setting a
    // selection may scroll, so the flag and selection follow the text and the scroll position
    // comes last.
    SendMessageA(handle_, EM_SETMODIFY, pendingModified_, 0);
    CHARRANGE selection{pendingSelStart_, pendingSelEnd_};
    SendMessageA(handle_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    // In pixels, as the old window was scrolled: a count of lines scrolls
    // by the height of a line of the default format, which need not be the
    // document's.
    SendMessageA(handle_, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&pendingScroll_));
    restyling_ = restyling;
  }
  TWinControl::CreateWnd();
}

void TRichEdit::FontChanged() {
  TWinControl::FontChanged();
  if (handle_) ApplyDefaults();
}

// A style that only a new window takes: the new window gets the document,
// the selection, the modified flag and the scroll position of the old one,
// and no change event, since the text stays the same.
void TRichEdit::Restyle() {
  // Without a window the changed field is enough, as CreateParams reads it when one is made.
  if (!handle_) return;
  restyling_ = true;
  RecreateWnd();
  // Asks for the new window while restyling_ is still set, so that notices sent during its
  // creation raise no OnChange.
  Handle();
  restyling_ = false;
}

// Must run while the old window still answers messages. The document is kept as RTF whatever
// PlainText says, so that its formatting survives the change of window.
void TRichEdit::KeepDocument() {
  pendingModified_ = SendMessageA(handle_, EM_GETMODIFY, 0, 0) != 0;
  CHARRANGE selection{};
  SendMessageA(handle_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  pendingSelStart_ = selection.cpMin, pendingSelEnd_ = selection.cpMax;
  SendMessageA(handle_, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&pendingScroll_));
  pending_ = StreamOut(true);
}

// Replaces the whole document, or with selection set just the selected part. The control pulls the
// bytes through ReadCookie, and data must stay unchanged until the message returns.
void TRichEdit::StreamIn(const std::string& data, bool rtf, bool selection) {
  StreamCookie cookie{&data, 0, nullptr};
  EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&cookie), 0, ReadCookie};
  WPARAM format = rtf ? SF_RTF : SF_TEXT;
  if (selection) format |= SFF_SELECTION;
  SendMessageA(Window(), EM_STREAMIN, format, reinterpret_cast<LPARAM>(&es));
}

std::string TRichEdit::StreamOut(bool rtf) const {
  std::string out;
  StreamCookie cookie{nullptr, 0, &out};
  EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&cookie), 0, WriteCookie};
  SendMessageA(Window(), EM_STREAMOUT, rtf ? SF_RTF : SF_TEXT, reinterpret_cast<LPARAM>(&es));
  return out;
}

// Returns the text in the ANSI code page with CR LF line breaks. The length is asked first to size
// the buffer; an empty document returns at once.
std::string TRichEdit::Text() const {
  HWND w = Window();
  GETTEXTLENGTHEX gl{GTL_USECRLF | GTL_NUMCHARS, CP_ACP};
  LRESULT n = SendMessageA(w, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gl), 0);
  if (n <= 0) return "";
  // Two bytes for each character, as a double-byte code page may need, plus room for the
  // terminator: 10 characters give 22 bytes. The surplus is cut off once the copied length is
  // known.
  std::string s(static_cast<size_t>(n) * 2 + 2, '\0');
  GETTEXTEX gt{static_cast<DWORD>(s.size()), GT_USECRLF, CP_ACP, nullptr, nullptr};
  LRESULT got = SendMessageA(w, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&gt), reinterpret_cast<LPARAM>(s.data()));
  s.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return s;
}

// A plain text is new paragraphs, which the system's control makes left
// aligned: they take the control's alignment. A rich text brings its own.
void TRichEdit::SetText(const std::string& text) {
  SetWindowTextA(Window(), text.c_str());
  // Tests the start of the text for the RTF signature, by which the control itself decides whether
  // to read the text as RTF.
  if (text.rfind("{\\rtf", 0) != 0) AlignParagraphs();
}

// Counts lines as the control lays them out, so a wrapped paragraph counts more than once. The
// control reports at least one line: an empty document gives 1 and so 0 here, and "a" with a line
// break gives 2 and so 1.
int TRichEdit::LineCount() const {
  HWND w = Window();
  int n = static_cast<int>(SendMessageA(w, EM_GETLINECOUNT, 0, 0));
  // The empty line after a final line break is no line of the list.
  LRESULT last = SendMessageA(w, EM_LINEINDEX, n - 1, 0);
  if (n > 0 && SendMessageA(w, EM_LINELENGTH, last, 0) == 0) --n;
  return n;
}

std::string TRichEdit::Line(int i) const {
  if (i < 0 || i >= LineCount()) RaiseListIndex(i);
  HWND w = Window();
  const LRESULT start = SendMessageA(w, EM_LINEINDEX, i, 0);
  // EM_LINELENGTH takes a character position, not a line number, hence the line's start.
  const LRESULT len = SendMessageA(w, EM_LINELENGTH, start, 0);
  // A range of characters, not EM_GETLINE: its buffer size is 16 bits
  // and would cut lines of 65,534 characters and more.
  std::string s(static_cast<size_t>(len) + 1, '\0');
  // Copies the characters from start up to start + len; the buffer has one more byte for the
  // terminator.
  TEXTRANGEA range{{static_cast<LONG>(start), static_cast<LONG>(start + len)}, s.data()};
  const LRESULT got = SendMessageA(w, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  s.resize(static_cast<size_t>(std::clamp<LRESULT>(got, 0, len)));
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

// Replaces the characters of the line but not its break, so the lines after it stay separate.
// Breaks inside text add lines. The selection moves to the replaced place, and FALSE keeps the
// change out of the undo history.
void TRichEdit::SetLine(int i, const std::string& text) {
  if (i < 0 || i >= LineCount()) RaiseListIndex(i);
  HWND w = Window();
  LRESULT start = SendMessageA(w, EM_LINEINDEX, i, 0);
  LRESULT len = SendMessageA(w, EM_LINELENGTH, start, 0);
  SendMessageA(w, EM_SETSEL, start, start + len);
  SendMessageA(w, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

// Every line added ends with a line break, so that an empty line is a line
// of its own; a text that does not end with a break gets one first.
void TRichEdit::AddLine(const std::string& text) {
  HWND w = Window();
  // Counted without GTL_USECRLF, so a paragraph break is one character, as in the positions
  // EM_SETSEL takes. With breaks counted as two, the end would come out too far.
  GETTEXTLENGTHEX gl{GTL_NUMCHARS, CP_ACP};
  LRESULT end = SendMessageA(w, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gl), 0);
  int n = static_cast<int>(SendMessageA(w, EM_GETLINECOUNT, 0, 0));
  LRESULT lastStart = SendMessageA(w, EM_LINEINDEX, n - 1, 0);
  // True for an empty document or an empty last line. After "one" without a break, adding "two"
  // inserts a break, "two" and a break; after "one" with a break, just "two" and a break.
  bool atLineStart = end == 0 || SendMessageA(w, EM_LINELENGTH, lastStart, 0) == 0;
  std::string add = (atLineStart ? "" : "\r\n") + text + "\r\n";
  // An empty selection at the end turns the replacement into an insertion, and moves the caret
  // there.
  SendMessageA(w, EM_SETSEL, end, end);
  SendMessageA(w, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(add.c_str()));
}

// Goes through SetText so that the one empty paragraph left takes the control's alignment again.
void TRichEdit::Clear() { SetText(""); }

void TRichEdit::LoadFromStream(TStream& stream) {
  // Loads from the stream's current position to its end, not from its beginning.
  int64_t n = stream.Size() - stream.Position();
  std::string data(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) data.resize(static_cast<size_t>(stream.Read(data.data(), n)));
  Clear();
  // Rich text that is no RTF document is taken as plain text.
  bool rtf = !PlainText && data.rfind("{\\rtf", 0) == 0;
  StreamIn(data, rtf, false);
  if (!rtf) AlignParagraphs();
  // Comes last because the steps above can mark the text as modified; a freshly loaded document
  // counts as unchanged.
  SendMessageA(Window(), EM_SETMODIFY, FALSE, 0);
}

void TRichEdit::SaveToStream(TStream& stream) {
  // PlainText alone decides the format: plain text that was loaded with PlainText off is saved as
  // RTF.
  std::string data = StreamOut(!PlainText);
  stream.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
}

void TRichEdit::LoadFromFile(const std::string& path) {
  TFileStream f(path, 0);
  LoadFromStream(f);
}

void TRichEdit::SaveToFile(const std::string& path) {
  TFileStream f(path, kCreateMode);
  SaveToStream(f);
}

int TRichEdit::SelStart() const {
  CHARRANGE r{};
  SendMessageA(Window(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  return r.cpMin;
}
// Collapses the selection, so the start must be set before the length: start 5 and then length 3
// selects 5 to 8, while the other order loses the length.
void TRichEdit::SetSelStart(int v) {
  CHARRANGE r{v, v};
  SendMessageA(Window(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
}
int TRichEdit::SelLength() const {
  CHARRANGE r{};
  SendMessageA(Window(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  return r.cpMax - r.cpMin;
}
void TRichEdit::SetSelLength(int v) {
  CHARRANGE r{};
  SendMessageA(Window(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  // Keeps the start and moves the end; a negative length counts as 0.
  r.cpMax = r.cpMin + std::max(v, 0);
  SendMessageA(Window(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
}
std::string TRichEdit::SelText() const {
  int n = SelLength();
  // EM_GETSELTEXT is given no buffer size, so the buffer must be big enough beforehand: up to two
  // bytes a character and a terminator, 8 bytes for 3 characters.
  std::string s(static_cast<size_t>(n) * 2 + 2, '\0');
  LRESULT got = SendMessageA(Window(), EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(s.data()));
  s.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return s;
}
void TRichEdit::SetSelText(const std::string& text) {
  // TRUE lets the user undo the replacement, unlike those of SetLine and AddLine.
  SendMessageA(Window(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}
void TRichEdit::SelectAll() { SendMessageA(Window(), EM_SETSEL, 0, -1); }
void TRichEdit::CutToClipboard() { SendMessageA(Window(), WM_CUT, 0, 0); }
void TRichEdit::CopyToClipboard() { SendMessageA(Window(), WM_COPY, 0, 0); }
void TRichEdit::PasteFromClipboard() { SendMessageA(Window(), WM_PASTE, 0, 0); }

int TRichEdit::CaretLine() const {
  return static_cast<int>(SendMessageA(Window(), EM_EXLINEFROMCHAR, 0, SelStart()));
}
// Counts from 0 within the displayed line: a selection start of 12 on a line that begins at 10
// gives 2.
int TRichEdit::CaretColumn() const {
  int start = SelStart();
  LRESULT first = SendMessageA(Window(), EM_LINEINDEX, CaretLine(), 0);
  return start - static_cast<int>(first);
}

bool TRichEdit::Modified() const { return SendMessageA(Window(), EM_GETMODIFY, 0, 0) != 0; }
void TRichEdit::SetModified(bool v) { SendMessageA(Window(), EM_SETMODIFY, v, 0); }

// The field serves later windows through CreateParams, the message the present one.
void TRichEdit::SetReadOnly(bool v) {
  readOnly_ = v;
  SendMessageA(Window(), EM_SETREADONLY, v, 0);
}
void TRichEdit::SetScrollBars(TScrollStyle s) {
  // A value beyond ssBoth is ignored and the old setting stays.
  if (s > ssBoth) return;
  scrollBars_ = s;
  Restyle();
}
void TRichEdit::SetWordWrap(bool v) {
  wordWrap_ = v;
  // Wrapping changes in place, without a new window; ApplyDefaults repeats it for later ones.
  if (handle_) SendMessageA(handle_, EM_SETTARGETDEVICE, 0, WindowWraps() ? 0 : 1);
}
void TRichEdit::SetAlignment(TAlignment a) {
  alignment_ = a;
  AlignParagraphs();
}

// Every paragraph takes the alignment; the selection and the modified flag
// stay as they were.
void TRichEdit::AlignParagraphs() {
  HWND w = Window();
  const bool modified = SendMessageA(w, EM_GETMODIFY, 0, 0) != 0;
  CHARRANGE keep{};
  SendMessageA(w, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&keep));
  // EM_SETPARAFORMAT works on the selected paragraphs, so the whole text is selected for a moment.
  SendMessageA(w, EM_SETSEL, 0, -1);
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_ALIGNMENT;
  pf.wAlignment = alignment_ == taRightJustify ? PFA_RIGHT : alignment_ == taCenter ? PFA_CENTER : PFA_LEFT;
  SendMessageA(w, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  SendMessageA(w, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&keep));
  // Formatting marks the text as modified, so the flag read at the start is put back after it.
  SendMessageA(w, EM_SETMODIFY, modified, 0);
}
void TRichEdit::SetBorderStyle(int s) {
  borderStyle_ = s ? 1 : 0;
  if (!handle_) return;
  LONG ex = GetWindowLongA(handle_, GWL_EXSTYLE);
  ex = borderStyle_ ? (ex | WS_EX_CLIENTEDGE) : (ex & ~WS_EX_CLIENTEDGE);
  SetWindowLongA(handle_, GWL_EXSTYLE, ex);
  // Windows keeps the old frame until SWP_FRAMECHANGED makes it work out the frame again; the
  // other flags leave place, size, order and activation alone.
  SetWindowPos(handle_, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void TRichEdit::SetHideScrollBars(bool v) {
  hideScrollBars_ = v;
  Restyle();
}
void TRichEdit::SetHideSelection(bool v) {
  hideSelection_ = v;
  // The selection is hidden now only if the control lacks the focus; Restyle then gives the new
  // window the matching style.
  if (handle_) SendMessageA(handle_, EM_HIDESELECTION, v && !Focused(), 0);
  Restyle();
}
void TRichEdit::SetColor(TColor c) {
  color_ = c;
  if (handle_) SendMessageA(handle_, EM_SETBKGNDCOLOR, 0, ColorToRGB(c));
}

LRESULT TRichEdit::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kReflectBase + WM_COMMAND:
      if (HIWORD(wp) == EN_CHANGE && OnChange && !restyling_) OnChange(this);
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_RETURN) {
        // Enter makes a new line here; it clicks no default button.
        uint16_t key = VK_RETURN;
        // A key-down handler can stop the line break by reporting the key as handled or by setting
        // it to 0.
        if (DoKeyDown(key, KeyboardShiftState()) || key == 0) return 0;
        return DefaultHandler(msg, wp, lp);
      }
      // Tab moves the focus to the next control, or with Shift to the previous one. With WantTabs,
      // or with Ctrl held, it takes the ordinary path below.
      if (wp == VK_TAB && !WantTabs && !(GetKeyState(VK_CONTROL) < 0)) {
        uint16_t key = VK_TAB;
        if (DoKeyDown(key, KeyboardShiftState())) return 0;
        if (TCustomForm* f = ParentForm(); f && f->HandleAllocated())
          if (HWND next = GetNextDlgTabItem(f->Handle(), handle_, GetKeyState(VK_SHIFT) < 0)) ::SetFocus(next);
        return 0;
      }
      break;
    case WM_CHAR:
      // The Tab key also produces this character message; let through, it would put a tab into the
      // text besides moving the focus.
      if (wp == '\t' && !WantTabs) return 0;
      break;
    case WM_DESTROY:
      // Before the base class handles the message, while the window still holds the document.
      KeepDocument();
      break;
    default:
      break;
  }
  return TWinControl::WndProc(msg, wp, lp);
}

}  // namespace tailrun
