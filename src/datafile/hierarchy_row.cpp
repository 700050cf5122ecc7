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
          sizeof(hierarchy_rec),
          {{"parent", 1, offsetof(hierarchy_rec, parent), 10},
           {"code", 1, offsetof(hierarchy_rec, code), 10},
           {"description", 1, offsetof(hierarchy_rec, description), 21}},
          {{table + "_key", {"parent", "code"}, true}, {table + "_code", {"code"}, false}},
          {}};
}
