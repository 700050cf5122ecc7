// The dictionary definition of the project material category row.
#include "src/mrp/costing/material_category_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Describes the stprmc.m row to the dictionary. The category field covers the first 11 of its 12
// bytes, matching the look-up key, and the four 22-byte codes follow one another at 54, 76, 98 and
// 120.
const dictionary::Registration stprmc_definition({
    stprmc_file, "stprmc", "stprmc.m", "STFILESDD", "Project material categories", 'S', sizeof(stprmc_rec),
    {{"category", 1, offsetof(stprmc_rec, category), stprmc_category_chars},
     {"material_code", 1, offsetof(stprmc_rec, codes) + 0 * 22, 22},
     {"overhead_code", 1, offsetof(stprmc_rec, codes) + 1 * 22, 22},
     {"labour_code", 1, offsetof(stprmc_rec, codes) + 2 * 22, 22},
     {"outwork_code", 1, offsetof(stprmc_rec, codes) + 3 * 22, 22}},
    {{"stprmc_key", {"category"}, true}},
    {}});

}  // namespace
