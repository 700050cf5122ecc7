// Rows of a table built from fixture fields through the table's dictionary
// definition: typed values at their columns or offsets, key texts
// blank-padded as the key formats build them, every other byte zero.
#pragma once

#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "tools/fixture.h"

namespace fixture {

// How a column of a dictionary type code is stored in the row.
enum class Storage { text, int16, int32, real };
Storage storage_of(int type);

// The registered definition of a table named by dictionary name, file name
// or file number; null when none is registered.
const dictionary::TableDefinition* find_definition(const std::string& name);

// The record bytes of a row (the definition's record length); a field that
// does not fit its table throws Error with the field's line.
std::string build_row(const dictionary::TableDefinition& definition, const Row& row);

}  // namespace fixture
