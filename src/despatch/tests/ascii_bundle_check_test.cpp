// Bundle headers despatched from an ASCII despatch file: the number of
// bundles from the listed components, the proportion of every component, the
// components' stock rows, and the refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/despatch/ascii_file/ascii_bundle_check.h"
#include "src/despatch/ascii_file/ascii_lists.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/tests/despatch_confirmation_company.h"

namespace {

using despatch_fixture::DespatchCompany;

// The bundle fixture's company with its work directory.
class BundleCompany : public DespatchCompany {
 public:
  BundleCompany(const std::string& text, const std::string& tag) : DespatchCompany(text, tag) {
    // Made before any run, as the "WORKDD" setting in bundle_company points to this directory.
    std::filesystem::create_directories(file("work"));
  }
};

// A line of order 100; components carry the link to the header line 10.
std::string line_row(const char* line_no, const char* type, const char* product, double allocated, bool component) {
  char text[400];
  // Each text line gives a position in the row and its value: 515 takes the allocated quantity,
  // 732 the link to the header. The line number must come padded to four characters, or the row's
  // key would not match the one check_bundle reads.
  std::snprintf(text, sizeof text,
                "row\n  0 \"0000000100%s\"\n  16 \"%s\"\n  18 \"01\"\n  22 \"%s\"\n  441 \"*\"\n  467 1.0\n"
                "  497 \"2\"\n  515 %.1f\n%s",
                line_no, type, product, allocated, component ? "  732 \"B  10\"\n" : "");
  return text;
}

// Header 10 allocated 10 bundles: 11 and 12 products allocated 20 and 10,
// 13 a service allocated 10, 14 a product without stock row; line 20 follows
// outside the bundle.
const std::string usual_components =
    line_row("  11", "P", "A", 20, true) + line_row("  12", "P", "B", 10, true) + line_row("  13", "S", "", 10, true);

std::string bundle_company(double header_allocated, const char* keys = "",
                           const std::string& components = usual_components) {
  return std::string("system WORKDD \"work/\"\n") + keys + "table opdet.m\n" +
         line_row("  10", "B", "", header_allocated, false) + components + line_row("  20", "P", "A", 3, false) +
         "table stock.m\nrow\n  0 \"01A\"\nrow\n  0 \"01B\"\n";
}

struct bundle_run {
  // No case expects -9, so a run that stopped before the check cannot pass for a refusal, which is
  // 0.
  int result = -9;
  double bundles = 0;
  ascii_import_ctx ctx;
  std::string log;
  std::vector<double> quantities;  // per listed line: quantity, stock-unit quantity
};

// Returns nothing because ASSERT_TRUE needs a void function; the outcome goes into run. A failed
// assertion leaves only this helper, and the calling test carries on.
void check_bundle(const std::vector<std::pair<const char*, const char*>>& listed,
                  bundle_run& run) {
  setapp("op", "despatch_confirm_A", 0);
  ascii_import_ctx& ctx = run.ctx;
  std::snprintf(ctx.order_number, sizeof ctx.order_number, "0000000100");
  ascii_log_start("bundle.txt");
  ascii_lists_create(ctx);
  for (const auto& [line_no, quantity] : listed) {
    // The entry starts zeroed and gets its quantity as text only; the numeric quantities read back
    // below are for the check to fill.
    ascii_detail_entry entry{};
    std::snprintf(entry.line_no, sizeof entry.line_no, "%s", line_no);
    std::snprintf(entry.despatched_qty, sizeof entry.despatched_qty, "%-20.20s", quantity);
    list_write(&ctx.details, &entry);
  }
  opdet_rec header{};
  // Ten characters of order number and four of line number, with the terminator 15 bytes.
  char key[15] = "0000000100  10";
  ASSERT_TRUE(FileRead(opdet_file, 0, "D", 1, key, 0, &header, 0));
  const ascii_cost_terms terms{"GBP", "GBP", "25", "01", "01"};
  run.result = ascii_bundle_check(ctx, header, 1, terms);
  // The check takes the header by reference and leaves the number of bundles in it, also when it
  // refuses.
  run.bundles = header.unit_qty_despatched;
  ascii_detail_entry entry{};
  // "F" reads the first entry and "N" the next, until the answer is no longer -1. This has to
  // happen before the lists are freed.
  for (int r = list_read(&ctx.details, "F", 0, nullptr, &entry); r == -1;
       r = list_read(&ctx.details, "N", 0, nullptr, &entry)) {
    run.quantities.push_back(double{entry.despatch_qty});
    run.quantities.push_back(double{entry.despatch_unit_qty});
  }
  ascii_lists_free(ctx);
  std::ostringstream log;
  log << std::ifstream(ascii_log_path()).rdbuf();
  run.log = log.str();
}

TEST(AsciiBundleCheck, BundlesFromTheComponents) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> listed;
    double header_allocated;
    int result;
    double bundles;
    const char* logged;  // or none: then nothing is refused
  } cases[] = {
      {"in proportion", {{"  11", "10"}, {"  12", "5"}, {"  13", "5"}}, 10, 1, 5, nullptr},
      {"half a bundle", {{"  11", "11"}, {"  12", "5"}, {"  13", "5"}}, 10, 0, 5.5, "not despatched in proportion"},
      {"second product out of proportion", {{"  11", "10"}, {"  12", "4"}, {"  13", "5"}}, 10, 0, 5,
       "not despatched in proportion"},
      {"component quantity 0", {{"  11", "0"}, {"  12", "5"}}, 10, 0, 0, "Invalid quantity for bundle component line 11"},
      {"component not listed", {{"  11", "10"}, {"  13", "5"}}, 10, 0, 5, "is not in the file"},
      {"more than allocated", {{"  11", "40"}, {"  12", "20"}, {"  13", "20"}}, 10, 0, 20, "greater than allocated"},
      {"header without allocation", {{"  11", "10"}}, 0, 0, 0, "nothing allocated"},
  };
  for (const auto& c : cases) {
    // Each case builds its own company, so no rows or log carry over from the case before.
    BundleCompany company(bundle_company(c.header_allocated), "ascii_bundle");
    bundle_run run;
    check_bundle(c.listed, run);
    EXPECT_EQ(run.result, c.result) << c.what << "\n" << run.log;
    EXPECT_DOUBLE_EQ(run.bundles, c.bundles) << c.what;
    if (c.logged) {
      EXPECT_NE(run.log.find(c.logged), std::string::npos) << c.what << "\n" << run.log;
      // A refusal has to show in the context as well as in the log: the result 0 alone also stands
      // for a bundle passed over.
      EXPECT_EQ(run.ctx.refused_line, -1) << c.what;
      EXPECT_EQ(run.ctx.error_flag, -2) << c.what;
    } else {
      EXPECT_EQ(run.ctx.error_flag, 0) << c.what << "\n" << run.log;
    }
  }
}

// The accepted check fills each component's two quantities.
TEST(AsciiBundleCheck, ComponentQuantitiesFilled) {
  BundleCompany company(bundle_company(10), "ascii_bundle_qty");
  bundle_run run;
  check_bundle({{"  11", "10"}, {"  12", "5"}, {"  13", "5"}}, run);
  ASSERT_EQ(run.result, 1) << run.log;
  EXPECT_EQ(run.quantities, (std::vector<double>{10, 10, 5, 5, 5, 5}));
}

// A bundle none of whose components is listed is passed over without a word;
// with "OPDESPSERV" "YES" a bundle listed by its service alone goes in full.
TEST(AsciiBundleCheck, UnlistedAndServiceOnlyBundles) {
  {
    BundleCompany company(bundle_company(10), "ascii_bundle_none");
    bundle_run run;
    check_bundle({{"  20", "3"}}, run);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.ctx.error_flag, 0);
    EXPECT_EQ(run.ctx.refused_line, 0);
  }
  {
    BundleCompany company(
        bundle_company(10, "system OPDESPSERV \"YES\"\n", line_row("  13", "S", "", 10, true)),
        "ascii_bundle_service");
    bundle_run run;
    // The listed quantity of 2 does not set the number of bundles: the 10 expected are the
    // header's whole allocation.
    check_bundle({{"  13", "2"}}, run);
    EXPECT_EQ(run.result, 1) << run.log;
    EXPECT_DOUBLE_EQ(run.bundles, 10);
  }
}

// A product component without stock row is refused against its own line.
TEST(AsciiBundleCheck, ComponentStockMissing) {
  BundleCompany company(bundle_company(10, "", usual_components + line_row("  14", "P", "NOSTOCK", 10, true)),
                          "ascii_bundle_stock");
  bundle_run run;
  check_bundle({{"  11", "10"}, {"  12", "5"}, {"  13", "5"}, {"  14", "5"}}, run);
  EXPECT_EQ(run.result, 0);
  EXPECT_NE(run.log.find("Stock record 01 NOSTOCK of a bundle component cannot be found"), std::string::npos)
      << run.log;
  EXPECT_NE(run.log.find("Line:   14"), std::string::npos) << run.log;
}

}  // namespace
