// Single-line edits: TMaskEdit is a system edit that can enforce an edit
// mask (see edit_mask.h), hide its text behind a password character and
// convert the case of what is typed.
#pragma once
#include <string>

#include "toolkit/controls.h"
#include "toolkit/edit_mask.h"

namespace tailrun {

enum TEditCharCase : uint8_t { ecNormal, ecUpperCase, ecLowerCase };

class TMaskEdit : public TWinControl {
 public:
  TMaskEdit();

  // The text: without a mask the edit's text; with one the input characters
  // (and the literals when the mask saves them).
  std::string Text() const;
  void SetText(const std::string& text);
  // The text as shown, with the mask's literals and blanks.
  std::string EditText() const { return TWinControl::Caption(); }
  void SetEditText(const std::string& text);
  const std::string& EditMaskText() const { return maskText_; }
  void SetEditMask(const std::string& mask);
  bool IsMasked() const { return !mask_.Empty(); }

  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n);
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase c);
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char c);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  int BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int s);
  bool Modified() const;
  void SetModified(bool v);

  int SelStart() const;
  void SetSelStart(int v);
  int SelLength() const;
  void SetSelLength(int v);
  std::string SelText() const;
  void SetSelText(const std::string& text);

  TNotifyEvent OnChange = nullptr;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  void FontChanged() override;
  virtual void Change();

 private:
  char Convert(char c) const;
  void SetShown(const std::string& text);
  // The text through the mask, the case and MaxLength, the modified flag
  // left as it is.
  void ShowText(const std::string& text);
  void GetSel(int& start, int& end) const;
  void SetSel(int start, int end);
  // Typing and deleting in a masked edit.
  bool MaskedChar(char c);
  void MaskedDelete(bool backwards);
  void AdjustHeight();

  EditMask mask_;
  std::string maskText_;
  int maxLength_ = 0;
  TEditCharCase charCase_ = ecNormal;
  char passwordChar_ = 0;
  bool readOnly_ = false;
  bool autoSize_ = true;
  int borderStyle_ = 1;
  bool modified_ = false;
  bool programmatic_ = false;
  int selStart_ = 0, selLength_ = 0;  // kept while there is no window
  HBRUSH brush_ = nullptr;
  TColor brushColor_ = 0;
};

}  // namespace tailrun
