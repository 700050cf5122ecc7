// Start-up and shut-down of a charge calculation context.
#include "src/charges/engine_lifecycle.h"

#include "src/charges/engine_memory.h"
#include "src/charges/joins/entity_join.h"
#include "src/charges/rules/rule_cache.h"
#include "src/charges/token_tables.h"

// Start-up builds the maps and caches first and starts tracking last, so a fresh start records
// none of their blocks; shut-down stops tracking before freeing them.
void CGInitialise() {
  CGBuildEJMaps(0);
  CGCacheRules();
  if (cg_cache_setting() == 'Y') CGCacheTokens();
  CGStartMemoryTracking();
}

void CGTerminate() {
  CGStopMemoryTracking();
  CGFreeEJMaps();
  CGFreeRuleLists();
  if (cg_cache_setting()) CGFreeTokenCaches();
}
