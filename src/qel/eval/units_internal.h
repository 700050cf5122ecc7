// The run's unit cache and the tables behind it.
#pragma once

#include "src/qel/eval/units.h"

struct DbTable;

namespace qel {

constexpr int kUnitChains = 32;

struct unit_cache {
  unit_entry* chains[kUnitChains] = {};
  DbTable* descriptions = nullptr;
  DbTable* conversions = nullptr;
};

}  // namespace qel
