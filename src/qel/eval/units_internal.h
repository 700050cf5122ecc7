// The run's unit cache and the tables behind it.
#pragma once

#include "src/qel/eval/units.h"

struct DbTable;

namespace qel {

constexpr int kUnitChains = 32;

// The run's units; its entries, their conversions and the table
// descriptions go with it.
struct unit_cache {
  unit_cache() = default;
  unit_cache(const unit_cache&) = delete;
  unit_cache& operator=(const unit_cache&) = delete;
  ~unit_cache();

  unit_entry* chains[kUnitChains] = {};
  DbTable* descriptions = nullptr;
  DbTable* conversions = nullptr;
};

}  // namespace qel
