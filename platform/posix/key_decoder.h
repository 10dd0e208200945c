// Turns the bytes a terminal sends into the tool's input events: escape
// sequences of keys (xterm and VT220 forms, with the xterm modifier
// parameter), SGR and X10 mouse reports, control bytes and UTF-8 characters.
// Pure functions: the caller keeps the bytes and the escape-delay clock.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/key_codes.h"
#include "platform/terminal.h"

namespace vk::platform {

struct DecodedInput {
  enum class Status { Event, Ignored, NeedMore };
  Status status = Status::NeedMore;
  InputEvent event;      // Event only
  size_t consumed = 0;   // Event and Ignored
};

// Decodes the first event at the front of `bytes` (which is not empty).
// `complete` tells that no further byte came within the escape delay, so a
// sequence cut short is what it is: a lone ESC is the Esc key.
DecodedInput DecodeInput(std::string_view bytes, bool complete);

// Finds the first cursor position report (ESC [ row ; col R) in `buffer`,
// removes it and returns the 0-based position; other bytes stay for input.
std::optional<CursorPosition> TakeCursorReport(std::string& buffer);

}  // namespace vk::platform
