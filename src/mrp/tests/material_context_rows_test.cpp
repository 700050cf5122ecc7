// The works-order material context loaded from the rows the works-order
// programs write: the header and its line with their project extensions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/mrp/bmwod_table.h"
#include "src/mrp/costing/material_context.h"
#include "src/mrp/works_orders/wo_record_init.h"
#include "src/release/works_order_header.h"
#include "tools/run_company.h"

namespace {

// Writes a works-order header and one line, each with its project extension, then loads the
// material context by key and checks which source supplied each code. The values tell the sources
// apart: HMAT is the header's, DLAB the line's, KOUT a system key's. Both rows must be written
// before the first load, and the results are read from the one context that bm_mat_context()
// returns.
const char* const context_rows_fixture = R"(
system BMFILESDD "bm/"
system PR_INSTAL "YES"
system BM_INSTAL "YES"
system BMPRPOST "YES"
system STPRMATEXP "KMAT"
system STPROVREXP "KOVR"
system STPRLABEXP "KLAB"
system STPROUTEXP "KOUT"
table bmwoh.m
table bmwohpr.m
table bmwod.m
table bmwodpr.m
)";

// Only project and material code are filled; the zeroed extension leaves the header's other codes
// blank, so they must come from elsewhere.
void context_header(const char* order, const char* project, const char* material) {
  bmwoh_rec header{};
  bmwoh_init(&header);
  std::snprintf(header.order_number, sizeof header.order_number, "%-10.10s", order);
  bmwoh_xstruct extension{};
  std::snprintf(extension.project, sizeof extension.project, "%s", project);
  std::snprintf(extension.material_code, sizeof extension.material_code, "%s", material);
  FXSelect(bmwoh_file, bmwohpr_file);
  ASSERT_TRUE(FileWritex(bmwoh_file, 2, -1, &header, &extension, 1, 0, sizeof extension)) << *Geterrcode();
}

void context_line(const char* order, const char* line, const char* labour) {
  bmwod_rec row{};
  bmwod_init(&row);
  std::memcpy(row.order_number, order, std::strlen(order));
  std::memcpy(row.line_number, line, 4);
  row.line_type = 'P';
  // The slots run material, overhead, labour, outwork, so labour is index 2, 44 bytes in.
  char codes[4][22] = {};
  std::snprintf(codes[2], sizeof codes[2], "%s", labour);
  FXSelect(bmwod_file, bmwodpr_file);
  ASSERT_TRUE(FileWritex(bmwod_file, 2, -1, &row, codes, 1, 0, sizeof codes)) << *Geterrcode();
}

// The length stops at 22 because a code that fills its field has no terminator.
std::string context_code(const char* field) { return std::string(field, strnlen(field, 22)); }

}  // namespace

// Keys given bare or blank-padded to the rows' key fields find the rows the
// extension layer wrote (keyed by the number, and the number and line, with
// the rest of the key field blank).
TEST(MaterialContextRows, TheWorksOrdersOwnRowsLoadTheContext) {
  const fixture::RunCompany company(context_rows_fixture, "material_context_rows", {"DA0550"});
  context_header("WO1", "PRJ", "HMAT");
  context_line("WO1", "0001", "DLAB");
  FileCloseAll();
  // Bound once: each load below refills this same record.
  const bm_mat_context_rec& context = *bm_mat_context();
  struct Keys {
    const char* header;
    const char* line;
  };
  for (const Keys& keys : {Keys{"WO1", "WO1       0001"}, Keys{"WO1         ", "WO1       0001  "}}) {
    bm_mat_context_load(keys.header, keys.line);
    EXPECT_EQ(context_code(context.project), "PRJ") << keys.line;
    EXPECT_EQ(context_code(context.material_code), "HMAT") << keys.line;
    EXPECT_EQ(context_code(context.labour_code), "DLAB") << keys.line;
    // Neither row gives an outwork code, so STPROUTEXP completes it.
    EXPECT_EQ(context_code(context.outwork_code), "KOUT") << keys.line;
  }
  bm_mat_context_load("WO1", "WO1       0002");
  EXPECT_EQ(context_code(context.labour_code), "") << "another line: the header's codes as read";
  // The context outlives the test, so it is zeroed to keep project PRJ from later tests in this
  // process.
  std::memset(bm_mat_context(), 0, sizeof(bm_mat_context_rec));
  FileCloseAll();
}
