// The canvas operations as selector rows: one handler per operation, for
// every object whose family lists it (list and combo boxes, header
// controls, bitmaps). The object gives its canvas through CanvasOwner.
#pragma once
#include "objects/object_model.h"
#include "toolkit/graphics.h"

namespace tailrun {

// An object whose canvas the canvas rows draw on.
class CanvasOwner {
 public:
  virtual TCanvas& RowCanvas() = 0;

 protected:
  ~CanvasOwner() = default;
};

// The canvas of the object a row names (stops the program for an object
// without one: such a row is never listed for it).
TCanvas& CanvasOfCall(const SelectorCall& c);

}  // namespace tailrun
