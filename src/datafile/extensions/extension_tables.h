// Dictionary definitions of the extension tables, made from the extension
// definitions and registered when the program loads.
#pragma once

#include <span>
#include <vector>

#include "platform/core/dictionary/dictionary.h"

struct FxDefinition;

// The number of extension tables registered here. Calling it from the
// catalogue keeps the registrations in every program that uses extensions.
int ExtensionTablesRegistered();

// The extension tables whose owning subsystem registers their dictionary
// definition beside its own packed record.
std::span<const int> ExtensionTablesOwnerDefined();

// One dictionary definition per extension table file of these definitions
// (the first declaration of a file that two base tables share), leaving out
// the row-key tables' own entries and the tables their owners define.
std::vector<dictionary::TableDefinition> ExtensionTableDefinitions(std::span<const FxDefinition* const> definitions);
