// Transaction-code defaults of new purchase orders and lines, the ordered
// price of a line, and a service's default expense/revenue code.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/purchasing/lookups/service_exprev.h"
#include "src/purchasing/orders/ordered_price.h"
#include "src/purchasing/orders/podetc_table.h"
#include "src/purchasing/orders/tran_code_defaults.h"
#include "src/purchasing/purchase_service_table.h"
#include "tools/run_company.h"

namespace {

// Joins the three codes so that one comparison covers them all. The parameter type fits the codes
// of an order header and of an order line alike.
std::string codes(const char (&fields)[3][11]) {
  return std::string(fields[0]) + "," + fields[1] + "," + fields[2];
}

TEST(TranCodeDefaults, EachCodeFromItsSource) {
  fixture::RunCompany company("system POTRANCOA \"S\"\nsystem POTRANCOB \"\"\nsystem POTRANCOC \"S\"\n",
                              "po_tran_codes");
  const struct {
    const char* letters;  // A, B, C
    const char* line;
    const char* header;
  } cases[] = {{"B X", "SUPA,HEADB,HEADC", "SUPA,SUPB,SUPC"},
               {"HDI", "LINEA,SUPB,HEADC", "SUPA,HEADB,HEADC"},
               {"NSN", "LINEA,HEADB,LINEC", "HEADA,SUPB,HEADC"}};
  for (const auto& c : cases) {
    for (int i = 0; i < 3; ++i) {
      const char* key = i == 0 ? "POTRANCOA" : i == 1 ? "POTRANCOB" : "POTRANCOC";
      // The settings are changed in place for each case, which is why the company is made with all
      // three records. A space in the letters stands for an empty setting.
      ASSERT_NE(SysKeySet(key, c.letters[i] == ' ' ? "" : std::string(1, c.letters[i]).c_str()), 0);
    }
    pohead_rec header{};
    podet_rec line{};
    plsupp_rec supplier{};
    for (int i = 0; i < 3; ++i) {
      const char letter = char('A' + i);
      std::snprintf(header.tran_codes[i], 11, "HEAD%c", letter);
      std::snprintf(line.tran_codes[i], 11, "LINE%c", letter);
      std::snprintf(supplier.tran_codes[i], 12, "SUP%c", letter);
    }
    // The line is defaulted before the header, because the second call overwrites header codes
    // that the line may copy. With "B X" the other order would give the line SUPB instead of
    // HEADB.
    po_tran_codes_default(&header, &line, &supplier);
    EXPECT_EQ(codes(line.tran_codes), c.line) << c.letters;
    // A null line asks for the header's own defaults.
    po_tran_codes_default(&header, nullptr, &supplier);
    EXPECT_EQ(codes(header.tran_codes), c.header) << c.letters;
  }
}

// Reads podetc.m through a handle of its own, opened and closed on each call, so a test sees what
// is in the table at that moment. The loop ends at the first negative status.
std::vector<podetc_rec> ordered_prices(const fixture::RunCompany& company) {
  std::vector<podetc_rec> rows;
  const int handle = dbi_open(company.file("po/podetc.m").c_str(), 0, 0, 0);
  podetc_rec row{};
  for (int status = dbi_read(handle, readmode::first, nullptr, 1, 0, &row, sizeof row); status >= 0;
       status = dbi_read(handle, readmode::next, nullptr, 1, 0, &row, sizeof row))
    rows.push_back(row);
  dbi_close(handle, 0);
  return rows;
}

// The first call adds the row and the second finds it by order and line number: one row remains,
// with the later price of 13.75.
TEST(OrderedPrice, RecordedForANewLineAndRewrittenWhenRecordedAgain) {
  fixture::RunCompany company("system POFILESDD \"po/\"\ntable podetc.m\n", "po_ordered_price");
  podet_rec line{};
  // Ten characters of order number and four of line number go in as one string, the same 14 that
  // make up the line key checked below.
  std::snprintf(line.order_no, sizeof line.order_no + sizeof line.line_no + 1, "%-10.10s%4d", "PO00000001", 3);
  line.qty_decimals = '2';
  line.unit_price = 12.5;
  po_ordered_price_record("po/", &line, 2);
  line.unit_price = 13.75;
  po_ordered_price_record("po/", &line, 2);
  std::vector<podetc_rec> rows = ordered_prices(company);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::string(rows[0].line_key), "PO00000001   3");
  EXPECT_DOUBLE_EQ(rows[0].unit_price, 13.75);
  // Quantities count as rounded to the line's decimals; a line that has
  // received something keeps the price it had.
  line.qty_received = 0.004;
  line.unit_price = 20;
  po_ordered_price_record("po/", &line, 2);
  EXPECT_DOUBLE_EQ(ordered_prices(company)[0].unit_price, 20);
  line.qty_received = 1;
  line.unit_price = 30;
  po_ordered_price_record("po/", &line, 2);
  EXPECT_DOUBLE_EQ(ordered_prices(company)[0].unit_price, 20);
}

TEST(ServiceExprev, TheServicesDefaultCode) {
  fixture::RunCompany company("system POFILESDD \"po/\"\ntable poserv.m\ntable poservp.m\n", "po_service_exprev",
                              {"DA0588"});
  poserv_rec row{};
  poserv_xstruct extension{};
  // The service is stored padded to 20 characters, yet the lookup below is given the bare "SERV1".
  std::snprintf(row.service, sizeof row.service, "%-20.20s", "SERV1");
  std::snprintf(extension.sv_exp_rev_code, sizeof extension.sv_exp_rev_code, "EXP100");
  FXSelect(poserv_file, -1);
  ASSERT_EQ(FileWritex(poserv_file, 2, -1, &row, &extension, 0, 0, sizeof extension), 1);
  EXPECT_STREQ(po_service_exprev_code("SERV1"), "EXP100");
  // An unknown service gives an empty string rather than a null pointer, so callers can use the
  // result as text.
  EXPECT_STREQ(po_service_exprev_code("NOSUCH"), "");
}

}  // namespace
