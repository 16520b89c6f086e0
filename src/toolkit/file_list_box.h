// TFileListBox: a list box of the file names of one directory that match
// a mask ("*.txt;*.log") and a set of file types. Subdirectories are
// listed as "[name]" when the directory type is in the set. The items are
// read again whenever the directory, the mask or the set changes.
#pragma once
#include <string>
#include <vector>

#include "toolkit/controls.h"

namespace tailrun {

// File-type elements.
enum TFileType : uint8_t { ftReadOnly, ftHidden, ftSystem, ftVolumeID, ftDirectory, ftArchive, ftNormal };
using TFileTypes = uint8_t;

class TFileListBox : public TWinControl {
 public:
  TFileListBox();

  const std::string& Directory() const { return directory_; }
  void SetDirectory(const std::string& dir);
  const std::string& Mask() const { return mask_; }
  void SetMask(const std::string& mask);
  TFileTypes FileType() const { return fileType_; }
  void SetFileType(TFileTypes types);
  // A directory changes the directory; a name with wildcards changes the
  // mask (and the directory, when the name has one); another file name
  // selects that file in its directory.
  void ApplyFilePath(const std::string& path);
  // The full path of the selected file ("" with none selected).
  std::string FileName() const;
  char Drive() const { return directory_.empty() ? 'C' : directory_[0]; }
  void SetDrive(char letter);

  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool v);
  bool ExtendedSelect() const { return extendedSelect_; }
  void SetExtendedSelect(bool v);
  bool ShowGlyphs() const { return showGlyphs_; }
  void SetShowGlyphs(bool v);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int h);

  int Count() const { return static_cast<int>(items_.size()); }
  // An item's text; outside the list the list-index error.
  std::string Item(int index) const;
  void SetItem(int index, const std::string& text);
  int ItemIndex() const;
  void SetItemIndex(int index);
  int TopIndex() const;
  void SetTopIndex(int index);
  bool Selected(int index) const;
  void SetSelected(int index, bool v);

  TNotifyEvent OnChange = nullptr;

  // A click is a change of the selection (by mouse or keyboard), not
  // every release of the button over the list.
  void Click() override;

  // Reads the directory again.
  void Update();

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void CheckIndex(int index) const;
  // Sets a selection style and makes a new window for it, which keeps the
  // selection, the item with the focus and the top item of the one before.
  void Restyle(bool& style, bool v);
  void Fill();
  bool Matches(const std::string& name) const;
  std::string directory_, mask_ = "*.*";
  TFileTypes fileType_ = 1u << ftNormal;
  bool multiSelect_ = false, extendedSelect_ = true, showGlyphs_ = false;
  int itemHeight_ = 16;
  std::vector<std::string> items_;
  std::vector<bool> isDir_;
  int itemIndex_ = -1, topIndex_ = 0;  // kept while there is no window
  bool selChanging_ = false;
  std::vector<bool> selected_;
};

}  // namespace tailrun
