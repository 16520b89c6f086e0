// List boxes: a list of strings from which the user selects one item, or
// several with MultiSelect (ranges with Shift and Ctrl under
// ExtendedSelect). The items and the selection are kept by the control as
// well as by its window, so that they exist before the window and survive
// its re-creation (styles such as MultiSelect, Columns and Style need a new
// window). Owner-drawn styles ask the program for item heights
// (lbOwnerDrawVariable) and have it draw each item on Canvas().
#pragma once
#include <string>
#include <vector>

#include "toolkit/controls.h"
#include "toolkit/string_list.h"

namespace tailrun {

enum TListBoxStyle : uint8_t { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

class TListBox : public TWinControl {
 public:
  TListBox();
  ~TListBox() override;

  int Count() const { return items_.Count(); }
  // Index errors raise "List index out of bounds (%d)".
  const std::string& Item(int index) const { return items_.Get(index); }
  void SetItem(int index, const std::string& text);
  int Add(const std::string& text);  // at its place when sorted
  void Insert(int index, const std::string& text);
  void Delete(int index);
  void Clear();
  // Every item followed by CR LF; writing replaces the items by the lines.
  std::string Text() const { return items_.Text(); }
  void SetText(const std::string& text);
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const { items_.SaveToFile(path); }

  int ItemIndex() const;
  void SetItemIndex(int index);
  bool Selected(int index) const;
  void SetSelected(int index, bool v);
  int TopIndex() const;
  void SetTopIndex(int index);

  bool Sorted() const { return sorted_; }
  void SetSorted(bool v);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool v);
  bool ExtendedSelect() const { return extendedSelect_; }
  void SetExtendedSelect(bool v);
  int Columns() const { return columns_; }
  void SetColumns(int n);
  int TabWidth() const { return tabWidth_; }
  void SetTabWidth(int n);
  int ItemHeight() const;
  void SetItemHeight(int h);
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle s);
  int BorderStyle() const { return borderStyle_; }  // 0 none, 1 single
  void SetBorderStyle(int s);

  void SetBounds(int left, int top, int width, int height) override;

  TCanvas& Canvas() { return *canvas_; }
  TDrawItemEvent OnDrawItem = nullptr;
  TMeasureItemEvent OnMeasureItem = nullptr;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  virtual void DrawItem(int index, const TRect& rect, bool selected);
  virtual void MeasureItem(int index, int& height);

 private:
  void SaveSelection();  // the window's selection into the control's
  void Restyle();        // a new window for a changed style
  void ShareColumns();   // the column width: an equal share of the width
  void CheckIndex(int index) const;
  TStringList items_;
  std::vector<bool> selected_;  // multi-select state while there is no window
  int itemIndex_ = -1;
  int topIndex_ = 0;
  bool sorted_ = false, multiSelect_ = false, extendedSelect_ = true;
  int columns_ = 0, tabWidth_ = 0, itemHeight_ = 16, borderStyle_ = 1;
  TListBoxStyle style_ = lbStandard;
  TControlCanvas* canvas_;
};

}  // namespace tailrun
