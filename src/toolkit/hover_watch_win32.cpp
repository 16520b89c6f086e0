/*
 * Polls the pointer every 100 ms with a thread timer and runs the callback once it has left the
 * control. The timer procedure gets only an id, so running watches are listed to find the one it
 * belongs to. The control must outlive its watch.
 */
#include "toolkit/hover_watch.h"

#include <vector>

namespace tailrun {

namespace {
std::vector<HoverWatch*>& Watches() {
  static std::vector<HoverWatch*> watches;
  return watches;
}
}  // namespace

void HoverWatch::Start(TControl& control, std::function<void()> left) {
  if (timer_) return;
  control_ = &control;
  left_ = std::move(left);
  timer_ = SetTimer(nullptr, 0, 100, &HoverWatch::Tick);
  if (timer_) Watches().push_back(this);
}

void HoverWatch::Stop() {
  if (!timer_) return;
  KillTimer(nullptr, timer_);
  timer_ = 0;
  auto& w = Watches();
  for (size_t i = 0; i < w.size(); ++i)
    if (w[i] == this) {
      w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
}

void CALLBACK HoverWatch::Tick(HWND, UINT, UINT_PTR id, DWORD) {
  for (HoverWatch* h : Watches()) {
    if (h->timer_ != id) continue;
    POINT p;
    GetCursorPos(&p);
    p = h->control_->ScreenToClient(p);
    if (p.x >= 0 && p.y >= 0 && p.x < h->control_->Width() && p.y < h->control_->Height() &&
        h->control_->HitTest(p.x, p.y))
      return;
    // Copied first because the callback may destroy or restart the watch. Stop changes the list
    // being walked, so the loop must not go on.
    std::function<void()> left = h->left_;
    h->Stop();
    if (left) left();
    return;
  }
}

}  // namespace tailrun
