// Rich edits: a multi-line editor for formatted text over the system's
// rich-edit control (riched20). Lines, whole documents to and from streams
// (rich-text format, or plain text while PlainText is on), the clipboard,
// and the attributes of the selection.
#pragma once
#include <string>

#include "toolkit/controls.h"
#include "toolkit/labels.h"
#include "toolkit/streams.h"

namespace tailrun {

enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

class TRichEdit;

// The attributes of the selection (or of what is typed next).
class TTextAttributes {
 public:
  explicit TTextAttributes(TRichEdit& edit) : edit_(edit) {}
  TColor Color() const;
  void SetColor(TColor c);
  std::string Name() const;
  void SetName(const std::string& name);
  int Size() const;
  void SetSize(int points);
  TFontStyles Style() const;
  void SetStyle(TFontStyles style);
  uint8_t Charset() const;
  void SetCharset(uint8_t charset);
  TFontPitch Pitch() const;
  void SetPitch(TFontPitch pitch);

 private:
  TRichEdit& edit_;
};

class TRichEdit : public TWinControl {
 public:
  TRichEdit();
  TTextAttributes SelAttributes{*this};

  std::string Text() const;
  void SetText(const std::string& text);
  int LineCount() const;
  std::string Line(int i) const;
  void SetLine(int i, const std::string& text);  // raises the list-index error outside
  void AddLine(const std::string& text);
  void Clear();

  // Whole documents: rich-text format unless PlainText is on.
  bool PlainText = false;
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream);
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path);

  int SelStart() const;
  void SetSelStart(int v);
  int SelLength() const;
  void SetSelLength(int v);
  std::string SelText() const;
  void SetSelText(const std::string& text);
  void SelectAll();
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  int CaretLine() const;
  int CaretColumn() const;

  bool Modified() const;
  void SetModified(bool v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle s);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  int BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int s);
  bool HideScrollBars() const { return hideScrollBars_; }
  void SetHideScrollBars(bool v);
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool v);
  bool WantTabs = false;
  void SetColor(TColor c) override;
  void SetParent(TWinControl* parent) override;

  TNotifyEvent OnChange = nullptr;

  // The control's window (made, without a parent, on a hidden window of
  // its own when needed, so that text operations work before it is shown).
  HWND Window() const;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  void FontChanged() override;

 private:
  // Makes the window again for a style that only a new window takes.
  void Restyle();
  // Takes the document, its selection, modified flag and scroll position
  // from the window as it goes (made again for a style, for a new parent,
  // or with its parent's); the next window gets them back.
  void KeepDocument();
  void ApplyDefaults();
  void AlignParagraphs();  // every paragraph takes Alignment
  void StreamIn(const std::string& data, bool rtf, bool selection);
  std::string StreamOut(bool rtf) const;
  // Whether the window wraps its lines: WordWrap, except in the fuzzing
  // build, where it never does (Wine's rich edit wraps one long word in a
  // time that grows with the square of its length: 20,000 characters take
  // 2.7 s, 70,000 more than 20 s).
  bool WindowWraps() const;
  bool readOnly_ = false;
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = true;
  TAlignment alignment_ = taLeftJustify;
  int borderStyle_ = 1;
  bool hideScrollBars_ = true;
  bool hideSelection_ = true;
  std::string pending_;  // the document (RTF) while there is no window
  long pendingSelStart_ = 0, pendingSelEnd_ = 0;
  bool pendingModified_ = false;
  POINT pendingScroll_{};
  bool restyling_ = false;  // the window is being made again: no change event
};

}  // namespace tailrun
