// The despatch and ship note print run: the documents printed and their
// blocks, the order status and its audit, the ship-note number and history,
// the picking-list modes, companies, the caller's spools and the refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/run.h"
#include "platform/core/output/spool.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/salestax/salestax.h"
#include "src/audit/header_audit_tables.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/tests/audit_fixture.h"
#include "src/despatch/notes/despatch_note_print.h"
#include "src/despatch/notes/ship/ship_history_row.h"
#include "src/despatch/notes/ship/ship_print_options.h"
#include "src/despatch/tests/note_print_fixture.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Orders 0000100 (awaiting despatch), 0000110 (despatch note sent) and
// 0000120 (back order) of customer ACME on picking list 000007, and order
// 0000130 of customer BETA; the audit follows the status column.
constexpr const char* notes_company = R"(
system LASTSHNO01 "9999999999"
system LASTSHFM01 "0000000119"
system ST_INSTAL "YES"
system CEAUSEQNO "1"
table opaud.m
table opaudr.m
table opaudd.m
row
  table_name "sop_order_header"
  column_name "status"
  create_flag "N"
  amend_flag "Y"
  delete_flag "N"
table stshist.m
table opdet.m
table opmem.m
table stque.m
table ophtxt
table slcust.m
row
  0 "ACME"
  20 "Acme Trading"
row
  0 "BETA"
  20 "Beta Stores"
table ophead.m
row
  0 "0000100"
  22 "ACME"
  32 "Acme Trading"
  66 "1 High Street"
  168 "Far Town"
  338 "5"
  426 "2"
row
  0 "0000110"
  22 "ACME"
  32 "Acme Trading"
  338 "6"
row
  0 "0000120"
  22 "ACME"
  32 "Acme Trading"
  338 "4"
row
  0 "0000130"
  22 "BETA"
  32 "Beta Stores"
  338 "5"
table oppick.m
row
  0 "000007"
  44 "0000100   1"
row
  0 "000007"
  38 "0001"
  44 "0000110   1"
row
  0 "000007"
  38 "0002"
  44 "0000120   1"
row
  0 "000008"
  44 "0000130   1"
)";

// The company with a system key of its own in place of the usual one.
std::string notes_text(const std::string& own_key = "") {
  std::string text = std::string(ledger_currency) + note_fixture::note_keys + notes_company;
  if (own_key.empty()) return text;
  const std::string name = own_key.substr(0, own_key.find(' ', 7));
  const std::size_t at = text.find(name + " ");
  if (at != std::string::npos) text.erase(at, text.find('\n', at) - at + 1);
  return own_key + "\n" + text;
}

using note_fixture::occurrences;
using note_fixture::spool_text;

class NoteRun {
 public:
  explicit NoteRun(const fixture::RunCompany& company) {
    setapp("op", "op_pick_list", 10);
    head_ = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
    line_ = dbi_open(company.file("op/opdet.m").c_str(), 2, 0, 0);
    pick_ = dbi_open(company.file("op/oppick.m").c_str(), 2, 0, 0);
  }
  ~NoteRun() {
    for (int handle : {head_, line_, pick_}) dbi_close(handle, 0);
  }
  // A run with the caller's document spool, as the picking list makes it.
  ship_print_options caller_options(const char* department = "01") {
    ship_print_options options{};
    std::snprintf(options.shipdept, sizeof options.shipdept, "%s", department);
    std::snprintf(options.company, sizeof options.company, "A");
    std::snprintf(options.product_labels, sizeof options.product_labels, "N");
    std::snprintf(options.consignment_labels, sizeof options.consignment_labels, "N");
    options.shipform = -1;
    FILE* spool = nullptr;
    int number = 0;
    spoolopn(9, "notes", &spool, &number, "");
    options.doc_spool = options.doc_spool_no = number;
    return options;
  }
  void close(ship_print_options& options) { spoolcl(spool_stream(options.doc_spool), options.doc_spool); }
  int one(const char* order, int kind, ship_print_options* options, int source = 2) {
    return despatch_note_print("", 0, head_, line_, 0, source, order, "", 'o', "", -1, 1, kind, options);
  }
  int list(const char* list_no, int mode, int kind, ship_print_options* options) {
    return despatch_note_print(list_no, pick_, head_, line_, -1, 2, "", "", 'o', "\0\1\2", -1, mode, kind, options);
  }

 private:
  int head_ = -1, line_ = -1, pick_ = -1;
};

ophead_rec header_of(const fixture::RunCompany& company, const char* order) {
  ophead_rec row{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order);
  const int handle = dbi_open(company.file("op/ophead.m").c_str(), 0, 0, 0);
  if (dbi_read(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row) < 0) ADD_FAILURE() << order;
  dbi_close(handle, 0);
  return row;
}

std::string syskey(const fixture::RunCompany& company, const char* name) {
  sysdir_rec row{};
  char key[12] = {};
  std::snprintf(key, sizeof key, "%s", name);
  if (!fixture::read_row(company.file("sysdir.m"), std::string(key, sizeof key), &row, sizeof row)) return "<none>";
  return row.value;
}

TEST(DespatchNotePrint, AnOrderAwaitingDespatchPrintsItsNoteAndIsMarkedSent) {
  fixture::RunCompany company(notes_text(), "note_one_order", {}, "<F9>\n");
  NoteRun run(company);
  ship_print_options options{};
  std::snprintf(options.shipdept, sizeof options.shipdept, "01");
  ophead_rec order = header_of(company, "0000100");
  EXPECT_EQ(run.one(reinterpret_cast<const char*>(&order), 4, &options, -1), 0);
  EXPECT_EQ(int{options.doc_count}, 1);
  EXPECT_EQ(spool_stream(options.doc_spool_no), nullptr);  // its own spool handed over
  EXPECT_STREQ(header_of(company, "0000100").status, "6");
  const auto audit = audit_fixture::rows_at(company.file("op/opaud.m"), sizeof(opaud_rec));
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_NE(audit[0].find("status"), std::string::npos);

  // The run's own spool: heads 1, 2, 3 and 5 on the one page, and the last tail.
  const std::string text = spool_text(options.doc_spool_no);
  EXPECT_EQ(occurrences(text, "DESPATCH NOTE"), 1) << text;               // header_1
  EXPECT_EQ(occurrences(text, "Deliver to:"), 1) << text;                 // header_2
  EXPECT_EQ(occurrences(text, "Customer order:"), 1) << text;             // header_3
  EXPECT_EQ(occurrences(text, "Continued from page"), 0) << text;         // no header_4 on page 1
  EXPECT_EQ(occurrences(text, "Product              Description"), 1);  // header_5
  EXPECT_EQ(occurrences(text, "Weight:"), 1) << text;                     // tail_end
  EXPECT_NE(text.find("0000100"), std::string::npos);
  EXPECT_NE(text.find("1 High Street"), std::string::npos);

  // An order that is not awaiting despatch keeps its status.
  ship_print_options caller = run.caller_options();
  ophead_rec back_order = header_of(company, "0000120");
  run.one(reinterpret_cast<const char*>(&back_order), 4, &caller);
  EXPECT_STREQ(header_of(company, "0000120").status, "4");
  EXPECT_EQ(int{caller.doc_count}, 1);
  run.close(caller);
}

TEST(DespatchNotePrint, ConsignmentAndAddressLabelsPrintTheOrdersLabelCount) {
  fixture::RunCompany company(notes_text(), "note_labels");
  NoteRun run(company);
  ship_print_options options = run.caller_options();
  options.consignment_labels[0] = 'y';
  options.address_labels = 1;
  FILE* consignment = nullptr;
  FILE* address = nullptr;
  spoolopn(21, "labels", &consignment, &options.consignment_label_spool_no, "");
  spoolopn(21, "labels", &address, &options.address_label_spool_no, "");
  options.consignment_label_spool = options.consignment_label_spool_no;
  options.address_label_spool = options.address_label_spool_no;
  run.one("0000100", 4, &options);  // two labels
  run.one("0000110", 4, &options);  // none
  spoolcl(consignment, options.consignment_label_spool_no);
  spoolcl(address, options.address_label_spool_no);
  run.close(options);
  const std::string consignments = spool_text(options.consignment_label_spool_no);
  EXPECT_EQ(occurrences(consignments, "Consignment label 0"), 2) << consignments;
  EXPECT_NE(consignments.find("Consignment label 01"), std::string::npos) << consignments;
  EXPECT_NE(consignments.find("Consignment label 02"), std::string::npos) << consignments;
  EXPECT_EQ(occurrences(consignments, "Acme Trading"), 2) << consignments;  // label_header2 each time
  const std::string addresses = spool_text(options.address_label_spool_no);
  EXPECT_EQ(occurrences(addresses, "Acme Trading"), 2) << addresses;
  EXPECT_EQ(occurrences(addresses, "1 High Street"), 2) << addresses;
}

TEST(DespatchNotePrint, AForeignCustomersDeliveryAddressTakesItsTaxForm) {
  fixture::RunCompany company(notes_text(), "note_tax_address", {"DA0263"});
  salestax::clear_country_indicators();
  salestax::set_country_indicator("ACME", 1);
  NoteRun run(company);
  ship_print_options options = run.caller_options();
  run.one("0000100", 4, &options);
  run.close(options);
  salestax::clear_country_indicators();
  const std::string text = spool_text(options.doc_spool_no);
  EXPECT_NE(text.find("\nAcme Trading, 1 High Street, Far"), std::string::npos) << text;  // del_add_4
  EXPECT_EQ(text.find("Far Town"), std::string::npos) << text;                           // no del_add_5
}

TEST(DespatchNotePrint, AShipNoteNumbersTheOrderOnceAndRecordsEachPrinting) {
  fixture::RunCompany company(notes_text(), "note_ship_numbers");
  NoteRun run(company);
  ship_print_options options = run.caller_options();
  options.shipform = 120;
  run.one("0000100", 3, &options);
  ophead_rec header = header_of(company, "0000100");
  EXPECT_STREQ(header.shipno, "0000000001");
  EXPECT_STREQ(header.ship_flag, "P");
  EXPECT_STREQ(header.status, "5");  // a ship note leaves the status
  EXPECT_EQ(syskey(company, "LASTSHFM01"), "0000000120");
  run.one("0000100", 3, &options);  // the reprint
  EXPECT_STREQ(header_of(company, "0000100").shipno, "0000000001");
  EXPECT_EQ(syskey(company, "LASTSHNO01"), "0000000001");
  const auto rows = fixture::rows_of<stshist_rec>(company.file("st/stshist.m"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::string(rows[0].history_key), "010000000001  1");
  EXPECT_STREQ(rows[0].document_ref, "OP0000100   ");
  EXPECT_STREQ(rows[0].first_form, "010000000120");
  EXPECT_STREQ(rows[0].superseded, "Y");
  EXPECT_EQ(std::string(rows[1].history_key), "010000000001  2");
  EXPECT_STREQ(rows[1].superseded, "N");
  EXPECT_EQ(int{options.doc_count}, 2);
  run.close(options);
  EXPECT_EQ(occurrences(spool_text(options.doc_spool_no), "SHIP NOTE        Number: 0000000001"), 2);
}

// Forty header texts of an order, and one that is not for despatch documents.
std::string header_texts() {
  std::string rows = "table ophtxt\n";
  for (int i = 1; i <= 41; ++i) {
    char row[160];
    std::snprintf(row, sizeof row, "row\n  0 \"   0000100%3d\"\n  14 \"%s\"\n  18 \"text line %d\"\n", i,
                  i == 41 ? "dx" : "di", i);
    rows += row;
  }
  return rows;
}

// Each ship note of a run starts on the form after the last one the note
// before it used: no two notes are recorded on one pre-numbered form.
TEST(DespatchNotePrint, ShipNotesOfOneRunTakeFormsOneAfterAnother) {
  fixture::RunCompany company(notes_text(), "note_ship_forms");
  NoteRun run(company);
  ship_print_options options = run.caller_options();
  options.shipform = 120;
  run.list("000007", 2, 3, &options);
  run.close(options);
  ASSERT_EQ(int{options.doc_count}, 3);
  const auto rows = fixture::rows_of<stshist_rec>(company.file("st/stshist.m"));
  ASSERT_EQ(rows.size(), 3u);
  const char* const expected[][3] = {{"010000000001  1", "010000000120", "0000000120"},
                                     {"010000000002  1", "010000000121", "0000000121"},
                                     {"010000000003  1", "010000000122", "0000000122"}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(std::string(rows[i].history_key), expected[i][0]) << i;
    EXPECT_STREQ(rows[i].first_form, expected[i][1]) << i;
    EXPECT_STREQ(rows[i].last_form, expected[i][2]) << i;
  }
  EXPECT_EQ(syskey(company, "LASTSHFM01"), "0000000122");
  EXPECT_EQ(double{options.shipform}, 123);  // where the caller's next call starts
}

TEST(DespatchNotePrint, AFullPageEndsWithTheContinuedTailAndTheNextPageHead) {
  std::string text = notes_text();
  text.replace(text.find("table ophtxt\n"), std::string("table ophtxt\n").size(), header_texts());
  fixture::RunCompany company(text, "note_pages", {"DA0720"});
  NoteRun run(company);
  ship_print_options options = run.caller_options();
  options.shipform = 120;
  run.one("0000100", 3, &options);
  run.close(options);
  const std::string printed = spool_text(options.doc_spool_no);
  EXPECT_EQ(occurrences(printed, "Customer order:"), 1) << printed;       // header_3 on page 1 only
  EXPECT_EQ(occurrences(printed, "Continued from page 2"), 1) << printed;  // header_4 on page 2
  EXPECT_EQ(occurrences(printed, "continued  Continued"), 1) << printed;   // one tail_continue
  EXPECT_EQ(occurrences(printed, "Weight:"), 1) << printed;               // and the last tail
  EXPECT_EQ(occurrences(printed, "\f"), 1) << printed;
  EXPECT_NE(printed.find("text line 40"), std::string::npos);
  EXPECT_EQ(printed.find("text line 41"), std::string::npos);  // "dx" is not for despatch documents
  const auto rows = fixture::rows_of<stshist_rec>(company.file("st/stshist.m"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].last_form, "0000000121");  // two pages from form 120
}

TEST(DespatchNotePrint, APickingListPassesOverSentNotesUnlessIncludedOrReprinted) {
  const struct {
    int mode;
    int printed;
    const char* sent_status;
  } cases[] = {{2, 2, "6"}, {12, 3, "6"}, {5, 3, "6"}, {15, 3, "6"}};
  for (const auto& c : cases) {
    fixture::RunCompany company(notes_text(), "note_list_modes");
    NoteRun run(company);
    ship_print_options options = run.caller_options();
    options.doc_count = 4;  // the caller's count runs on
    run.list("000007", c.mode, 4, &options);
    EXPECT_EQ(int{options.doc_count}, 4 + c.printed) << c.mode;
    EXPECT_STREQ(header_of(company, "0000100").status, "6") << c.mode;
    EXPECT_STREQ(header_of(company, "0000110").status, c.sent_status) << c.mode;
    EXPECT_STREQ(header_of(company, "0000130").status, "5") << c.mode;  // on another list
    run.close(options);
    const std::string text = spool_text(options.doc_spool_no);
    EXPECT_EQ(text.find("0000110") != std::string::npos, c.printed == 3) << c.mode << text;
    EXPECT_EQ(occurrences(text, "REPRINT"), c.mode % 10 == 5 ? 3 : 0) << c.mode;
  }
}

TEST(DespatchNotePrint, BackOrdersAreLeftOutWithTheBackOrderFeature) {
  fixture::RunCompany company(notes_text(), "note_back_orders", {"DA0609"});
  NoteRun run(company);
  ship_print_options options = run.caller_options();
  run.list("000007", 12, 4, &options);
  EXPECT_EQ(int{options.doc_count}, 2);
  run.close(options);
  EXPECT_EQ(spool_text(options.doc_spool_no).find("0000120"), std::string::npos);
}

TEST(DespatchNotePrint, WithSeveralCompaniesOnlyTheChosenCompanysOrdersPrint) {
  fixture::RunCompany company(notes_text(R"(system SLMULTCOMP "YES")"), "note_companies");
  NoteRun run(company);
  ship_print_options options = run.caller_options();
  options.company[0] = 'B';
  run.one("0000100", 4, &options);
  EXPECT_EQ(int{options.doc_count}, 0);
  EXPECT_STREQ(header_of(company, "0000100").status, "5");  // not marked sent either
  run.one("0000130", 4, &options);
  EXPECT_EQ(int{options.doc_count}, 1);
  EXPECT_STREQ(header_of(company, "0000130").status, "6");
  run.close(options);
  EXPECT_EQ(spool_text(options.doc_spool_no).find("0000100"), std::string::npos);
}

TEST(DespatchNotePrint, AShipNoteRunWithoutItsSeriesReturnsAtOnce) {
  fixture::RunCompany company(notes_text(), "note_no_series", {}, "<ENTER>\n");
  NoteRun run(company);
  ship_print_options options{};
  std::snprintf(options.shipdept, sizeof options.shipdept, "07");
  run.one("0000100", 3, &options, -1);
  EXPECT_NE(company.capture().find("Ship department 07 has no ship note series"), std::string::npos)
      << company.capture();
  EXPECT_EQ(int{options.doc_count}, 0);
  EXPECT_STREQ(header_of(company, "0000100").shipno, "");
}

// Legal paper is a run-wide setting held for the process: the refusal is
// shown in a process of its own.
TEST(DespatchNotePrint, ALegalPaperShipNoteNeedsPaymentLetters) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        bool refused = false;
        {
          fixture::RunCompany company(notes_text(R"(system LEGALPAPER "INVOICE")"), "note_no_letters", {},
                                      "<ENTER>\n");
          NoteRun run(company);
          ship_print_options options = run.caller_options();
          run.one("0000100", 3, &options);
          run.close(options);
          refused = company.capture().find("payment letters") != std::string::npos && options.doc_count == 0 &&
                    header_of(company, "0000100").shipno[0] == '\0';
        }
        std::exit(refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A header that cannot be rewritten (here: the caller's handle is read
// only) ends the run with "system_error": nothing is committed, so the
// order is not left numbered or sent by a note that claims otherwise.
TEST(DespatchNotePrint, AHeaderThatCannotBeRewrittenEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child runs on this company
  for (const int kind : {3, 4}) {
    fixture::RunCompany company(notes_text(), "note_header_refused", {}, "<ENTER>\n");
    EXPECT_EXIT(
        {
          setapp("op", "op_pick_list", 10);
          const int head = dbi_open(company.file("op/ophead.m").c_str(), 0, 0, 0);
          const int line = dbi_open(company.file("op/opdet.m").c_str(), 0, 0, 0);
          ship_print_options options{};
          std::snprintf(options.shipdept, sizeof options.shipdept, "01");
          options.shipform = -1;
          FILE* spool = nullptr;
          int number = 0;
          spoolopn(9, "notes", &spool, &number, "");
          options.doc_spool = options.doc_spool_no = number;
          despatch_note_print("", 0, head, line, 0, 2, "0000100", "", 'o', "", -1, 1, kind, &options);
          std::exit(9);  // the run went on
        },
        ::testing::ExitedWithCode(exit_status::failed), "")
        << kind;
    EXPECT_NE(company.capture().find("System error"), std::string::npos) << company.capture();
    const ophead_rec header = header_of(company, "0000100");
    EXPECT_STREQ(header.status, "5") << kind;
    EXPECT_STREQ(header.shipno, "") << kind;
    EXPECT_EQ(syskey(company, "LASTSHNO01"), "9999999999") << kind;  // no number given away
  }
}

// A ship history that cannot be kept ends the run in the same way: the
// order is not left numbered by a printing nothing records.
TEST(DespatchNotePrint, AShipHistoryThatCannotBeWrittenEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child runs on this company
  fixture::RunCompany company(notes_text(), "note_history_refused", {}, "<ENTER>\n");
  ASSERT_TRUE(fixture::damage_table(company.file("st/stshist.m")));
  EXPECT_EXIT(
      {
        NoteRun run(company);
        ship_print_options options = run.caller_options();
        run.one("0000100", 3, &options);
        std::exit(9);  // the run went on
      },
      ::testing::ExitedWithCode(exit_status::failed), "");
  EXPECT_NE(company.capture().find("System error"), std::string::npos) << company.capture();
  EXPECT_STREQ(header_of(company, "0000100").shipno, "");
  EXPECT_EQ(syskey(company, "LASTSHNO01"), "9999999999");
}

// An order header another user holds is not waited on with a pop-up inside
// the order's transaction: past the run's bound that order alone is refused,
// rolled back and told once its transaction is over, and the run goes on with
// the orders after it; a caller printing the one order goes on too.
TEST(DespatchNotePrint, AHeaderHeldPastTheBoundRefusesThatOrderAlone) {
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  const bool attended = run_attended();
  fixture::RunCompany company(notes_text(), "note_header_held", {}, "<ENTER>\n<ENTER>\n");
  ship_print_options list{}, one{};
  fixture::while_row_held_elsewhere(company.file("op/ophead.m"), "0000100   ", [&] {
    set_run_attended(true);  // somebody at the screen, who is not asked inside the order
    NoteRun run(company);
    list = run.caller_options();
    EXPECT_EQ(run.list("000007", 12, 4, &list), 0);
    run.close(list);
    one = run.caller_options();
    EXPECT_EQ(run.one("0000100", 3, &one), 0);
    run.close(one);
  });
  set_run_attended(attended);
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(occurrences(company.capture(), "Order 0000100 is in use by another user"), 2) << company.capture();
  EXPECT_EQ(company.capture().find("System error"), std::string::npos) << company.capture();
  const ophead_rec held = header_of(company, "0000100");
  EXPECT_STREQ(held.status, "5");
  EXPECT_STREQ(held.shipno, "");
  EXPECT_EQ(syskey(company, "LASTSHNO01"), "9999999999");  // no number given away
  EXPECT_EQ(int{list.doc_count}, 2);                       // 0000110 and 0000120
  const std::string printed = spool_text(list.doc_spool_no);
  EXPECT_EQ(printed.find("0000100"), std::string::npos) << printed;
  EXPECT_NE(printed.find("0000110"), std::string::npos) << printed;
  EXPECT_NE(printed.find("0000120"), std::string::npos) << printed;
  EXPECT_EQ(int{one.doc_count}, 0);
  EXPECT_EQ(spool_text(one.doc_spool_no), "");
}

// Each order's rows stand on their own: when the second ship note of a list
// cannot be recorded (the history row of its earlier printing held past the
// run's bound), the run ends with the first order numbered, recorded and
// printed, and nothing of the second, on the tables or on the spool.
TEST(DespatchNotePrint, ARefusedOrderLeavesTheOrdersBeforeItWhole) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child runs on this company
  fixture::RunCompany company(notes_text(), "note_second_refused", {}, "<ENTER>\n<ENTER>\n");
  ship_print_options options{};
  {
    NoteRun run(company);
    ship_print_options earlier = run.caller_options();
    run.one("0000110", 3, &earlier);  // ship note 0000000001, history row 1
    run.close(earlier);
    options = run.caller_options();
  }
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("st/stshist.m"), "010000000001  1", [&] {
    EXPECT_EXIT(
        {
          NoteRun run(company);
          run.list("000007", 2, 3, &options);
          std::exit(9);  // the run went on
        },
        ::testing::ExitedWithCode(exit_status::failed), "");
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_NE(company.capture().find("System error"), std::string::npos) << company.capture();
  const ophead_rec first = header_of(company, "0000100");
  EXPECT_STREQ(first.shipno, "0000000002");
  EXPECT_STREQ(first.ship_flag, "P");
  EXPECT_EQ(syskey(company, "LASTSHNO01"), "0000000002");
  const auto rows = fixture::rows_of<stshist_rec>(company.file("st/stshist.m"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_STREQ(rows[0].superseded, "N");  // the second order's earlier printing, as it was
  EXPECT_EQ(std::string(rows[1].history_key), "010000000002  1");
  EXPECT_STREQ(rows[1].document_ref, "OP0000100   ");
  const std::string printed = spool_text(options.doc_spool_no);
  EXPECT_EQ(occurrences(printed, "SHIP NOTE        Number: 0000000002"), 1) << printed;
  EXPECT_EQ(printed.find("0000000001"), std::string::npos) << printed;
  spoolcl(spool_stream(options.doc_spool), options.doc_spool);
}

TEST(DespatchNotePrint, AnEmptyListSaysNoNoteWasPrintedOnlyWithItsOwnSpool) {
  fixture::RunCompany company(notes_text(), "note_empty_list", {}, "<F9>\n<ENTER>\n");
  NoteRun run(company);
  ship_print_options options{};
  std::snprintf(options.shipdept, sizeof options.shipdept, "01");
  despatch_note_print("000099", 0, -1, -1, -1, -1, "", "", 'o', "", -1, 2, 4, &options);
  EXPECT_NE(company.capture().find("No despatch notes were printed"), std::string::npos) << company.capture();
  // Its own document spool, with no document on it, is not handed over.
  FILE* unused = spool_stream(options.doc_spool_no);
  EXPECT_NE(unused, nullptr);
  if (unused) spoolcl(unused, options.doc_spool_no);
}

}  // namespace
