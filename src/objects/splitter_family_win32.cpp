// Splitters (type 79): windowless toolkit splitters with the OnMoved
// handler slot; Tag = index. The moved event is connected when assigned.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/control_parent.h"
#include "objects/object_model.h"
#include "toolkit/splitter.h"

namespace tailrun {

namespace {

// Creates splitters as toolkit controls and maps the program's selectors to their properties, with
// one event, Moved, reported back through SplitterLookup. For four on/off properties it also keeps
// the byte last written, because the toolkit stores only true or false while the program may read
// back the number it wrote. SplitterWriteSelector saves that byte and passes on whether it is
// nonzero; SplitterReadSelector joins the two again through ByteRead.
class TSplitters : public TSplitter, public ObjectInstance {
 public:
  int32_t OnMovedPosition = 0;
  uint8_t beveled = 0, enabled = 1, visible = 1, showHint = 0;  // the bytes last written
};

TSplitters& SplitterAt(int32_t index) { return InstanceAt<TSplitters>(kObjSplitter, index); }

int32_t SplitterLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* s = dynamic_cast<TSplitters*>(sender);
  // Other senders and other events yield 0 and leave index untouched.
  if (!s || event != EventKind::Moved) return 0;
  index = s->Tag;
  return s->OnMovedPosition;
}

std::unique_ptr<ObjectInstance> CreateSplitter(int32_t index) {
  auto s = std::make_unique<TSplitters>();
  s->Tag = index;
  RegisterHandlerLookup(kObjSplitter, SplitterLookup);
  return s;
}

// The toolkit's state decides between zero and nonzero, and the saved byte only supplies the
// number. On with a saved 5 reads 5, off with a saved 5 reads 0, and on with a saved 0 reads 1.
double ByteRead(bool value, uint8_t written) { return value ? (written ? written : 1) : 0; }

}  // namespace

extern const ObjectFamilyHooks kSplitterHooks{.create = CreateSplitter};

// Positions and sizes take truncated operands, while colour, cursor and minimum size take rounded
// ones; a new selector has to pick the right reader.
void SplitterWriteSelector(const SelectorCall& c) {
  TSplitters& s = SplitterAt(c.index);
  switch (c.selector) {
    case 0: s.SetLeft(ArgTruncated()); break;
    case 1: s.SetHeight(ArgTruncated()); break;
    case 2: s.SetTop(ArgTruncated()); break;
    case 3: s.SetWidth(ArgTruncated()); break;
    case 4: s.SetHeight(ArgTruncated()); break;  // windowless: the client area is the whole bar
    case 5: s.SetWidth(ArgTruncated()); break;
    case 6: {
      // Only the low byte counts, so 259 acts as 3. A cursor other than -14 and -15 is taken as
      // the program's own choice and survives the change of alignment.
      const auto a = static_cast<TAlign>(ArgRounded() & 0xFF);
      // The split cursor follows the direction the bar moves in.
      if (s.Cursor == -14 || s.Cursor == -15) s.Cursor = (a == alTop || a == alBottom) ? -15 : -14;
      s.SetAlign(a);
      break;
    }
    // Beveled is a plain field, so the repaint has to be requested here.
    case 7: s.beveled = ArgRoundedBoolean(); s.Beveled = s.beveled != 0; s.Invalidate(); break;
    case 8: s.SetColor(ArgRounded()); break;
    case 9: s.enabled = ArgRoundedBoolean(); s.SetEnabled(s.enabled != 0); break;
    case 10: s.visible = ArgRoundedBoolean(); s.SetVisible(s.visible != 0); break;
    case 11: s.Cursor = static_cast<int16_t>(ArgRounded()); break;
    case 12: s.MinSize = ArgRounded(); break;
    case 13: s.Hint = ArgText(); break;
    case 14: s.showHint = ArgRoundedBoolean(); s.ShowHint = s.showHint != 0, s.ParentShowHint = false; break;
    // The position is in place before the event is connected, so a move cannot be dispatched
    // without it.
    case 15: s.OnMovedPosition = ReadHandlerPosition(); s.OnMoved = DispatchMoved; break;
    case 16: ReadParentOf(s); break;
    default: break;
  }
}

void SplitterReadSelector(const SelectorCall& c, Eval& e) {
  TSplitters& s = SplitterAt(c.index);
  switch (c.selector) {
    case 0: e.PushNum(s.Left()); break;
    case 1: e.PushNum(s.Height()); break;
    case 2: e.PushNum(s.Top()); break;
    case 3: e.PushNum(s.Width()); break;
    case 4: e.PushNum(s.Height()); break;
    case 5: e.PushNum(s.Width()); break;
    case 6: e.PushNum(s.Align()); break;
    case 7: e.PushNum(ByteRead(s.Beveled, s.beveled)); break;
    case 8: e.PushNum(s.Color()); break;
    case 9: e.PushNum(ByteRead(s.Enabled(), s.enabled)); break;
    case 10: e.PushNum(ByteRead(s.Visible(), s.visible)); break;
    case 11: e.PushNum(s.Cursor); break;
    case 12: e.PushNum(s.MinSize); break;
    case 13: e.PushStr(s.Hint); break;
    // ShowsHints() is asked instead of the ShowHint field; if it is true while the saved byte is
    // still 0, ByteRead gives 1.
    case 14: e.PushNum(ByteRead(s.ShowsHints(), s.showHint)); break;
    default: break;
  }
}

}  // namespace tailrun
