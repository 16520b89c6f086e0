// Combo boxes: an edit field with a list of items that drops down
// (csDropDown), stays open below the field (csSimple), or drops down
// without an edit field (csDropDownList), also owner-drawn with fixed or
// variable item heights. The items are kept by the control as well as by
// its window, which a change of style makes anew. The user's changes of
// the text or of the selected item raise the change event.
#pragma once
#include <string>

#include "toolkit/controls.h"
#include "toolkit/string_list.h"

namespace tailrun {

enum TComboBoxStyle : uint8_t { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TComboBox : public TWinControl {
 public:
  TComboBox();
  ~TComboBox() override;

  int Count() const { return items_.Count(); }
  const std::string& Item(int index) const { return items_.Get(index); }
  void SetItem(int index, const std::string& text);
  int Add(const std::string& text);
  void Insert(int index, const std::string& text);
  void Delete(int index);
  // Removes the items and the text.
  void Clear();

  int ItemIndex() const;
  void SetItemIndex(int index);
  std::string Text() const;
  void SetText(const std::string& text);
  bool Sorted() const { return sorted_; }
  void SetSorted(bool v);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle s);
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int n);
  void SetBounds(int left, int top, int width, int height) override;
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n);
  int ItemHeight() const;
  void SetItemHeight(int h);
  bool DroppedDown() const;
  void SetDroppedDown(bool v);

  TCanvas& Canvas() { return *canvas_; }
  TNotifyEvent OnChange = nullptr;
  TDrawItemEvent OnDrawItem = nullptr;
  TMeasureItemEvent OnMeasureItem = nullptr;
  virtual void Change();

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void FontChanged() override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  virtual void DrawItem(int index, const TRect& rect, bool selected);
  virtual void MeasureItem(int index, int& height);

 private:
  void SaveState();
  // The window's height: the field's and, for a list that drops down, the
  // list's below it.
  int WindowHeight() const;
  int FieldHeight() const;
  void ApplyItemHeight();
  void CheckIndex(int index) const;
  TStringList items_;
  int itemIndex_ = -1;
  std::string text_;
  bool sorted_ = false;
  TComboBoxStyle style_ = csDropDown;
  int maxLength_ = 0, itemHeight_ = 16, dropDownCount_ = 8;
  TControlCanvas* canvas_;
};

}  // namespace tailrun
