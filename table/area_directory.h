// What a work area asks of the table of areas that holds it. The table of
// areas (work_areas.h) implements it and hands itself to every area it
// creates, so that a work area never needs to know that table.
#pragma once

#include <cstdint>
#include <string_view>

namespace vk {

class AreaDirectory {
 public:
  // Whether an open area is registered under the alias (open step 1).
  virtual bool aliasTaken(std::string_view alias) const = 0;
  // A closing area: every other area forgets its relations to it.
  virtual void forgetRelationsTo(uint16_t area) = 0;

 protected:
  ~AreaDirectory() = default;
};

}  // namespace vk
