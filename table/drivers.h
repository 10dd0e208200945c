// The table drivers: three layers, each a named driver over the one below.
//
//   DBFNTX  index layer: index files and their orders
//   DBFDBT  memo layer:  Memo fields and the .dbt memo file
//   DBF     base layer:  the table file, records and fields
//
// A work area keeps the driver it was opened through; its operations run the
// steps of every layer the driver stacks (work_area.h says which step is whose).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vk {

enum class DriverLayer : uint8_t { Base, Memo, Index };

struct TableDriver {
  std::string name;
  DriverLayer layer = DriverLayer::Base;
  const TableDriver* below = nullptr;  // the layer this one builds on; none for the base

  // Whether this driver or one below it is the given layer.
  bool has(DriverLayer wanted) const;
};

// Engine information every driver answers from the layer that owns it.
inline constexpr std::string_view kTableExtension = ".dbf";
inline constexpr std::string_view kMemoExtension = ".dbt";
inline constexpr uint32_t kMemoBlockSize = 512;

// Registers DBF, DBFDBT over DBF and DBFNTX over DBFDBT, in that order, and
// makes DBFNTX the default. False when a driver of one of these names exists.
[[nodiscard]] bool RegisterDefaultDrivers();

// Registers a driver over the driver named `below` (empty for a base layer).
// False when the name is taken or `below` is not registered.
[[nodiscard]] bool RegisterDriver(std::string_view name, DriverLayer layer,
                                  std::string_view below);

// Exact, case-sensitive lookup; nullptr when no driver has the name.
const TableDriver* FindDriver(std::string_view name);

const std::string& DefaultDriverName();
void SetDefaultDriverName(std::string_view name);

// Forgets every driver (tests start clean with it).
void ClearDrivers();

}  // namespace vk
