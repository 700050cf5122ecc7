// The dictionary definition of a code hierarchy table, which the product
// and customer hierarchies share.
#include "src/datafile/hierarchy_row.h"

dictionary::TableDefinition hierarchy_table(int file, const char* name, const char* directory_key,
                                            const char* description) {
  const std::string table = name;
  return {file,
          table,
          table + ".m",
          directory_key,
          description,
          'S',
          sizeof(hier_row),
          {{"parent", 1, offsetof(hier_row, parent), hier_code_length},
           {"code", 1, offsetof(hier_row, member), hier_code_length},
           DICTIONARY_FIELD("description", 1, hier_row, description)},
          {{table + "_key", {"parent", "code"}, true}, {table + "_code", {"code"}, false}},
          {}};
}
