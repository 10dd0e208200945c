// The error record: one per raised failure. A raise site fills it, launches it
// to the current handler (launch.h) and acts on the answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace vk {

enum class ErrorAction : int { Default = 0, Retry = 1 };

// Flag word bits, as raise sites pass them.
inline constexpr unsigned kCanRetry = 1;
inline constexpr unsigned kCanSubstitute = 2;
inline constexpr unsigned kCanDefault = 4;

// The severity of every error the system raises.
inline constexpr uint16_t kSeverityError = 2;

struct Error {
  std::optional<std::vector<Value>> Args;  // nullopt = NIL
  bool CanDefault = false;
  bool CanRetry = false;
  bool CanSubstitute = false;
  Value Cargo;
  std::string Description;
  std::string FileName;
  uint16_t GenCode = 0;
  std::string Operation;
  uint16_t OsCode = 0;
  uint16_t Severity = kSeverityError;
  uint16_t SubCode = 0;
  std::string SubSystem;
  uint16_t Tries = 0;
  std::string ProcName;
  uint16_t ProcLine = 0;
  std::string ModuleName;

  void setFlags(unsigned flagWord) {
    CanRetry = (flagWord & kCanRetry) != 0;
    CanSubstitute = (flagWord & kCanSubstitute) != 0;
    CanDefault = (flagWord & kCanDefault) != 0;
  }
};

// The text of a general error code (0..50); empty for codes without one.
std::string_view GeneralCodeText(unsigned genCode);

}  // namespace vk
