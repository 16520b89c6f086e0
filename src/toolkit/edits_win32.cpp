/*
 * Wraps the system EDIT control and adds input masks, case conversion and a height that follows
 * the font. Text written by the program ends in SetShown, which marks the change as programmatic
 * so that the notification coming back does not count as the user's. With a mask, WndProc takes
 * typing, deleting, pasting and cutting away from the system edit and rewrites the shown string
 * position by position; without one, the system edit does that work. The window holds the
 * selection while it exists, and selStart_ and selLength_ hold it otherwise.
 */
#include <algorithm>
#include <cctype>

#include "toolkit/edits.h"

namespace tailrun {

TMaskEdit::TMaskEdit() {
  width_ = 121;
  height_ = 21;
  color_ = clWindow;
  TabStop = true;
  // Replaces the height above by one measured from the font: a tmHeight of 13 with the border
  // gives 13 + 8 = 21.
  AdjustHeight();
}

void TMaskEdit::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.className = "EDIT";
  p.ownClass = false;
  p.style |= ES_AUTOHSCROLL;
  if (readOnly_) p.style |= ES_READONLY;
  if (borderStyle_ == 1) p.exStyle |= WS_EX_CLIENTEDGE;
}

void TMaskEdit::CreateWnd() {
  // Raised during the setup so that a notification sent back by these messages cannot set
  // modified_.
  programmatic_ = true;
  if (passwordChar_) SendMessageA(handle_, EM_SETPASSWORDCHAR, static_cast<uint8_t>(passwordChar_), 0);
  // A masked edit is limited to the length of its mask. Without a mask, a maxLength_ of 0 makes
  // the system edit use its own largest limit.
  SendMessageA(handle_, EM_LIMITTEXT, IsMasked() ? mask_.Length() : maxLength_, 0);
  SendMessageA(handle_, EM_SETSEL, selStart_, selStart_ + selLength_);
  programmatic_ = false;
  TWinControl::CreateWnd();
}

void TMaskEdit::FontChanged() {
  TWinControl::FontChanged();
  AdjustHeight();
}

// Measures on the screen's device context, so it works before there is a window. With a tmHeight
// of 16 the height becomes 24 with the border and 18 without.
void TMaskEdit::AdjustHeight() {
  if (!autoSize_) return;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font.Handle());
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // The font goes back out before the release, since a font still selected into a context cannot
  // be deleted properly.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  int h = tm.tmHeight + (borderStyle_ == 1 ? 8 : 2);
  if (h != height_) SetBounds(left_, top_, width_, h);
}

char TMaskEdit::Convert(char c) const {
  // toupper and tolower are defined for unsigned char values only, so a negative char, such as an
  // accented letter, is converted first.
  unsigned char u = static_cast<unsigned char>(c);
  if (charCase_ == ecUpperCase) return static_cast<char>(std::toupper(u));
  if (charCase_ == ecLowerCase) return static_cast<char>(std::tolower(u));
  return c;
}

// The EN_CHANGE arrives inside SetCaption, while programmatic_ is still raised, so WndProc leaves
// modified_ alone. Callers decide about that flag: SetText and SetEditText clear it, MaskedChar
// and MaskedDelete set it.
void TMaskEdit::SetShown(const std::string& text) {
  programmatic_ = true;
  TWinControl::SetCaption(text);
  programmatic_ = false;
  if (!handle_) Change();  // a window reports its own change
  if (handle_) UpdateWindow(handle_);
}

std::string TMaskEdit::Text() const {
  std::string shown = EditText();
  return IsMasked() ? mask_.TextFromEditText(shown) : shown;
}

// A text the program writes is not the user's: the edit is not modified,
// as with the system's edit.
void TMaskEdit::SetText(const std::string& text) {
  modified_ = false;
  ShowText(text);
}

void TMaskEdit::ShowText(const std::string& text) {
  std::string t;
  for (char c : text) t += Convert(c);
  if (IsMasked()) t = mask_.EditTextFromText(t);
  else if (maxLength_ > 0 && t.size() > static_cast<size_t>(maxLength_)) t.resize(maxLength_);
  SetShown(t);
}

// Takes text that already has the mask's literals in it, hence FormatEditText where ShowText uses
// EditTextFromText. charCase_ and maxLength_ are not applied here.
void TMaskEdit::SetEditText(const std::string& text) {
  modified_ = false;
  SetShown(IsMasked() ? mask_.FormatEditText(text) : text);
}

void TMaskEdit::SetEditMask(const std::string& mask) {
  // Must be read before mask_ is replaced, since only the old mask can tell input from literals in
  // the shown text. ShowText then lays that input out in the new mask.
  std::string old = Text();
  maskText_ = mask;
  mask_ = EditMask(mask);
  if (handle_) SendMessageA(handle_, EM_LIMITTEXT, IsMasked() ? mask_.Length() : maxLength_, 0);
  ShowText(old);
}

void TMaskEdit::SetMaxLength(int n) {
  maxLength_ = n < 0 ? 0 : n;
  // With a mask the window keeps the mask's length as its limit; SetEditMask sends maxLength_ when
  // the mask is removed.
  if (handle_ && !IsMasked()) SendMessageA(handle_, EM_LIMITTEXT, maxLength_, 0);
}

void TMaskEdit::SetCharCase(TEditCharCase c) {
  charCase_ = c;
  // Converts the text already present. Going back to ecNormal leaves it, as the earlier case is
  // not kept anywhere.
  if (c != ecNormal && !IsMasked()) ShowText(Text());
}

void TMaskEdit::SetPasswordChar(char c) {
  passwordChar_ = c;
  if (handle_) {
    SendMessageA(handle_, EM_SETPASSWORDCHAR, static_cast<uint8_t>(c), 0);
    InvalidateRect(handle_, nullptr, TRUE);
  }
}

void TMaskEdit::SetReadOnly(bool v) {
  readOnly_ = v;
  if (handle_) SendMessageA(handle_, EM_SETREADONLY, v, 0);
}

void TMaskEdit::SetAutoSize(bool v) {
  autoSize_ = v;
  AdjustHeight();
}

void TMaskEdit::SetBorderStyle(int s) {
  borderStyle_ = s ? 1 : 0;
  if (handle_) {
    LONG ex = GetWindowLongA(handle_, GWL_EXSTYLE);
    ex = borderStyle_ ? (ex | WS_EX_CLIENTEDGE) : (ex & ~WS_EX_CLIENTEDGE);
    SetWindowLongA(handle_, GWL_EXSTYLE, ex);
    // Windows works out the frame again only on SWP_FRAMECHANGED; the other flags keep position,
    // size and order as they are.
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  AdjustHeight();
}

bool TMaskEdit::Modified() const { return modified_; }
void TMaskEdit::SetModified(bool v) { modified_ = v; }

void TMaskEdit::GetSel(int& start, int& end) const {
  if (!handle_) {
    start = selStart_;
    end = selStart_ + selLength_;
    return;
  }
  DWORD s = 0, e = 0;
  // The pointers receive full 32-bit positions, while the message's return value has only 16 bits
  // for each.
  SendMessageA(handle_, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s), end = static_cast<int>(e);
}

// start is clamped first because it is the lower bound for end. In a text of 5 characters, 7 and 9
// both become 5, an empty selection at the end.
void TMaskEdit::SetSel(int start, int end) {
  const int n = static_cast<int>(EditText().size());
  start = std::clamp(start, 0, n);
  end = std::clamp(end, start, n);
  selStart_ = start, selLength_ = end - start;
  if (handle_) SendMessageA(handle_, EM_SETSEL, start, end);
}

int TMaskEdit::SelStart() const {
  int s, e;
  GetSel(s, e);
  return s;
}
// Collapses the selection, so a caller setting both must set the length after the start.
void TMaskEdit::SetSelStart(int v) { SetSel(v, v); }
int TMaskEdit::SelLength() const {
  int s, e;
  GetSel(s, e);
  return e - s;
}
void TMaskEdit::SetSelLength(int v) {
  int s = SelStart();
  SetSel(s, s + std::max(v, 0));
}
std::string TMaskEdit::SelText() const {
  int s, e;
  GetSel(s, e);
  std::string t = EditText();
  if (s >= static_cast<int>(t.size())) return "";
  return t.substr(s, e - s);
}

void TMaskEdit::SetSelText(const std::string& text) {
  int s, e;
  GetSel(s, e);
  std::string t = EditText();
  s = std::min(s, static_cast<int>(t.size()));
  e = std::min(e, static_cast<int>(t.size()));
  if (IsMasked()) {
    // Replaces the selected input positions, then types the text from there.
    std::string shown = t;
    for (int i = s; i < e; ++i)
      if (!mask_.IsLiteral(i)) shown[i] = mask_.Blank();
    size_t pos = mask_.NextInput(s);
    for (char c : text) {
      if (pos >= mask_.Length()) break;
      // A refused character still uses up its position: what stands there stays, and the next
      // character goes to the next input position.
      if (char a = mask_.Accept(pos, Convert(c))) shown[pos] = a;
      pos = mask_.NextInput(pos + 1);
    }
    SetShown(shown);
    SetSel(static_cast<int>(pos), static_cast<int>(pos));
    return;
  }
  std::string converted;
  for (char c : text) converted += Convert(c);
  // As typing does, the replacement stops at MaxLength characters.
  if (maxLength_ > 0) {
    const size_t kept = t.size() - static_cast<size_t>(e - s), limit = static_cast<size_t>(maxLength_);
    // With MaxLength 10, 8 characters and 2 of them selected, 6 are kept and 4 may come in. The
    // comparison avoids an unsigned wrap when the kept text alone exceeds the limit.
    converted.resize(std::min(converted.size(), kept < limit ? limit - kept : 0));
  }
  t.replace(s, e - s, converted);
  SetShown(t);
  SetSel(s + static_cast<int>(converted.size()), s + static_cast<int>(converted.size()));
}

void TMaskEdit::Change() {
  if (OnChange) OnChange(this);
}

bool TMaskEdit::MaskedChar(char c) {
  if (readOnly_) return true;
  int s, e;
  GetSel(s, e);
  std::string shown = EditText();
  // The code below uses mask positions as indexes into shown, so both must have the same length.
  if (shown.size() != mask_.Length()) shown = mask_.FormatEditText(shown);
  size_t pos = mask_.NextInput(static_cast<size_t>(s));
  char accepted = pos < mask_.Length() ? mask_.Accept(pos, Convert(c)) : 0;
  // Tested before anything is blanked, so a refused character leaves text and selection untouched.
  if (!accepted) {
    MessageBeep(0);
    return true;
  }
  // Blanks the selection before storing the new character; pos may lie inside it, and the reverse
  // order would wipe the character out.
  for (int i = s; i < e && i < static_cast<int>(shown.size()); ++i)
    if (!mask_.IsLiteral(i)) shown[i] = mask_.Blank();
  shown[pos] = accepted;
  modified_ = true;
  SetShown(shown);
  size_t next = mask_.NextInput(pos + 1);
  SetSel(static_cast<int>(next), static_cast<int>(next));
  return true;
}

// Blanks positions instead of removing characters, so the text behind does not move up. A
// selection is blanked as a whole; otherwise Backspace blanks the input position before the caret
// and moves there, while Delete blanks the next one and leaves the caret.
void TMaskEdit::MaskedDelete(bool backwards) {
  if (readOnly_) return;
  int s, e;
  GetSel(s, e);
  std::string shown = EditText();
  if (shown.size() != mask_.Length()) shown = mask_.FormatEditText(shown);
  if (s != e) {
    for (int i = s; i < e && i < static_cast<int>(shown.size()); ++i)
      if (!mask_.IsLiteral(i)) shown[i] = mask_.Blank();
  } else if (backwards) {
    size_t p = mask_.PreviousInput(static_cast<size_t>(s));
    if (p == std::string::npos) return;
    shown[p] = mask_.Blank();
    s = static_cast<int>(p);
  } else {
    size_t p = mask_.NextInput(static_cast<size_t>(s));
    if (p >= mask_.Length()) return;
    shown[p] = mask_.Blank();
  }
  modified_ = true;
  SetShown(shown);
  SetSel(s, s);
}

LRESULT TMaskEdit::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kReflectBase + WM_COMMAND:
      if (HIWORD(wp) == EN_CHANGE) {
        if (!programmatic_) modified_ = true;
        Change();
      }
      return 0;
    case kReflectBase + WM_CTLCOLOREDIT:
    // A read-only or disabled edit asks for its colours with this message instead of the one
    // above. The brush returned must outlive the call, as the system paints with it, so it is kept
    // and remade only for a new colour.
    case kReflectBase + WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wp);
      if (!brush_ || brushColor_ != color_) {
        if (brush_) DeleteObject(brush_);
        brush_ = CreateSolidBrush(ColorToRGB(color_));
        brushColor_ = color_;
      }
      SetTextColor(dc, ColorToRGB(Font.Color()));
      SetBkColor(dc, ColorToRGB(color_));
      return reinterpret_cast<LRESULT>(brush_);
    }
    case WM_CHAR: {
      char key = static_cast<char>(wp);
      if (DoKeyPress(key)) return 0;
      if (key == 0) return 0;
      if (IsMasked()) {
        unsigned char u = static_cast<unsigned char>(key);
        // Has to come before the test for control characters, since VK_BACK is 8 and would pass as
        // one.
        if (u == VK_BACK) {
          MaskedDelete(true);
          return 0;
        }
        if (u < 32) return DefaultHandler(msg, static_cast<uint8_t>(key), lp);  // Ctrl+C and friends
        MaskedChar(key);
        return 0;
      }
      key = Convert(key);
      return DefaultHandler(msg, static_cast<uint8_t>(key), lp);
    }
    case WM_KEYDOWN:
      if (IsMasked() && wp == VK_DELETE) {
        uint16_t key = VK_DELETE;
        // Delete produces no WM_CHAR, so it is handled here, and the key event is run by hand
        // because the message does not go on to the base class.
        if (DoKeyDown(key, KeyboardShiftState()) || key == 0) return 0;
        MaskedDelete(false);
        return 0;
      }
      break;
    case WM_PASTE:
      if (IsMasked()) {
        std::string clip;
        if (OpenClipboard(handle_)) {
          if (HANDLE h = GetClipboardData(CF_TEXT))
            if (auto* p = static_cast<const char*>(GlobalLock(h))) {
              // Copied while locked, since the memory belongs to the clipboard. Without text
              // there, clip stays empty and SetSelText only blanks the selected input positions.
              clip = p;
              GlobalUnlock(h);
            }
          CloseClipboard();
        }
        modified_ = true;
        SetSelText(clip);
        return 0;
      }
      break;
    case WM_CUT:
    case WM_CLEAR:
      if (IsMasked()) {
        // Copies first, while the selection still holds its text.
        if (msg == WM_CUT) DefaultHandler(WM_COPY, 0, 0);
        MaskedDelete(false);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      break;
    default:
      break;
  }
  return TWinControl::WndProc(msg, wp, lp);
}

}  // namespace tailrun
