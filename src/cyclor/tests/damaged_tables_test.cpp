// Damaged rows in the middle of a table the commands read: the run stops
// with a non-zero status and a message naming the table, advances no
// template, and reprices no line from a failed read.
#include <gtest/gtest.h>

#include "src/cyclor/tests/program_runner.h"
#include "tools/recurring_runs.h"
#include "tools/test_rows.h"

namespace {

namespace fs = std::filesystem;
using namespace recurring;

// Every stored record of a table in the order they were written, as one text.
std::string records_of(const std::string& path) {
  fixture::TableDatabase db(path);
  return db.bytes_on_rows("SELECT group_concat(hex(record), '') FROM (SELECT record FROM rows ORDER BY seq)");
}

// Damages eight rows in the middle of the table, as damaged pages there would.
void damage(const std::string& path) {
  EXPECT_EQ(fixture::damage_rows(path, "WHERE seq IN (SELECT seq FROM rows ORDER BY seq LIMIT 8"
                                       " OFFSET (SELECT count(*) / 2 FROM rows))"),
            8)
      << path << " is too small to damage in its middle";
}

TEST(DamagedTables, GenerationStopsOnADamagedHeaderOrLineTable) {
  fixture::RecurringCompanyShape shape;
  shape.templates = 300;
  for (const char* table : {"op/ophead.m", "op/opdet.m"}) {
    SCOPED_TRACE(table);
    fixture::TestCompany company(fixture::recurring_company(shape), "damaged");
    damage(company.file(table));
    const std::string templates_before = records_of(company.file("op/ophead.m"));
    ASSERT_FALSE(templates_before.empty());
    const ProgramRun run =
        run_cyclor(company.path(), "op:opogen O", generate_keys, std::string("CYCLOR_NOW='") + run_date + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(fs::path(table).filename().string()), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("stopped"), std::string::npos) << run.output;
    // Nothing was written to the templates, and no order was made.
    EXPECT_EQ(records_of(company.file("op/ophead.m")), templates_before);
    EXPECT_EQ(series_value(company), 100);
  }
}

// A template line is priced from the price list (12) or left as it was (11):
// never from the stock row (10), which is what a failed price read once gave.
TEST(DamagedTables, RepriceStopsOnADamagedPriceTable) {
  fixture::RecurringCompanyShape shape;
  shape.templates = 200;
  shape.products = 1500;
  fixture::TestCompany company(fixture::recurring_company(shape), "damaged-prices");
  damage(company.file("op/oplist.m"));
  const ProgramRun run = run_cyclor(company.path(), "op:recreprice", "<F9>\n");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("oplist.m"), std::string::npos) << run.output;
  int repriced = 0, kept = 0;
  for (const opdet_rec& line : rows_of<opdet_rec>(company.file("op/opdet.m"))) {
    if (line.line_type[0] != 'P') continue;
    EXPECT_TRUE(line.list_price == 12 || line.list_price == 11) << line.list_price;
    (line.list_price == 12 ? repriced : kept) += 1;
  }
  EXPECT_GT(kept, 0);  // the run stopped before the end
}

// Without its price table every line would be priced from its stock row.
TEST(DamagedTables, RepriceStopsWithoutItsPriceTable) {
  fixture::RecurringCompanyShape shape;
  shape.templates = 5;
  fixture::TestCompany company(fixture::recurring_company(shape), "no-prices");
  ASSERT_TRUE(fixture::remove_table(company.file("op/oplist.m")));
  const ProgramRun run = run_cyclor(company.path(), "op:recreprice", "<F9>\n");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("oplist.m"), std::string::npos) << run.output;
  for (const opdet_rec& line : rows_of<opdet_rec>(company.file("op/opdet.m")))
    if (line.line_type[0] == 'P') {
      EXPECT_EQ(double{line.list_price}, 11);
    }
}

// A row of sysdir.m its table refuses (the row of the order tables'
// directory, cut to one byte): each command stops naming sysdir.m, never a
// table of the empty directory it would otherwise have taken.
TEST(DamagedTables, ADamagedSysdirIsNamedAsWhatFailed) {
  fixture::RecurringCompanyShape shape;
  shape.templates = 5;
  const std::vector<std::pair<const char*, const char*>> commands = {{"op:opogen O", generate_keys},
                                                                     {"op:recreprice", "<F9>\n"}};
  for (const auto& [command, keys] : commands) {
    SCOPED_TRACE(command);
    fixture::TestCompany company(fixture::recurring_company(shape), "damaged-sysdir");
    // Key 1 of the row: "OPFILESDD" filled with NULs to 12 bytes.
    EXPECT_EQ(fixture::damage_rows(company.file("sysdir.m"), "WHERE k1 = x'4F5046494C45534444000000'"), 1);
    const ProgramRun run = run_cyclor(company.path(), command, keys, std::string("CYCLOR_NOW='") + run_date + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("sysdir.m"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("ophead.m"), std::string::npos) << run.output;
    EXPECT_EQ(series_value(company), 100);
  }
}

}  // namespace
