// Loading the works-order project context of material postings.
#include "src/mrp/costing/material_context.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/core/storage/dbi.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/periods/periods.h"
#include "src/stock/cost_elements.h"

namespace {

bm_mat_context_rec material_context{};

// The works-order project detail row: its key and the four codes.
#pragma pack(push, 1)
struct material_detail_row {
  char key[16];
  char codes[4][22];
};
#pragma pack(pop)
static_assert(sizeof(material_detail_row) == 104);

// The extension rows are keyed by their base row's key as the works-order
// tables store it: the works-order number (10 characters) and, for a line,
// its number (4). A key given longer (blank-padded to the row's key field)
// or shorter is cut or padded to that form; the extension row's key field
// holds it blank-padded.
std::string material_context_key(const char* key, bool line) {
  const std::string given = key ? key : "";
  char text[32];
  if (line)
    std::snprintf(text, sizeof text, "%-10.10s%-4.4s", given.substr(0, 10).c_str(),
                  given.size() > 10 ? given.c_str() + 10 : "");
  else
    std::snprintf(text, sizeof text, "%-10.10s", given.c_str());
  return text;
}

// Reads one row of an extension table by its exact key into a buffer wide
// enough for the stored row; 1 found, 0 not found, -1 a storage error.
int material_context_read(int file, const std::string& key, void* row, std::size_t size) {
  char buffer[512] = {};
  char read_key[121] = {};
  std::snprintf(read_key, sizeof read_key, "%s", FXExtensionKeyOf(file, key).c_str());
  if (!FileRead(file, 1, "D", 1, read_key, 0, buffer, 0)) return *Geterrcode() == -2 ? 0 : -1;
  std::memcpy(row, buffer, size);
  return 1;
}

void material_context_fill(char* code, const char* line_code, const char* key) {
  if (!blank(line_code, 22)) {
    std::memcpy(code, line_code, 22);
    code[21] = '\0';
  } else if (blank(code, 22)) {
    std::snprintf(code, 22, "%.21s", SysKeyValue(key, "10"));
  }
}

}  // namespace

bm_mat_context_rec* bm_mat_context() { return &material_context; }

void bm_mat_context_load(const char* works_order_key, const char* detail_key) {
  std::memset(&material_context, 0, sizeof material_context);
  bm_mat_context_rec header{};
  if (material_context_read(bmwohpr_file, material_context_key(works_order_key, false), &header, sizeof header) != 1) return;
  material_context = header;
  material_detail_row detail{};
  if (material_context_read(bmwodpr_file, material_context_key(detail_key, true), &detail, sizeof detail) != 1) return;
  material_context_fill(material_context.material_code, detail.codes[0], "STPRMATEXP");
  if (CostElementTotalOnly()) return;
  material_context_fill(material_context.overhead_code, detail.codes[1], "STPROVREXP");
  material_context_fill(material_context.labour_code, detail.codes[2], "STPRLABEXP");
  material_context_fill(material_context.outwork_code, detail.codes[3], "STPROUTEXP");
}

const char* bm_mat_period() {
  static char period[5];
  const std::string project_period = SysKeyValue("PRPERIOD", "01");
  std::string stock_period = SysKeyValue("STYEAR", "01");  // copied before the next read takes its text
  stock_period += SysKeyValue("STPERIOD", "01");
  std::snprintf(period, sizeof period, "%-4.4s", later_period(project_period.c_str(), stock_period.c_str()));
  return period;
}
