// Postings of stock movements: the plain rows of a receipt with duty, the
// letters that post nothing, account resolution and substitution, the split
// by cost element on the transaction route, the purchase variances of a
// receipt, the project lists and expense groups, and a posting table that
// cannot be opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/printlog.h"
#include "platform/globals/globals.h"
#include "platform/screen/screen_session.h"
#include "src/assets/projects/pb_tables.h"
#include "src/assets/projects/project_rows.h"
#include "src/common/browses/project_browse.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/cost_elements.h"
#include "src/stock/postings/account_substitution.h"
#include "src/stock/postings/movement_posting.h"
#include "src/stock/postings/posting_tables.h"
#include "src/stock/postings/posting_writes.h"
#include "src/stock/postings/project_lists.h"
#include "src/stock/postings/variance_rows.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/stock_app.h"
#include "src/stock/tests/stock_fixture.h"
#include "tools/child_exit.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

using stock_fixture::Keys;

class Postings {
 public:
  Postings(const char* test, const Keys& keys, const char* features = "", bool with_tables = true)
      : company_(test) {
    Keys all = {{"POFILESDD", "st"}, {"LOCALDEC", "2"}, {"STMOVPOST", "NO"}};
    all.insert(all.end(), keys.begin(), keys.end());
    company_.build(all);
    if (with_tables) company_.create({"stnlmov", "stgltr", "stnlref", "povhst"});
    if (*features) company_.install(features);
    stock_fixture::SettingBuffers().load();
    stock_settings.stock_run_mode = 2;
    set_stock_key(stock_, "01", "P1");
    std::snprintf(stock_.nl_ref_code, sizeof stock_.nl_ref_code + 1, "%-4.4s", "R1");
  }
  ~Postings() { FileCloseAll(); }

  void values(double value, double labour = 0, double overhead = 0, double outwork = 0) {
    stock_settings.move_value = value;
    stock_settings.move_labour = labour;
    stock_settings.move_overhead = overhead;
    stock_settings.move_outwork = outwork;
  }
  void post(const char* letter, const char* module, int issue, double duty = 0) {
    PostStockMovement(letter, module, &stock_, "GRN001", "Receipt", "01/02/24", issue, &stock_settings, "", duty);
    FileCloseAll();
  }
  // (account, amount) of the rows of a posting table.
  template <class Row>
  std::vector<std::pair<std::string, double>> posted(const char* table) const {
    std::vector<std::pair<std::string, double>> found;
    for (const Row& row : company_.rows<Row>(table))
      found.emplace_back(std::string(row.account, strnlen(row.account, 16)), double{row.amount});
    return found;
  }

  stock_fixture::StockCompany company_;
  stock_rec stock_{};
};

using Rows = std::vector<std::pair<std::string, double>>;

}  // namespace

// A receipt of 110 with duty 10 posts 110 to stock, -100 to the goods
// received account and -10 to duty, and marks postings as waiting; with a
// zero value the stock row goes and the contra row stays.
TEST(MovementPosting, APlainReceiptWithDutyPostsThreeRows) {
  Postings p("post-plain", {{"STNLMOVTYP", "O"}, {"STNLBSACC", "1000-00"}, {"STNLGRNACC", "2000-00"},
                            {"STNLDUTY", "3000-00"}});
  p.values(110);
  p.post("G", "st", 0, 10);
  EXPECT_EQ(p.posted<stnlmov_rec>("stnlmov.m"),
            (Rows{{"1000-00         ", 110}, {"2000-00         ", -100}, {"3000-00         ", -10}}));
  EXPECT_EQ(std::string(SysKeyValue("STMOVPOST", "10")).substr(0, 3), "YES");
  const stnlmov_rec first = p.company_.rows<stnlmov_rec>("stnlmov.m")[0];
  EXPECT_STREQ(first.reference, "GRN001    ");
  EXPECT_STREQ(first.date, "01/02/24");
  EXPECT_STREQ(first.project_flag, "N");

  Postings zero("post-zero", {{"STNLMOVTYP", "O"}, {"STNLBSACC", "1000-00"}, {"STNLGRNACC", "2000-00"}});
  zero.values(0);
  zero.post("G", "st", 0);
  EXPECT_EQ(zero.posted<stnlmov_rec>("stnlmov.m"), (Rows{{"2000-00         ", 0}}));
}

// A posting row that cannot be written (the account's sequences for the
// reference are used up: 999999 taken, and 000000 after it) is reported and
// fails the movement's transaction, so that no movement is stored without
// its posting.
TEST(MovementPosting, APostingRowNotWrittenFailsTheMovement) {
  Postings p("post-not-written", {{"STNLMOVTYP", "O"}, {"STNLBSACC", "1000-00"}, {"STNLGRNACC", "2000-00"}},
             "DA0501\n");
  for (const char* sequence : {"000000", "999999"}) {
    stgltr_rec row{};
    std::snprintf(row.account, sizeof row.account + 1 + sizeof row.reference + sizeof row.sequence + 1,
                  "%-16.16sO%-10.10s%s", "1000-00", "GRN001", sequence);
    p.company_.write(p.company_.stock_path("stgltr.m"), &row, sizeof row);
  }
  p.values(110);
  ASSERT_EQ(dbi_beginx(), 0);
  p.post("G", "st", 0);
  EXPECT_NE(dbi_failedx(), nullptr);
  EXPECT_LT(dbi_commitx(), 0);
  EXPECT_EQ(p.posted<stgltr_rec>("stgltr.m").size(), 2u);
}

// A letter "STNLMOVTYP" does not list, and J without projects, post
// nothing and leave "STMOVPOST" alone.
TEST(MovementPosting, UnlistedAndUnpostedLettersWriteNothing) {
  Postings p("post-none", {{"STNLMOVTYP", "A"}, {"STNLBSACC", "1000-00"}, {"PR_INSTAL", "NO"}});
  p.values(50);
  p.post("G", "st", 0);
  const std::size_t logged = fixture::run_log_text().size();
  p.post("J", "st", 1);
  EXPECT_TRUE(p.posted<stnlmov_rec>("stnlmov.m").empty());
  EXPECT_EQ(std::string(SysKeyValue("STMOVPOST", "10")).substr(0, 2), "NO");
  EXPECT_NE(fixture::run_log_text().find("transaction type invalid", logged), std::string::npos);
}

// "STMOVPOST" held by another user past the bound is not set: a run
// without operator says so rather than leave the posting run unaware of
// the rows, and inside a transaction the movement fails with it.
TEST(MovementPosting, APostingDueKeyThatCannotBeSetIsSaid) {
  Postings p("post-due-held", {{"STNLMOVTYP", "O"}, {"STNLBSACC", "1000-00"}, {"STNLGRNACC", "2000-00"}});
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  p.values(10);
  const std::size_t logged = fixture::run_log_text().size();
  fixture::while_row_held_elsewhere(p.company_.sysdir(), "STMOVPOST", [&] {
    p.post("G", "st", 0);
    ASSERT_EQ(dbi_beginx(), 0);
    p.post("G", "st", 0);
    EXPECT_NE(dbi_failedx(), nullptr);
    EXPECT_LT(dbi_commitx(), 0);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_NE(fixture::run_log_text().find("STMOVPOST", logged), std::string::npos) << fixture::run_log_text();
  EXPECT_EQ(std::string(SysKeyValue("STMOVPOST", "10")).substr(0, 2), "NO");
}

// Segments of an account take the warehouse and the analysis codes; a
// blank field with a blank key names the key.
TEST(MovementPosting, AccountsAreResolvedAndSubstituted) {
  Postings p("post-accounts", {{"STNLWCWH", "2"}, {"STNLWCANA", "3"}, {"STNLBSACC", ""}});
  const StockAppScope scope;
  std::snprintf(p.stock_.analysis_a, sizeof p.stock_.analysis_a, "ABCD");
  SetSubstitutionSources(&p.stock_, "");
  struct Case {
    const char* field;
    const char* key;
    const char* account;
  } cases[] = {
      {"4000-?\?-?\?\?", "STNLBSACC", "4000-01-ABC     "},
      {"4000-?\?", "STNLBSACC", "4000-01         "},
      {"", "STNLBSACC", "STNLBSACC  BLANK"},
  };
  for (const Case& c : cases) {
    char field[18] = {};
    std::snprintf(field, sizeof field, "%s", c.field);
    ResolveNominalAccount(field, c.key, kPlainAccount);
    EXPECT_STREQ(field, c.account) << c.field;
  }
  // With DA0432 a longer text runs on into the next segment's placeholders.
  char account[18] = "?\?-?\?";
  FillAccountSegment(1, account, "ABC");
  EXPECT_STREQ(account, "AB-??");
  p.company_.install("DA0432\n");
  char again[18] = "?\?-?\?";
  FillAccountSegment(1, again, "XYZ");
  EXPECT_STREQ(again, "XY-Z?");
  char code[18] = "!!-??";
  FillAccountSegmentCode(1, code, "A-BC");
  EXPECT_STREQ(code, "AB-C?");
}

// On the transaction route a value of 100 with labour 60, overhead 30 and
// outwork 20 posts 50, 30 and 20 and no material; a revaluation posts the
// material part -10 as well. Rows of one account, letter and reference
// are numbered on.
TEST(MovementPosting, TheSplitByCostElement) {
  Postings p("post-elements", {{"STNLFINACC", "9999-00"}}, "DA0501\n");
  p.values(100, 60, 30, 20);
  const StockAppScope scope;
  stnlmov_rec posting{};
  std::snprintf(posting.reference, sizeof posting.reference, "%-10.10s", "WO1");
  std::snprintf(posting.description, sizeof posting.description, "Finished");
  std::snprintf(posting.date, sizeof posting.date, "01/02/24");
  char fields[4][18] = {"5001-00", "5002-00", "5003-00", "5004-00"};
  ASSERT_GE(FileOpen(stgltr_file, 2, 0), 0);
  PostByCostElement(fields[0], fields[1], fields[2], fields[3], 1, 'P', &posting, &stock_settings, &p.stock_);
  FileCloseAll();
  const auto rows = p.company_.rows<stgltr_rec>("stgltr.m");
  ASSERT_EQ(rows.size(), 3u);
  const char* accounts[3] = {"5002-00", "5003-00", "5004-00"};
  const double amounts[3] = {50, 30, 20};
  const char* texts[3] = {"Labour", "Overhead", "Outwork"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::string(rows[i].account, 7), accounts[i]);
    EXPECT_EQ(rows[i].posting_letter, 'P');
    EXPECT_EQ(std::string(rows[i].sequence, 6), "000000");
    EXPECT_DOUBLE_EQ(rows[i].amount, amounts[i]);
    EXPECT_EQ(std::string(rows[i].description), std::string("Finished ") + texts[i]);
    EXPECT_STREQ(rows[i].product, "P1                  ");
  }

  // One account for all four, a revaluation: material -10 too, sequences on.
  char same[4][18] = {"6000-00", "6000-00", "6000-00", "6000-00"};
  ASSERT_GE(FileOpen(stgltr_file, 2, 0), 0);
  PostByCostElement(same[0], same[1], same[2], same[3], 1, 'T', &posting, &stock_settings, &p.stock_);
  FileCloseAll();
  std::vector<std::string> sequences;
  std::vector<double> revalued;
  for (const stgltr_rec& row : p.company_.rows<stgltr_rec>("stgltr.m"))
    if (std::strncmp(row.account, "6000-00", 7) == 0) {
      sequences.emplace_back(row.sequence, 6);
      revalued.push_back(double{row.amount});
    }
  EXPECT_EQ(sequences, (std::vector<std::string>{"000000", "000001", "000002", "000003"}));
  EXPECT_EQ(revalued, (std::vector<double>{-10, 60, 30, 20}));
}

// Price 10.00 at order rate 1.25 ("/"), cost 7.50, receipt rate 1.20,
// quantity 10: price variance 5.00, exchange variance 3.33; without a
// currency no exchange variance.
TEST(VarianceRows, PriceAndExchangeVariancesOfAReceipt) {
  Postings p("variance-compute", {});
  povhst_rec row{};
  std::snprintf(row.currency, sizeof row.currency, "USD");
  std::snprintf(row.rate_operator, sizeof row.rate_operator, "/");
  std::snprintf(row.currency_decimals, sizeof row.currency_decimals, "2");
  row.unit_price = 10;
  row.order_rate = 1.25;
  row.unit_cost = 7.5;
  row.receipt_rate = 1.2;
  row.qty = 10;
  EXPECT_DOUBLE_EQ(ReceiptVariance(0, 0, 1, &row), 5.00);
  EXPECT_DOUBLE_EQ(ReceiptVariance(1, 0, 1, &row), 3.33);
  EXPECT_DOUBLE_EQ(row.receipt_ppv, 5.00);
  EXPECT_DOUBLE_EQ(row.receipt_pev, 3.33);
  row.currency[0] = '\0';
  EXPECT_DOUBLE_EQ(ReceiptVariance(0, 0, 1, &row), 25.00);
  EXPECT_DOUBLE_EQ(ReceiptVariance(1, 0, 1, &row), 0);
  EXPECT_STREQ(VarianceKey("PO1", "1", 2), "PO1       1      2");
}

namespace {

void write_variance_row(Postings& p, int seq, const char* type, double qty, const char* reference = "") {
  povhst_rec row{};
  std::memcpy(&row, VarianceKey("PO00000001", "   1", seq), kVarianceKeyLength);
  std::snprintf(row.row_type, sizeof row.row_type, "%s", type);
  std::snprintf(row.qty_decimals, sizeof row.qty_decimals, "2");
  std::snprintf(row.currency, sizeof row.currency, "USD");
  std::snprintf(row.rate_operator, sizeof row.rate_operator, "/");
  std::snprintf(row.currency_decimals, sizeof row.currency_decimals, "2");
  std::snprintf(row.receipt_ref, sizeof row.receipt_ref, "%.6s", reference);
  row.unit_price = 1;
  row.order_rate = 1;
  row.unit_cost = 0.95;
  row.receipt_rate = 1.0 / 0.98;
  row.qty = qty;
  p.company_.write(p.company_.stock_path("povhst.m"), &row, sizeof row);
}

}  // namespace

// A purchase receipt whose variance row gives price variance 5 and exchange
// variance -2 on a contra of -100 posts 5 and -2 to the variance accounts
// and -103 to the purchase receipt account; receiving 6 of 8 then scales
// the line's last row by 0.75, and receiving nothing deletes it.
TEST(VarianceRows, APurchaseReceiptPostsItsVariancesAndTheRest) {
  Postings p("variance-post", {{"STNLMOVTYP", "N"}, {"STNLBSACC", "1000-00"}, {"STNLPORACC", "2100-00"},
                               {"STNLPPVACC", "6000-00"}, {"STNLPEVACC", "6100-00"}},
             "DA0501\n");
  write_variance_row(p, 1, "ORD", 100);
  write_variance_row(p, 2, "REC", 100, "GRN001");
  std::snprintf(stock_settings.order_ref, sizeof stock_settings.order_ref, "PO00000001");
  std::snprintf(stock_settings.line_ref, sizeof stock_settings.line_ref, "   1");
  p.values(100);
  p.post("G", "po", 0);
  EXPECT_EQ(p.posted<stgltr_rec>("stgltr.m"),
            (Rows{{"1000-00         ", 100}, {"2100-00         ", -103}, {"6000-00         ", 5},
                  {"6100-00         ", -2}}));
  const auto rows = p.company_.rows<povhst_rec>("povhst.m");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_DOUBLE_EQ(rows[1].receipt_ppv, 5);
  EXPECT_DOUBLE_EQ(rows[1].receipt_rest, -103);

  write_variance_row(p, 3, "REC", 8, "GRN002");
  ScaleLastReceipt("PO00000001", "   1", 6, 8);
  FileCloseAll();
  EXPECT_DOUBLE_EQ(p.company_.rows<povhst_rec>("povhst.m")[2].qty, 6);
  ScaleLastReceipt("PO00000001", "   1", 0, 8);
  FileCloseAll();
  EXPECT_EQ(p.company_.rows<povhst_rec>("povhst.m").size(), 2u);
}

// The receipt's variance row held by another user in a run without an
// operator: the contra goes unsplit, and the movement's transaction fails
// rather than commit it so.
TEST(VarianceRows, AVarianceRowHeldElsewhereFailsTheMovement) {
  Postings p("variance-held", {{"STNLMOVTYP", "N"}, {"STNLBSACC", "1000-00"}, {"STNLPORACC", "2100-00"},
                               {"STNLPPVACC", "6000-00"}, {"STNLPEVACC", "6100-00"}},
             "DA0501\n");
  write_variance_row(p, 1, "ORD", 100);
  write_variance_row(p, 2, "REC", 100, "GRN001");
  std::snprintf(stock_settings.order_ref, sizeof stock_settings.order_ref, "PO00000001");
  std::snprintf(stock_settings.line_ref, sizeof stock_settings.line_ref, "   1");
  p.values(100);
  fixture::while_row_held_elsewhere(p.company_.stock_path("povhst.m"), VarianceKey("PO00000001", "   1", 2), [&] {
    ASSERT_EQ(dbi_beginx(), 0);
    p.post("G", "po", 0);
    EXPECT_NE(dbi_failedx(), nullptr);
    EXPECT_LT(dbi_commitx(), 0);
  });
  EXPECT_TRUE(p.posted<stgltr_rec>("stgltr.m").empty());
}

// The project lists: "TOTAL" keeps a movement whole under the material
// code; otherwise labour 20, overhead 10, outwork 5 on 100 give 65, 10, 20
// and 5 under their codes, two layers adding up; each entry is one stprtr.m
// row, numbered on by account and reference.
TEST(ProjectLists, AMovementByProjectAndExpenseCode) {
  Postings p("project-lists", {{"PRFILESDD", "st"}, {"STPRMATEXP", "MAT"}, {"STPROVREXP", "OVH"},
                               {"STPRLABEXP", "LAB"}, {"STPROUTEXP", "OUT"}});
  p.company_.create({"prpj", "stprtr"});
  prpj_rec project{};
  std::snprintf(project.code, sizeof project.code, "%-20.20s", "PRJ1");
  project.status_letters[0] = 'P';
  p.company_.write(p.company_.stock_path("prpj.m"), &project, sizeof project);
  stquepr_rec layer{};
  std::snprintf(layer.project, sizeof layer.project, "PRJ1");
  const auto entries = [] {
    std::vector<std::pair<std::string, double>> found;
    project_list_entry entry{};
    for (int f = list_read(MaterialList(), "F", 0, nullptr, &entry); f;
         f = list_read(MaterialList(), "N", 0, nullptr, &entry))
      found.emplace_back(std::string(entry.expense_code, 3), double{entry.amount});
    return found;
  };
  StartProjectLists();
  p.values(100, 20, 10, 5);
  AddMovementToLists(&layer, &stock_settings);
  AddMovementToLists(&layer, &stock_settings);
  EXPECT_EQ(entries(), (Rows{{"LAB", 40}, {"MAT", 130}, {"OUT", 10}, {"OVH", 20}}));

  stnlmov_rec posting{};
  std::snprintf(posting.account, sizeof posting.account, "%-16.16s", "1000-00");
  std::snprintf(posting.reference, sizeof posting.reference, "%-10.10s", "WO1");
  stprtr_rec row{};
  PostProjectList(0, 'J', MaterialList(), &posting, &row);
  FileCloseAll();
  const auto written = p.company_.rows<stprtr_rec>("stprtr.m");
  ASSERT_EQ(written.size(), 4u);
  EXPECT_EQ(std::string(written[0].sequence, 6), "000000");
  EXPECT_EQ(std::string(written[3].sequence, 6), "000003");
  EXPECT_STREQ(written[0].project_marker, "P");
  EXPECT_DOUBLE_EQ(written[0].amount, -40);

  fixture::put_syskey(p.company_.sysdir(), "BMPRMATBRK", "TOTAL");
  StartProjectLists();
  AddMovementToLists(&layer, &stock_settings);
  EXPECT_EQ(entries(), (Rows{{"MAT", 100}}));
  FreeProjectLists();
}

// With DA0552 each project row written names its posting reference for the
// project's bill of materials: the transaction's key, here without works-order
// links, only for a project with a version and an expense code.
TEST(ProjectLists, AProjectRowGetsItsBillOfMaterialsReference) {
  Postings p("project-lists-pbom", {{"PRFILESDD", "st"}, {"PBFILESDD", "st"}, {"STPRMATEXP", "MAT"}}, "DA0552\n");
  p.company_.create({"prpj", "stprtr", "prer", "pbvers", "pbpost", "pborder", "pbldet"});
  prer_rec code{};
  std::snprintf(code.code, sizeof code.code, "%-20.20s", "MAT");
  code.kind[0] = 'E';
  p.company_.write(p.company_.stock_path("prer.m"), &code, sizeof code);
  pbvers_rec version{};
  std::memcpy(version.project, "PRJ1                001", 23);
  p.company_.write(p.company_.stock_path("pbvers.m"), &version, sizeof version);
  prpj_rec project{};
  std::snprintf(project.code, sizeof project.code, "%-20.20s", "PRJ1");
  project.status_letters[0] = 'P';
  p.company_.write(p.company_.stock_path("prpj.m"), &project, sizeof project);
  stquepr_rec layer{};
  std::snprintf(layer.project, sizeof layer.project, "PRJ1");
  StartProjectLists();
  p.values(100);
  AddMovementToLists(&layer, &stock_settings);
  stnlmov_rec posting{};
  std::snprintf(posting.account, sizeof posting.account, "%-16.16s", "1000-00");
  std::snprintf(posting.reference, sizeof posting.reference, "%-10.10s", "WO1");
  std::snprintf(posting.long_reference, sizeof posting.long_reference, "%-14.14s", "WO1");
  stprtr_rec row{};
  PostProjectList(0, 'J', MaterialList(), &posting, &row);
  FreeProjectLists();
  FileCloseAll();
  const auto references = p.company_.rows<pbpost_rec>("pbpost.m");
  ASSERT_EQ(references.size(), 1u);
  EXPECT_EQ(std::string(references[0].reference, 32), "1000-00         WO1       000000");
  EXPECT_EQ(references[0].line_link[0], '\0');
}

// A stprtr.m row that cannot be read is not the end of the account's rows:
// the sequence after it would be given again. The movement fails; with no
// movement open the run ends.
TEST(ProjectLists, ASequenceRowThatCannotBeReadIsNotTheFirst) {
  Postings p("project-lists-sequence", {{"PRFILESDD", "st"}});
  p.company_.create({"stprtr"});
  for (const char* key : {"1000-00         WO1       000000", "1000-00         WO1       000001"}) {
    stprtr_rec row{};
    std::memcpy(row.account, key, 32);
    p.company_.write(p.company_.stock_path("stprtr.m"), &row, sizeof row);
  }
  EXPECT_EQ(NextProjectRowSequence("1000-00", "WO1"), 2);
  FileCloseAll();
  ASSERT_EQ(fixture::damage_rows(p.company_.stock_path("stprtr.m"), "WHERE seq = (SELECT max(seq) FROM rows)"), 1);
  ASSERT_EQ(dbi_beginx(), 0);
  NextProjectRowSequence("1000-00", "WO1");
  ASSERT_NE(dbi_failedx(), nullptr);
  EXPECT_NE(std::string(dbi_failedx()).find("stprtr.m"), std::string::npos) << dbi_failedx();
  EXPECT_LT(dbi_commitx(), 0);
  EXPECT_EXIT(NextProjectRowSequence("1000-00", "WO1"), stock_fixture::ended_with_failure, "stprtr.m");
}

// A project table held by another user (a clear-down) is not an unknown
// project: the layer's value would go to no project, so the movement's
// transaction fails.
TEST(ProjectLists, AProjectTableHeldElsewhereFailsTheMovement) {
  Postings p("project-lists-held", {{"PRFILESDD", "st"}, {"STPRMATEXP", "MAT"}});
  p.company_.create({"prpj", "stprtr"});
  const stock_fixture::TableHeldElsewhere held(p.company_.stock_path("prpj.m"));
  stquepr_rec layer{};
  std::snprintf(layer.project, sizeof layer.project, "PRJ1");
  StartProjectLists();
  p.values(100);
  ASSERT_EQ(dbi_beginx(), 0);
  AddMovementToLists(&layer, &stock_settings);
  ASSERT_NE(dbi_failedx(), nullptr);
  EXPECT_NE(std::string(dbi_failedx()).find("project of the stock layer"), std::string::npos) << dbi_failedx();
  EXPECT_LT(dbi_commitx(), 0);
  FreeProjectLists();
}

// Inside the movement's transaction a posting table that the posting run
// holds is waited for within the bound, not asked about at the screen: the
// pop-up would hold the movement's rows while it stood. The transaction
// fails, nothing is posted, and the operator is told once it is over.
namespace {
void held_posting_table_in_a_transaction() {
  Postings p("post-table-held", {{"STNLMOVTYP", "O"}, {"STNLBSACC", "1000-00"}, {"STNLGRNACC", "2000-00"}});
  const std::string script = p.company_.dir() + "/keys.txt", capture = p.company_.dir() + "/screens.txt";
  std::ofstream(script) << "<ENTER>\n";
  std::string error;
  if (!screen_start({script, capture}, error)) fixture::exit_child(3);
  stock_settings.stock_run_mode = 0;
  set_run_attended(true);
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  p.values(110);
  std::string inside;
  bool failed = false, refused = false;
  {
    const stock_fixture::TableHeldElsewhere held(p.company_.stock_path("stnlmov.m"));
    if (dbi_beginx() != 0) fixture::exit_child(4);
    p.post("G", "st", 0);
    failed = dbi_failedx() != nullptr;
    inside = stock_fixture::file_text(capture);
    refused = dbi_commitx() < 0;
  }
  const std::string told = stock_fixture::file_text(capture);
  const char* text = "transferred to the nominal ledger";
  const bool quiet_inside = inside.find(text) == std::string::npos;
  const bool told_after = told.find(text) != std::string::npos;
  const bool nothing_posted = p.posted<stnlmov_rec>("stnlmov.m").empty();
  std::fprintf(stderr, "failed %d refused %d quiet %d told %d empty %d\n", failed, refused, quiet_inside, told_after,
               nothing_posted);
  fixture::exit_child(failed && refused && quiet_inside && told_after && nothing_posted ? 0 : 1);
}


// A movement letter that posts nothing is shown at the screen once the
// movement's transaction is over, never while it holds its rows.
void invalid_letter_in_a_transaction() {
  Postings p("post-letter-invalid", {{"STNLMOVTYP", "D"}, {"PR_INSTAL", "NO"}});
  const std::string script = p.company_.dir() + "/keys.txt", capture = p.company_.dir() + "/screens.txt";
  std::ofstream(script) << "<ENTER>\n";
  std::string error;
  if (!screen_start({script, capture}, error)) fixture::exit_child(3);
  stock_settings.stock_run_mode = 0;
  p.values(50);
  if (dbi_beginx() != 0) fixture::exit_child(4);
  p.post("J", "st", 1);
  const std::string inside = stock_fixture::file_text(capture);
  if (dbi_commitx() < 0) fixture::exit_child(5);
  const char* text = "transaction type invalid";
  const bool quiet_inside = inside.find(text) == std::string::npos;
  const bool told_after = stock_fixture::file_text(capture).find(text) != std::string::npos;
  std::fprintf(stderr, "quiet %d told %d\n", quiet_inside, told_after);
  fixture::exit_child(quiet_inside && told_after ? 0 : 1);
}
}  // namespace

TEST(MovementPosting, AnInvalidLetterIsShownOnceTheTransactionIsOver) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(invalid_letter_in_a_transaction(), ::testing::ExitedWithCode(0), "");
}

TEST(MovementPosting, APostingTableHeldInsideTheTransactionFailsTheMovement) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(held_posting_table_in_a_transaction(), ::testing::ExitedWithCode(0), "");
}

// A missing stnlmov.m is not waited for: the run says so in its log and
// ends.
TEST(MovementPostingDeathTest, AMissingPostingTableEndsTheRun) {
  Postings p("post-missing", {{"STNLMOVTYP", "O"}, {"STNLBSACC", "1000-00"}}, "", false);
  p.values(10);
  EXPECT_EXIT(
      {
        p.post("G", "st", 0);
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

// The expense group of a stock item and of a material comes from their
// project extensions; another type gives none.
TEST(ProjectLists, TheExpenseGroupOfAnItem) {
  stock_fixture::StockCompany company("expense-group");
  company.build({{"BM_INSTAL", "YES"}, {"BMPRPOST", "YES"}, {"PR_INSTAL", "YES"}});
  company.install("DA0550\n");
  std::filesystem::create_directories(company.dir() + "/bm");
  ASSERT_GE(dictionary::create_table("stockpr", company.stock_path("stockpr.m").c_str()), 0);
  ASSERT_GE(dictionary::create_table("bmmat", (company.dir() + "/bm/bmmat.m").c_str()), 0);
  ASSERT_GE(dictionary::create_table("bmmatpr", (company.dir() + "/bm/bmmatpr.m").c_str()), 0);
  // Each row raw: the base row by its key, the extension row by the same key
  // with its column where the extension puts it.
  const auto write_row = [&](const char* table, const std::string& path, const char* key, int at, const char* value) {
    const auto* definition = dictionary::registered(table);
    ASSERT_NE(definition, nullptr) << table;
    std::string row(definition->record_length, '\0');
    row.replace(0, std::strlen(key), key);
    if (value) row.replace(at, std::strlen(value), value);
    company.write(path, row.data(), int(row.size()));
  };
  write_row("stock", company.stock_path("stock.m"), "01P1                  ", 0, nullptr);
  write_row("stockpr", company.stock_path("stockpr.m"), "01P1                    ", 24, "STEEL");
  write_row("bmmat", company.dir() + "/bm/bmmat.m", "P1                  ", 0, nullptr);
  write_row("bmmatpr", company.dir() + "/bm/bmmatpr.m", "P1                    ", 22, "COPPER");
  EXPECT_STREQ(ItemExpenseGroup("p", "01P1"), "STEEL");
  EXPECT_STREQ(ItemExpenseGroup("S", "01P1"), "COPPER");
  EXPECT_STREQ(ItemExpenseGroup("S", "01P2"), "");
  EXPECT_STREQ(ItemExpenseGroup("X", "01P1"), "");
  FileCloseAll();
}

// The second set's work in progress: Y takes value out of the work-in-
// progress stock account into the works-order account, Z (its values
// negated) the other way.
TEST(MovementPosting, SecondSetWorkInProgress) {
  Postings p("post-wip", {{"SCFILESDD", "st"}, {"SCNLMOVTYP", "12"}, {"SCNLWIPACC", "7000-00"},
                          {"STNLWOIACC", "7100-00"}},
             "DA0553\n");
  p.company_.create({"scnlref"});
  p.values(50);
  p.post("Y", "sc", 1);
  p.post("Z", "sc", 0);
  EXPECT_EQ(p.posted<stnlmov_rec>("stnlmov.m"),
            (Rows{{"7000-00         ", -50}, {"7000-00         ", 50}, {"7100-00         ", 50},
                  {"7100-00         ", -50}}));
  EXPECT_DOUBLE_EQ(stock_settings.move_value, 50);  // left as found
}

// A reference row that cannot be read posts nothing to the accounts a
// missing row would give: inside the movement's transaction the
// transaction fails; outside one the movement's stock rows already stand,
// so the run ends naming the table rather than go on with it unposted.
TEST(MovementPosting, AnUnreadableReferenceRowPostsNothingAndIsNotPassedOver) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    const char* table;
    const char* letter;
  };
  for (const Case& c : {Case{"post-ref-unreadable", "stnlref.m", "G"}, Case{"post-wip-unreadable", "scnlref.m", "q"}}) {
    Postings p(c.name, {{"SCFILESDD", "st"}, {"SCNLMOVTYP", "3"}, {"SCNLWIPACC", "7000-00"},
                        {"SCNLADJACC", "7200-00"}, {"STNLMOVTYP", "O"}, {"STNLBSACC", "1000-00"},
                        {"STNLGRNACC", "2000-00"}},
               "DA0553\n");
    p.company_.create({"scnlref"});
    scnlref_rec second{};
    std::memcpy(second.code, "R1  ", sizeof second.code);
    std::snprintf(second.accounts[0], sizeof second.accounts[0], "7001-00");
    std::snprintf(second.accounts[1], sizeof second.accounts[1], "7201-00");
    p.company_.write(p.company_.stock_path("scnlref.m"), &second, sizeof second);
    stnlref_rec first{};
    std::memcpy(&first, "R1  ", 4);
    p.company_.write(p.company_.stock_path("stnlref.m"), &first, sizeof first);
    ASSERT_EQ(fixture::damage_rows(p.company_.stock_path(c.table)), 1) << c.name;
    p.values(50);
    const char* const module = c.letter[0] == 'q' ? "sc" : "st";
    EXPECT_EXIT(
        {
          p.post(c.letter, module, 0);
          fixture::exit_child(0);
        },
        stock_fixture::ended_with_failure, c.table)
        << c.name;
    ASSERT_EQ(dbi_beginx(), 0);
    PostStockMovement(c.letter, module, &p.stock_, "GRN001", "Receipt", "01/02/24", 0, &stock_settings, "", 0);
    EXPECT_NE(dbi_failedx(), nullptr) << c.name;
    EXPECT_LT(dbi_commitx(), 0) << c.name;
    FileCloseAll();
    EXPECT_TRUE(p.posted<stnlmov_rec>("stnlmov.m").empty()) << c.name;
  }
}
