// Work-in-progress postings of works-order stock movements: the works order's
// project context, the lines of a movement by cost element, and the
// movement values left as found.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "src/datafile/settings/syskeys.h"
#include "src/mrp/costing/material_context.h"
#include "src/mrp/wip_posting.h"
#include "src/stock/postings/posting_tables.h"
#include "src/stock/tests/stock_fixture.h"

namespace {

using MaterialRows = std::vector<std::pair<std::string, double>>;

class MaterialPosting {
 public:
  explicit MaterialPosting(const char* test, const stock_fixture::Keys& keys = {}) : company_(test) {
    stock_fixture::Keys all = {{"BMFILESDD", "st"}, {"PRFILESDD", "st"}, {"LOCALDEC", "2"},
                               {"STPRMATEXP", "KMAT"}, {"STPROVREXP", "KOVR"}, {"STPRLABEXP", "KLAB"},
                               {"STPROUTEXP", "KOUT"}, {"PRPERIOD", "2403"}, {"STYEAR", "24"}};
    all.insert(all.end(), keys.begin(), keys.end());
    company_.build(all);
    company_.create({"stnlmov", "stgltr", "bmwohpr", "bmwodpr", "prpj", "prer"});
    stock_fixture::SettingBuffers().load();
    std::snprintf(posting_.account, sizeof posting_.account, "%-16.16s", "1000-00");
    std::snprintf(posting_.reference, sizeof posting_.reference, "%-10.10s", "WO1");
    std::snprintf(posting_.date, sizeof posting_.date, "01/03/24");
    // The element accounts: material, labour, overhead, outwork.
    std::snprintf(ReferenceField(extension_, 144), 18, "5000-00");
    std::snprintf(ReferenceField(extension_, 162), 18, "7000-00");
    std::snprintf(ReferenceField(extension_, 180), 18, "6000-00");
    std::snprintf(ReferenceField(extension_, 198), 18, "8000-00");
  }
  ~MaterialPosting() { std::memset(bm_mat_context(), 0, sizeof(bm_mat_context_rec)); }

  void header(const char* project, const char* material, const char* overhead) {
    bm_mat_context_rec row{};
    std::memcpy(row.works_order, "WO1         ", sizeof row.works_order);  // blank-padded to the key's 12
    std::snprintf(row.project, sizeof row.project, "%s", project);
    std::snprintf(row.material_code, sizeof row.material_code, "%s", material);
    std::snprintf(row.overhead_code, sizeof row.overhead_code, "%s", overhead);
    company_.write(company_.stock_path("bmwohpr.m"), &row, sizeof row);
  }
  void detail(const char* labour) {
    char row[104] = {};
    std::memcpy(row, "WO1       0001  ", 16);  // keyed as the extension layer keys it
    std::snprintf(row + 60, 22, "%s", labour);
    company_.write(company_.stock_path("bmwodpr.m"), row, sizeof row);
  }
  void values(double value, double labour, double overhead, double outwork) {
    stock_settings.move_value = value;
    stock_settings.move_labour = labour;
    stock_settings.move_overhead = overhead;
    stock_settings.move_outwork = outwork;
  }
  MaterialRows post(char movement) {
    WipElementPosting(movement, "4000-00", &extension_, 'O', &posting_, &stock_settings);
    FileCloseAll();
    MaterialRows found;
    for (const stnlmov_rec& row : company_.rows<stnlmov_rec>("stnlmov.m"))
      found.emplace_back(std::string(row.account, strnlen(row.account, 16)), double{row.amount});
    return found;
  }

  stock_fixture::StockCompany company_;
  stnlmov_rec posting_{};
  stnlref_xstruct extension_{};
};

std::string code(const char* field) { return std::string(field, strnlen(field, 22)); }

}  // namespace

// The context copies the header row and takes each code from the detail, else
// the header, else the element's key; a missing header leaves no project and
// a missing detail the header's codes as read.
TEST(MaterialContext, CodesComeFromDetailHeaderAndKeys) {
  MaterialPosting p("material-context");
  p.header("PRJ", "HMAT", "HOVR");
  p.detail("DLAB");
  bm_mat_context_load("WO1       ", "WO1       0001  ");
  const bm_mat_context_rec& context = *bm_mat_context();
  EXPECT_EQ(code(context.project), "PRJ");
  EXPECT_EQ(code(context.material_code), "HMAT");
  EXPECT_EQ(code(context.overhead_code), "HOVR");
  EXPECT_EQ(code(context.labour_code), "DLAB");
  EXPECT_EQ(code(context.outwork_code), "KOUT");

  bm_mat_context_load("WO1       ", "WO1       0002  ");
  EXPECT_EQ(code(context.project), "PRJ");
  EXPECT_EQ(code(context.labour_code), "");
  EXPECT_EQ(code(context.outwork_code), "");

  bm_mat_context_load("WO2       ", "WO1       0001  ");
  EXPECT_EQ(code(context.project), "");
  EXPECT_EQ(code(context.labour_code), "");

  fixture::put_syskey(p.company_.sysdir(), "BMPRMATBRK", "TOTAL");
  bm_mat_context_load("WO1       ", "WO1       0001  ");
  EXPECT_EQ(code(context.material_code), "HMAT");
  EXPECT_EQ(code(context.labour_code), "");  // one material code only
}

// A 'Z' movement with a context posts four lines with the signs reversed, on
// the element accounts where the project takes no posting; the movement
// values are as before afterwards. A line that rounds to 0 writes nothing.
TEST(MaterialPosting, AReversedMovementPostsFourElementLines) {
  MaterialPosting p("material-four");
  p.header("PRJ", "", "");
  p.detail("");
  bm_mat_context_load("WO1       ", "WO1       0001  ");
  p.values(100, 10, 20, 5);
  // The element accounts sort in the order of the lines: material,
  // overhead, labour, outwork.
  EXPECT_EQ(p.post('Z'), (MaterialRows{{"5000-00         ", -65},
                                       {"6000-00         ", -20},
                                       {"7000-00         ", -10},
                                       {"8000-00         ", -5}}));
  EXPECT_DOUBLE_EQ(stock_settings.move_value, 100);
  EXPECT_DOUBLE_EQ(stock_settings.move_labour, 10);
  EXPECT_DOUBLE_EQ(stock_settings.move_overhead, 20);
  EXPECT_DOUBLE_EQ(stock_settings.move_outwork, 5);

}

TEST(MaterialPosting, ALineRoundingToZeroWritesNothing) {
  MaterialPosting zero("material-zero");
  zero.header("PRJ", "", "");
  bm_mat_context_load("WO1       ", "");
  zero.values(30, 0.001, 0, 10);
  EXPECT_EQ(zero.post('Y'), (MaterialRows{{"5000-00         ", 20}, {"8000-00         ", 10}}));
}

// Without a context the whole value is one line on the fallback account; with
// one and "TOTAL" one line too.
TEST(MaterialPosting, OneLineWithoutContext) {
  MaterialPosting p("material-one");
  p.values(100, 10, 20, 5);
  EXPECT_EQ(p.post('Y'), (MaterialRows{{"4000-00         ", 100}}));
}

TEST(MaterialPosting, OneLineWithTotal) {
  MaterialPosting total("material-total", {{"BMPRMATBRK", "TOTAL"}});
  total.header("PRJ", "HMAT", "");
  bm_mat_context_load("WO1       ", "");
  total.values(100, 10, 20, 5);
  EXPECT_EQ(total.post('Z'), (MaterialRows{{"4000-00         ", -100}}));
}
