// The catalogue of extension definitions, indexed by base file number.
#include <algorithm>
#include <array>
#include <vector>

#include "src/datafile/extensions/extdef.h"
#include "src/datafile/extensions/extension_tables.h"
#include "src/datafile/directory/filedef.h"

namespace {

// Gathers the definitions of all subjects into one lookup, built on first use and kept for the
// rest of the run. `FxDefinitionsDeclared` lists them straight from the subject arrays,
// `catalogue` indexes that list by base file number and sorts it, and `FxDefinitionOf` and
// `FxDefinitionsAll` read the result. Only pointers are held, so the subject arrays must live as
// long as the program.
struct Catalogue {
  // The braces set every slot to null, and a slot that stays null is how a table without
  // extensions is recognised.
  std::array<const FxDefinition*, FILEDEF_COUNT> by_file{};
  std::vector<const FxDefinition*> in_order;
};

// The static is built by the first call and shared by all later ones; the language makes that
// first build happen once even if several threads arrive together.
const Catalogue& catalogue() {
  static const Catalogue built = [] {
    ExtensionTablesRegistered();
    Catalogue result;
    result.in_order = FxDefinitionsDeclared();
    // A definition is entered under both of its file numbers when it has two, and -1 marks an
    // unused second one: {8, -1} fills slot 8 only. If two definitions named the same base table,
    // the later one in subject order would take the slot.
    for (const FxDefinition* definition : result.in_order)
      for (int file : definition->files)
        if (file >= 0) result.by_file[file] = definition;
    // Sorting uses the first file number only, and a definition shared by two tables stays in the
    // list once. The order tables 44 and 45 are declared ahead of 8 and 18, for example, and end
    // up behind them here.
    std::sort(result.in_order.begin(), result.in_order.end(),
              [](const FxDefinition* a, const FxDefinition* b) { return a->files[0] < b->files[0]; });
    return result;
  }();
  return built;
}

}  // namespace

// The catalogue is built from this function, so it must not call `catalogue()` itself: that would
// re-enter the static while it is still being initialised. The pointers refer to elements of the
// subject arrays, not to copies, so each subject has to return a span over static storage.
std::vector<const FxDefinition*> FxDefinitionsDeclared() {
  std::vector<const FxDefinition*> all;
  // The order of the calls is the order of the returned list, and callers are promised it, so a
  // new subject belongs both here and among the declarations in the header.
  for (auto group : {FxDefinitionsOrders(), FxDefinitionsCustomerStock(), FxDefinitionsRowKey(),
                     FxDefinitionsSalesStock(), FxDefinitionsPurchasing()})
    for (const FxDefinition& definition : group) all.push_back(&definition);
  return all;
}

// The range test guards the array index and comes before the catalogue is touched, so a number out
// of range answers null without building it. A valid number without extension tables also answers
// null, from its empty slot.
const FxDefinition* FxDefinitionOf(int file) {
  if (file < 0 || file >= FILEDEF_COUNT) return nullptr;
  return catalogue().by_file[file];
}

// The span looks into the vector held by the static catalogue, which is not changed after it is
// built, so callers may keep it.
std::span<const FxDefinition* const> FxDefinitionsAll() { return catalogue().in_order; }
