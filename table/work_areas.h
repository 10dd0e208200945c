// The process-wide work-area table: numbers 1 to 65535, each free or holding
// one WorkArea, the current work-area number, the aliases of the open areas
// and the network-error flag; and the table operations of the procedure.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "base/value.h"
#include "table/alias.h"
#include "table/area_changes.h"
#include "table/work_area.h"

namespace vk {

inline constexpr uint16_t kMaxWorkArea = 65535;

// The current work-area number (1 at process start; 0 means none).
uint16_t CurrentAreaNumber();
void SelectArea(uint16_t number);

// The work area at the current number, or nullptr when that number is free.
WorkArea* CurrentArea();

WorkArea* AreaAt(uint16_t number);

// Creates a work area for the driver at the current number; when the current
// number is 0, the lowest free number becomes current first. nullptr when no
// number is free.
WorkArea* CreateWorkArea(const TableDriver& driver);

// The work-area number an alias stands for: a leading number, the letters A-K
// (areas 1-11), M (0), or an open area registered under the name.
std::optional<uint16_t> AreaNumberOfAlias(std::string_view alias);

// Closes the area if needed, frees it and makes its number free; the current
// number does not change. A quit that the handler asks for while the area
// closes comes out of here only once the area is free.
void ReleaseWorkArea(uint16_t number);

// Closes every area (targets of relations last), releases them all and makes
// area 1 current. A quit asked for while an area closes ends that area's
// close; the other areas are still closed, every area is released, and then
// the quit goes on to the caller. Each area, closed as far as it could be,
// is shown to `closed` before it is released.
void CloseAllWorkAreas(const std::function<void(const WorkArea&)>& closed = {});

// Visits the areas that hold a work area in ascending number.
void ForEachWorkArea(const std::function<void(WorkArea&)>& visit);

// The network-error flag, cleared by every DBUSEAREA and set when an open fails.
bool NetworkError();
void SetNetworkError(bool value);

}  // namespace vk

namespace vk::ops {

// Opens a table in a work area. Success shows as a table in the current work
// area; failure as NETERR() true, the error having been raised.
void DBUSEAREA(std::optional<Value> newArea, std::optional<Value> driver,
               std::optional<Value> fileName, std::optional<Value> alias,
               std::optional<Value> shared, std::optional<Value> readOnly,
               std::optional<Value> codePage);
void DBGOTOP();
void DBSKIP(const std::optional<Value>& count = std::nullopt);
// The records DBSKIP's argument asks for: 1 without one or for a value that
// is not a number, a fraction taken toward zero, at most 32 bits.
struct SkipCount {
  explicit SkipCount(const std::optional<Value>& count);
  int32_t records;
};
// The same by a count already taken from the argument: a procedure that
// skips by a constant takes it once.
void DBSKIP(SkipCount count);
// EOF_, BOF, RECNO, RECCOUNT, LASTREC and NETERR only answer from the work
// area's state and never reach the error handler, so they add no procedure
// level; DELETED may read the record and does.
bool EOF_();
bool BOF();
uint32_t RECNO();
uint32_t RECCOUNT();
uint32_t LASTREC();
bool DELETED();
// Returns the network-error flag as it was; with an argument, sets it.
bool NETERR(std::optional<bool> set = {});

}  // namespace vk::ops
