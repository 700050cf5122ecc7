// Project expense codes of works-order materials.
#include "src/mrp/costing/material_codes.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/browses/project_browse.h"
#include "src/common/exprev_codes.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/mrp/bmwod_table.h"
#include "src/mrp/costing/material_category_table.h"
#include "src/mrp/costing/material_context.h"
#include "src/mrp/costing/operation_codes.h"
#include "src/pricing/nominal/project_posting.h"
#include "src/release/works_order_header.h"
#include "src/stock/cost_elements.h"
#include "src/tables/projects/project_tables.h"

namespace {

// Works out the expense codes of works-order materials and checks them against the project. A
// line's codes come from its item's category and then the element keys, and the refresh stores
// them back on the order's lines. For a posting, the project and codes are first put into the
// caller's record, from the line and header or from the header alone, and the validation then
// reads them there and adds the nominal codes. When only the total is kept, just the first of the
// four codes is worked on. Codes are cut to 21 characters and a terminator throughout.
void material_copy(char* code, const char* source) { std::snprintf(code, bm_mat_code_width, "%.21s", source); }

// Codes lie 22 bytes apart from 290, so code 3 is at 356.
char* material_record_code(char* record, int i) { return record + bm_mat_record_codes + bm_mat_code_width * i; }

// The lines are read on an instance of their own, so that the caller's
// position on the works order's lines stays where it was.
constexpr int material_refresh_instance = 4;

// The last answer of bm_wo_project, shared by all its callers: a call without reload gets the
// project of whichever order was read last.
char project_code_cache[bm_mat_code_width];
prpj_rec project_row_cache;

}  // namespace

void bm_mat_line_codes(int fill, char kind, const char* stock_key, char* material, char* overhead, char* labour,
                       char* outwork) {
  kind = static_cast<char>(std::toupper(static_cast<unsigned char>(kind)));
  char* codes[4] = {material, overhead, labour, outwork};
  if (kind != 'P' && kind != 'S') {
    for (char* code : codes) code[0] = '\0';
    return;
  }
  const bool total = CostElementTotalOnly();
  // With one code kept, the other three are blanked even when nothing is to be filled.
  if (total) overhead[0] = labour[0] = outwork[0] = '\0';
  // The material code alone decides. When it is present, the other codes are left as given, even
  // blank ones.
  if (!fill || !blank(material, bm_mat_code_width)) return;
  const char kind_text[2] = {kind, '\0'};
  const std::string category = ItemExpenseGroup(kind_text, stock_key);
  if (!category.empty()) {
    char key[121];
    std::snprintf(key, sizeof key, "%-*.*s", stprmc_category_chars, stprmc_category_chars, category.c_str());
    stprmc_rec row{};
    // A category row that is found replaces the codes outright, blanks included. The element keys
    // are consulted afterwards, whether or not there was a row.
    if (FileRead(stprmc_file, 1, "D", 1, key, 0, &row, 0))
      for (int i = 0; i < (total ? 1 : 4); ++i) material_copy(codes[i], row.codes[i]);
  }
  CostElementAccounts(material, overhead, labour, outwork);
}

namespace {

// The refresh's reading and rewriting: -1 every line rewritten, 0 at the
// first line that could not be read or rewritten.
int material_refresh_lines(bool follow_header, const char* order, char* key) {
  // Reading on starts from the handle's position: the exact read of the
  // order alone misses and leaves it before the order's first line.
  if (!FileFindKey(bmwod_file, material_refresh_instance, "D", 1, key) && !dbstatus::no_row(*Geterrcode())) return 0;
  // Each pass starts with cleared buffers, so nothing of one line's codes carries over to the
  // next.
  for (;;) {
    bmwod_rec line{};
    char codes[4][bm_mat_code_width] = {};
    FXSelect(bmwod_file, bmwodpr_file);
    // Running off the end of the table is the normal finish for the last order in it; any other
    // status is a failure.
    if (!FileReadx(bmwod_file, material_refresh_instance, -1, "N", 1, key, 0, &line, codes, 0, 0, sizeof codes))
      return *Geterrcode() == dbstatus::end_of_file ? -1 : 0;
    // The lines come in key order, so the first one of another order ends the work. An order
    // without lines also counts as success.
    if (std::memcmp(line.order_number, order, sizeof line.order_number) != 0) return -1;
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(line.line_type)));
    if (kind != 'P' && kind != 'S') continue;
    if (follow_header) {
      for (char* code : codes) code[0] = '\0';
    } else {
      char stock_key[23];
      std::snprintf(stock_key, sizeof stock_key, "%.2s%.20s", line.warehouse, line.product);
      // The codes passed in are those stored on the line, so a line that already has a material
      // code keeps it.
      bm_mat_line_codes(1, kind, stock_key, codes[0], codes[1], codes[2], codes[3]);
    }
    // The extension is selected again for the rewrite, as the code look-up in between may read
    // other tables.
    FXSelect(bmwod_file, bmwodpr_file);
    if (!FileRewritex(bmwod_file, material_refresh_instance, -1, &line, codes, nullptr, 0, sizeof codes)) return 0;
  }
}

}  // namespace

int bm_mat_codes_refresh(const char* header_flag, const char* works_order) {
  const bool follow_header = std::toupper(static_cast<unsigned char>(header_flag[0])) == 'A';
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", works_order);
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  // The works order's lines are refreshed together or not at all.
  TransactionScope lines;
  // The commit is tried only when every line went through, and a failed commit is reported like a
  // failed line.
  if (material_refresh_lines(follow_header, order, key) && lines.commit()) return -1;
  // The status is saved before the transaction is failed and put back afterwards, so the caller
  // sees the original cause.
  const int status = *Geterrcode();
  lines.fail("the works order's lines could not all be refreshed");
  *Geterrcode() = status;
  return 0;
}

void bm_wo_project(int reload, const char* works_order, char* project, prpj_rec* project_row) {
  if (reload) {
    // Cleared before reading, so an order that is missing or has no project gives a blank code and
    // an empty row, not the previous order's.
    project_code_cache[0] = '\0';
    project_row_cache = prpj_rec{};
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s", works_order);
    bmwoh_rec header{};
    bmwoh_xstruct extension{};
    FXSelect(bmwoh_file, bmwohpr_file);
    if (FileReadx(bmwoh_file, 1, -1, "D", 1, key, 0, &header, &extension, 0, 0, sizeof extension) &&
        !blank(extension.project, sizeof extension.project)) {
      material_copy(project_code_cache, extension.project);
      std::snprintf(key, sizeof key, "%-20.20s", project_code_cache);
      // If the project cannot be read, its code is still returned, with an empty row beside it.
      if (!prpj_read(&project_row_cache, 0, 1, 'D', 1, key)) project_row_cache = prpj_rec{};
    }
  }
  material_copy(project, project_code_cache);
  *project_row = project_row_cache;
}

int bm_mat_codes_set(const bmwoh_xstruct* header, char (*line_codes)[bm_mat_code_width], const char* date,
                     char* record) {
  material_copy(record + bm_mat_record_project, header->project);
  const bool total = CostElementTotalOnly();
  const char* header_codes[4] = {header->material_code, header->overhead_code, header->labour_code,
                                 header->outwork_code};
  const bool follow_header = std::toupper(static_cast<unsigned char>(header->header_flag[0])) == 'A';
  // Under flag "A" the header fills only the gaps: a line with a labour code of its own keeps it
  // while its blank material code takes the header's. Without the flag, blanks stay for the
  // element keys.
  for (int i = 0; i < (total ? 1 : 4); ++i) {
    char* code = material_record_code(record, i);
    material_copy(code, line_codes[i]);
    if (follow_header && blank(code, bm_mat_code_width)) material_copy(code, header_codes[i]);
  }
  // Comes after the header's codes so that those are in place before the element keys are
  // consulted.
  CostElementAccounts(material_record_code(record, 0), material_record_code(record, 1),
                      material_record_code(record, 2), material_record_code(record, 3));
  return bm_mat_codes_valid(date, record);
}

// Takes the header's codes whatever its header flag says, since there are no line codes to weigh
// against them.
int bm_mat_codes_from_header(const bmwoh_xstruct* header, const char* date, char* record) {
  material_copy(record + bm_mat_record_project, header->project);
  const char* header_codes[4] = {header->material_code, header->overhead_code, header->labour_code,
                                 header->outwork_code};
  for (int i = 0; i < (CostElementTotalOnly() ? 1 : 4); ++i) material_copy(material_record_code(record, i), header_codes[i]);
  CostElementAccounts(material_record_code(record, 0), material_record_code(record, 1),
                      material_record_code(record, 2), material_record_code(record, 3));
  return bm_mat_codes_valid(date, record);
}

int bm_mat_codes_valid(const char* date, char* record) {
  const std::string period = pr_posting_period();
  for (int i = 0; i < (CostElementTotalOnly() ? 1 : 4); ++i) {
    // Nominal codes lie 18 bytes apart from 378, so the fourth is at 432.
    char* nominal = record + bm_mat_record_nominals + 18 * i;
    // The check gets the nominal field of the code being tested. The first failure ends the loop,
    // so the nominals of later codes are not renewed and the record should be used only after -1.
    if (project_posting_check(record + bm_mat_record_project, material_record_code(record, i), nominal, 0, -1,
                              period.c_str(), date) <= 0)
      return 0;
  }
  return -1;
}

// Sets both filters, but the answer is that of the level filter alone.
int exprev_expense_detail_filter() {
  exprev_type_filter(1, 'E');
  return exprev_level_filter(1, 2);
}
