// The sales-description table of legal paper and its look-up window.
#include "src/tax/sales_description.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

// Defines a table that maps a sales type to a warehouse, product and description, and reads it in
// three ways: a browse to pick a type, and two keyed reads. The reads share one file instance and
// pad the key to 20 characters, the width of the indexed field. The browse returns 1 for a choice,
// the reads -1 for a hit, and all three 0 otherwise.
const dictionary::TableDefinition stsdescl_definition{
    stsdescl_file,
    "st_sales_description",
    "stsdescl.m",
    "STFILESDD",
    "Sales Descriptions",
    'S',
    static_cast<int>(stsdescl_size),
    {{"sales_type", 1, 0, 20}, {"warehouse", 1, 21, 3}, {"product", 1, 24, 21}, {"description", 1, 45, 41}},
    {{"by_sales_type", {"sales_type"}, true}},
    {}};

namespace {
// Stays below the definition it takes: objects in one source file are constructed in order of
// declaration.
const dictionary::Registration registration(stsdescl_definition);
constexpr int sales_description_browse_instance = 1;
}  // namespace

int sales_desc_browse(char* sales_type) {
  const int handle = FileHandle(stsdescl_file, sales_description_browse_instance);
  if (handle < 0) return 0;
  stsdescl_rec chosen{};
  // The headings live in strings until the function returns, so the pointers given to BrFormat
  // stay valid during browse.
  const std::string type_heading = fmsg("sales_type", 0);
  const std::string warehouse_heading = fmsg("warehouse", 0);
  const std::string product_heading = fmsg("product", 0);
  BrTitle(fmsg("lp_sales_desc_browse", 0));
  // The columns point into chosen, which is also browse's record buffer, so they show the row it
  // holds.
  BrFormat(1, type_heading.c_str(), 'S', 20, 0, chosen.sales_type, 0);
  BrFormat(2, warehouse_heading.c_str(), 'S', 2, 0, chosen.warehouse, 0);
  BrFormat(3, product_heading.c_str(), 'S', 20, 0, chosen.product, 0);
  char key[sales_type_width + 1];
  // "A4" becomes "A4" and 18 blanks; null starts from an all-blank key.
  std::snprintf(key, sizeof key, "%-20.20s", sales_type ? sales_type : "");
  browse(3, handle, key, static_cast<int>(sales_type_width), 1, reinterpret_cast<char*>(&chosen),
         static_cast<int>(sizeof chosen));
  if (*Getgotkey() != fkey::accept) return 0;
  // The caller's buffer needs sales_type_width + 1 characters; the text comes back padded with
  // blanks.
  if (sales_type) std::snprintf(sales_type, sales_type_width + 1, "%-20.20s", chosen.sales_type);
  return 1;
}

// sales_type must not be null. On a miss both outputs keep their contents; on a hit they need room
// for 3 and 21 characters.
int lp_description_product(const char* sales_type, char* warehouse, char* product) {
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", sales_type);
  stsdescl_rec row{};
  if (!FileRead(stsdescl_file, sales_description_browse_instance, "D", 1, key, 0, &row, 0)) return 0;
  std::snprintf(warehouse, 3, "%.2s", row.warehouse);
  std::snprintf(product, 21, "%.20s", row.product);
  return -1;
}

int description_text_lookup(const char* code, char* text) {
  if (!code || std::string(code).find_first_not_of(' ') == std::string::npos) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", code);
  stsdescl_rec row{};
  if (!FileRead(stsdescl_file, sales_description_browse_instance, "D", 1, key, 0, &row, 0)) return 0;
  // strnlen stops at 40, so a description that fills its field without a terminator is not read
  // past.
  const std::string description(row.description, strnlen(row.description, 40));
  // A row with a blank description counts as not found, and text stays unchanged.
  if (description.find_first_not_of(' ') == std::string::npos) return 0;
  std::snprintf(text, 41, "%s", description.c_str());
  return -1;
}
