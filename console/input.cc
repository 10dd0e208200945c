/*
 * Turns terminal events into integer codes, keeps a bounded type-ahead queue in one function-local
 * InputState, and implements INKEY on top of them. PollWaiting reads at most one event and filters
 * it through the event mask; PollIntoQueue queues any nonzero code. WaitForCode polls in slices of
 * at most 100 ms until a code is queued, the deadline passes, input closes or the run is stopping.
 * ResetInput clears all state and sets the queue's capacity and whether mouse events count.
 */
#include "console/input.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

#include "base/run_state.h"
#include "console/screen.h"
#include "platform/terminal.h"
#include "settings/settings.h"

namespace vk {
namespace {

using platform::InputEvent;
using platform::InputKind;
using platform::MouseAction;

constexpr int kMaskMove = 1;
constexpr int kMaskLeftDown = 2;
constexpr int kMaskLeftUp = 4;
constexpr int kMaskRightDown = 8;
constexpr int kMaskRightUp = 16;
constexpr int kMaskMouse = kMaskMove | kMaskLeftDown | kMaskLeftUp | kMaskRightDown | kMaskRightUp;
constexpr int kMaskKeyboard = 128;


// The longest single wait for the terminal: a break signal that lands just
// before a wait starts is still seen this soon.
constexpr int kWaitSliceMs = 100;

enum class Button { None, Left, Right };

struct InputState {
  std::deque<int> queue;
  // Never below 1, because ResizeKeyQueue raises smaller sizes to 1.
  size_t capacity = 1;
  bool mouse = true;
  int mouseRow = 0;
  int mouseCol = 0;
  Button lastButton = Button::None;
};

InputState& State() {
  static InputState state;
  return state;
}

int Selected(int mask, int bit, int code) { return (mask & bit) != 0 ? code : 0; }

// The code of a mouse event; a release is reported for the button that last went down.
int MouseCode(const InputEvent& event, int mask) {
  InputState& s = State();
  // Row and column are recorded for any mouse event the mask admits, even when the mask then drops
  // that particular action.
  if (!s.mouse || (mask & kMaskMouse) == 0) return 0;
  s.mouseRow = event.row;
  s.mouseCol = event.col;
  switch (event.mouse) {
    case MouseAction::Move: return Selected(mask, kMaskMove, kMouseMove);
    case MouseAction::LeftDown:
      s.lastButton = Button::Left;
      return Selected(mask, kMaskLeftDown, kMouseLeftDown);
    case MouseAction::RightDown:
      s.lastButton = Button::Right;
      return Selected(mask, kMaskRightDown, kMouseRightDown);
    case MouseAction::Release: {
      // A release with no recorded press gives 0, and either way the recorded button is cleared.
      const Button button = std::exchange(s.lastButton, Button::None);
      if (button == Button::Left) return Selected(mask, kMaskLeftUp, kMouseLeftUp);
      if (button == Button::Right) return Selected(mask, kMaskRightUp, kMouseRightUp);
      return 0;
    }
  }
  return 0;
}

int PollWaiting(int mask, int timeoutMs) {
  if (TheRunState().takePendingBreak()) return kBreakKey;
  const InputEvent event = platform::TheTerminal().readEvent(timeoutMs);
  // On resume the screen model is drawn again in full.
  if (event.kind == InputKind::Resumed) TheScreen().redraw();
  int code = 0;
  if (event.kind == InputKind::Key) code = Selected(mask, kMaskKeyboard, event.key);
  if (event.kind == InputKind::Mouse) code = MouseCode(event, mask);
  // A break signal may have ended the wait.
  if (code == 0 && TheRunState().takePendingBreak()) return kBreakKey;
  return code;
}

void PollIntoQueue(int mask, int timeoutMs) {
  if (const int code = PollWaiting(mask, timeoutMs); code != 0) QueueKey(code);
}

int TakeQueued() {
  std::deque<int>& queue = State().queue;
  if (queue.empty()) return 0;
  const int code = queue.front();
  queue.pop_front();
  return code;
}

int WaitForCode(int mask, std::optional<int64_t> waitMs) {
  platform::Terminal& terminal = platform::TheTerminal();
  const int64_t deadline = waitMs ? terminal.clockMs() + *waitMs : 0;
  for (;;) {
    // After a stop from outside no answer is awaited any more.
    if (TheRunState().quitRequested() || TheRunState().stoppedFromOutside()) return 0;
    // With codes already queued, the poll does not block, and the front code is returned at once.
    int slice = State().queue.empty() ? kWaitSliceMs : 0;
    // Example: a 250 ms wait polls in slices of 100, 100 and then 50 ms, ending on the deadline
    // check below.
    if (waitMs) slice = static_cast<int>(std::clamp<int64_t>(deadline - terminal.clockMs(), 0, slice));
    PollIntoQueue(mask, slice);
    if (!State().queue.empty()) return TakeQueued();
    // Without this check, closed input would make the loop spin with zero-length slices.
    if (!terminal.inputOpen()) return 0;
    if (waitMs && terminal.clockMs() >= deadline) return 0;
  }
}

}  // namespace

int PollEvent(int eventMask) { return PollWaiting(eventMask, 0); }

void QueueKey(int code) {
  InputState& s = State();
  // When the queue is full, the new code is dropped and the older ones are kept.
  if (s.queue.size() < s.capacity) s.queue.push_back(code);
}

void ResetInput(int queueSize, bool mouse) {
  State() = InputState{};
  State().mouse = mouse;
  ResizeKeyQueue(queueSize);
}

void ResizeKeyQueue(int size) {
  InputState& s = State();
  // A size of zero or less becomes 1. Shrinking keeps the oldest codes at the front.
  s.capacity = static_cast<size_t>(std::max(size, 1));
  if (s.queue.size() > s.capacity) s.queue.resize(s.capacity);
}

namespace ops {

int INKEY(std::optional<Value> seconds, std::optional<Value> eventMask) {
  const int mask = eventMask && eventMask->isNumber() ? static_cast<int>(eventMask->asInteger())
                                                      : TheSettings().EventMask;
  // With two arguments, a first argument that is not a number means no wait.
  const bool waits = seconds && (!eventMask || seconds->isNumber());
  if (!waits) {
    PollIntoQueue(mask, 0);
    return TakeQueued();
  }
  const double wait = seconds->isNumber() ? seconds->asDouble() : 0.0;
  // Example: 0.25 seconds rounds to 250 ms. Anything under 0.001 falls through to the cases below.
  if (wait >= 0.001) return WaitForCode(mask, static_cast<int64_t>(std::llround(wait * 1000)));
  // When the mask selects no event at all, an endless wait could never end, so the queue is only
  // polled once.
  if ((mask & (kMaskMouse | kMaskKeyboard)) == 0) {
    PollIntoQueue(mask, 0);
    return TakeQueued();
  }
  return WaitForCode(mask, std::nullopt);
}

int MROW() { return State().mouseRow; }
int MCOL() { return State().mouseCol; }

}  // namespace ops
}  // namespace vk
