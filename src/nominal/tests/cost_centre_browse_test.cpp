// The cost-centre look-up: which rows each mode shows.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/storage/dbi.h"
#include "src/datafile/access/file_open.h"
#include "src/nominal/journals/cost_centre_browse.h"
#include "src/nominal/nominal_rows.h"
#include "tools/run_company.h"

namespace {

// Runs the cost-centre browse over a small nlcost table and checks which rows reach the screen and
// which row comes back. The helper writes one record's fixture text, and five such records make
// the company that every case loads afresh. The keys handed to RunCompany answer the browse, so
// they must be fixed before it starts. nlcost_file is opened after the company exists, because the
// browse works on an open handle.
std::string cost_centre_row(const char* code, const char* creatable) {
  return std::string("row\n code \"") + code + "\"\n description \"Centre " + code + "\"\n auto_create \"" +
         creatable + "\"\n";
}

const std::string cost_centre_company = "system NLCCSTR \"2-2\"\ntable nlcost.m\n" + cost_centre_row("10", "N") +
                                        cost_centre_row("10-01", "Y") + cost_centre_row("10-02", "N") +
                                        cost_centre_row("20-01", "Y") + cost_centre_row("30", "N");

// The codes the browse showed on its first screen.
std::string cost_centre_shown(const fixture::RunCompany& company) {
  std::string shown;
  const std::string capture = company.capture();
  // The blank after "Centre 10 " keeps the heading from matching "Centre 10-01". Codes come out in
  // the order of this list, not of the screen.
  for (const char* code : {"Centre 10-01", "Centre 10-02", "Centre 20-01", "Centre 10 ", "Centre 30"})
    if (capture.find(code) != std::string::npos) shown += std::string(code + 7) + ";";
  return shown;
}

TEST(CostCentreBrowse, ModesPrefixAndCreateFlagChooseTheRows) {
  // Under the 2-2 structure the detail rows are the two-part codes: an empty prefix gives three,
  // and "10" drops 20-01. Create flag C also drops 10-02, whose auto_create is "N".
  struct {
    char mode, create;
    const char* prefix;
    const char* shown;
  } cases[] = {{'D', ' ', "10", "10-01;10-02;"},
               {'D', ' ', "", "10-01;10-02;20-01;"},
               {'H', 'C', "10", "10-01;"},  // the create flag forces detail mode
               {'H', ' ', "10", "30;"}};
  for (const auto& c : cases) {
    fixture::RunCompany company(cost_centre_company, "cost_centre_browse", std::vector<std::string>{}, "<F1>\n");
    ASSERT_GE(FileOpen(nlcost_file, 1, 0), 0);
    nlcost_rec row{};
    EXPECT_EQ(cost_centre_browse(FileHandle(nlcost_file, 1), reinterpret_cast<char*>(&row), 0, 6, c.mode, c.create,
                                 c.prefix),
              1);
    EXPECT_EQ(cost_centre_shown(company), c.shown) << c.mode << c.create << c.prefix << company.capture();
  }
}

TEST(CostCentreBrowse, TheStartCodeIsHyphenatedAndTheChosenRowReturned) {
  fixture::RunCompany company(cost_centre_company, "cost_centre_start", std::vector<std::string>{}, "<F9>\n");
  ASSERT_GE(FileOpen(nlcost_file, 1, 0), 0);
  nlcost_rec row{};
  // The code goes in without its hyphen. The browse starts at 10-02, so F9 pressed at once returns
  // that row in the same buffer.
  std::snprintf(row.code, sizeof row.code, "1002");
  EXPECT_EQ(cost_centre_browse(FileHandle(nlcost_file, 1), reinterpret_cast<char*>(&row), 0, 6, 'D', ' ', ""), 9);
  EXPECT_EQ(std::string(row.code, 5), "10-02");
}

}  // namespace
