#include "table/drivers.h"

#include <memory>
#include <vector>

namespace vk {

namespace {

struct DriverRegistry {
  std::vector<std::unique_ptr<TableDriver>> drivers;  // in registration order; addresses stay put
  std::string defaultName;
};

DriverRegistry& Registry() {
  static DriverRegistry registry;
  return registry;
}

}  // namespace

bool TableDriver::has(DriverLayer wanted) const {
  for (const TableDriver* d = this; d != nullptr; d = d->below) {
    if (d->layer == wanted) return true;
  }
  return false;
}

const TableDriver* FindDriver(std::string_view name) {
  for (const auto& driver : Registry().drivers) {
    if (driver->name == name) return driver.get();
  }
  return nullptr;
}

bool RegisterDriver(std::string_view name, DriverLayer layer, std::string_view below) {
  if (name.empty() || FindDriver(name) != nullptr) return false;
  const TableDriver* under = nullptr;
  if (!below.empty()) {
    under = FindDriver(below);
    if (under == nullptr) return false;
  }
  Registry().drivers.push_back(
      std::make_unique<TableDriver>(TableDriver{std::string(name), layer, under}));
  return true;
}

bool RegisterDefaultDrivers() {
  // The memo layer builds on the base layer and the index layer on the memo
  // layer, so each must be registered before the one above it.
  if (!RegisterDriver("DBF", DriverLayer::Base, "")) return false;
  if (!RegisterDriver("DBFDBT", DriverLayer::Memo, "DBF")) return false;
  if (!RegisterDriver("DBFNTX", DriverLayer::Index, "DBFDBT")) return false;
  SetDefaultDriverName("DBFNTX");
  return true;
}

const std::string& DefaultDriverName() { return Registry().defaultName; }

void SetDefaultDriverName(std::string_view name) { Registry().defaultName = std::string(name); }

void ClearDrivers() {
  Registry().drivers.clear();
  Registry().defaultName.clear();
}

}  // namespace vk
