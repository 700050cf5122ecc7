// For tests of supplier cost prices (DA0398) on order lines: the system keys
// and tables of the warehouse costing, and warehouse 01 put in them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/pricing/costing/warehouse_costing.h"
#include "src/stock/rows/warehouse_table.h"

namespace supplier_cost {

// Transfer costing on, warehouses of several companies, one currency; the
// warehouse and transfer look-up tables empty.
inline constexpr const char* company_text = R"(
system LOCALDEC "2"
system BASECURR "GBP"
system OPTRCOST "YES"
system STMULTCOMP "YES"
system STMULTCURR "NO"
system OPCOSTSRC "SL"
table stkwh.m
table stkwhmt.m
table opwhlup.m
)";

// The run's company name while it lives (warehouses are of a company).
class CompanyName {
 public:
  explicit CompanyName(const char* name) : saved_(Get_wdname()) { std::snprintf(Get_wdname(), 9, "%s", name); }
  ~CompanyName() { std::snprintf(Get_wdname(), 9, "%s", saved_.c_str()); }
  CompanyName(const CompanyName&) = delete;
  CompanyName& operator=(const CompanyName&) = delete;

 private:
  std::string saved_;
};

// Warehouse 01 of the company, central ("C") or local ("L"), with a
// transfer look-up row (in the table of that path) whose lists are blank and
// whose value is the percentage a cost is raised by.
inline void warehouse(const std::string& lookup_table, const char* company, const char* central_local,
                      double percentage) {
  stkwh_rec row{};
  std::snprintf(row.warehouse, sizeof row.warehouse, "01");
  stkwh_xstruct x{};
  std::snprintf(x.company, sizeof x.company, "%-8.8s", company);
  std::snprintf(x.central_local, sizeof x.central_local, "%s", central_local);
  FXSelect(stkwh_file, stkwhmt_file);
  ASSERT_EQ(FileWritex(stkwh_file, 2, -1, &row, &x, 0, unsigned(stkwh_size), unsigned(sizeof x)), 1);
  opwhlup_rec lookup{};
  std::snprintf(lookup.warehouse, sizeof lookup.warehouse, "01");
  std::snprintf(lookup.company, sizeof lookup.company, "%-8.8s", company);
  lookup.value = percentage;
  const int handle = dbi_open(lookup_table.c_str(), 1, 0, 0);
  ASSERT_GE(dbi_write(handle, &lookup, sizeof lookup, 0), 0);
  dbi_close(handle, 0);
}

}  // namespace supplier_cost
