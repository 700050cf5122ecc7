// The order-header audit: rows of the audited columns of created, amended
// and deleted order headers, their sequence numbers, the reason asked, and
// the caller's status kept throughout.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/audit/audit_sequence.h"
#include "src/audit/header_audit.h"
#include "src/audit/header_audit_tables.h"
#include "src/cyclor/rows/order_header.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tax/ec/ec_extension.h"
#include "src/tax/ec/ec_trade.h"
#include "src/datafile/tests/audit_fixture.h"
#include "src/datafile/tests/company_fixture.h"

namespace {

using audit_fixture::rows_at;

// An audited column: column, create, amend and delete flags, reason type, table.
std::string column_row(const char* column, const char* flags, const char* reason = "",
                       const char* table = "sop_order_header") {
  char text[300];
  std::snprintf(text, sizeof text,
                "row\ntable_name \"%s\"\ncolumn_name \"%s\"\ncreate_flag \"%c\"\namend_flag \"%c\"\n"
                "delete_flag \"%c\"\nreason_type \"%s\"\n",
                table, column, flags[0], flags[1], flags[2], reason);
  return text;
}

std::string company_text(const std::string& sequence_key, const std::string& columns) {
  return sequence_key + "table opaud.m\ntable opaudr.m\ntable opaudd.m\n" + columns;
}

ophead_rec header(const char* order_no, const char* customer_order, double discount = 0) {
  ophead_rec row{};
  set_row_text(row.order_no, order_no);
  set_row_text(row.customer_order, customer_order);
  row.order_discount = discount;
  return row;
}

std::vector<opaud_rec> audit_rows(const fixture::RunCompany& company) {
  std::vector<opaud_rec> rows;
  for (const std::string& row : rows_at(company.path() + "/op/opaud.m", sizeof(opaud_rec))) {
    opaud_rec audit{};
    std::memcpy(&audit, row.data(), sizeof audit);
    rows.push_back(audit);
  }
  return rows;
}

std::string sequence_key_value() { return SysKeyValue("CEAUSEQNO", "10"); }

}  // namespace

// One amended text column: one row numbered from "CEAUSEQNO", the key
// advanced; the same image again writes nothing; the status stays.
TEST(HeaderAudit, AmendRecordsTheChangedColumn) {
  fixture::RunCompany company(company_text("system CEAUSEQNO \"41\"\n", column_row("customer_order", "NYN")),
                       "header_audit_amend");
  const ophead_rec before = header("ORD1", "PO-OLD"), after = header("ORD1", "PO-NEW");
  *Geterrcode() = -3;
  AuditHeaderBefore(0, 44, &before);  // a failed read keeps nothing
  *Geterrcode() = 0;
  AuditHeaderBefore(0, 44, &before);
  *Geterrcode() = -3;
  AuditHeaderAmend(0, 44, &after);
  EXPECT_EQ(*Geterrcode(), -3);
  auto rows = audit_rows(company);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::string(rows[0].table_name, 42), "sop_order_header    ORD1                42");
  EXPECT_STREQ(rows[0].event, "A");
  EXPECT_STREQ(rows[0].column_name, "customer_order");
  EXPECT_EQ(int{rows[0].column_type}, 1);
  EXPECT_STREQ(rows[0].text_value, "PO-NEW");
  EXPECT_EQ(sequence_key_value(), "42");
  AuditHeaderAmend(0, 44, &after);
  EXPECT_EQ(audit_rows(company).size(), 1u);
  EXPECT_EQ(sequence_key_value(), "42");
}

// What an amendment records: a double only when it differs at 6 decimals, a
// text also when only its case differs.
TEST(HeaderAudit, AmendComparesAtSixDecimalsAndKeepsCase) {
  fixture::RunCompany company(
      company_text("system CEAUSEQNO \"1\"\n", column_row("customer_order", "NYN") + column_row("order_discount", "NYN")),
      "header_audit_compare");
  const ophead_rec before = header("ORD1", "po-1", 2.5);
  AuditHeaderBefore(0, 44, &before);
  const ophead_rec beyond = header("ORD1", "po-1", 2.5000004);
  AuditHeaderAmend(0, 44, &beyond);
  EXPECT_TRUE(audit_rows(company).empty());
  EXPECT_EQ(sequence_key_value(), "1");
  const ophead_rec changed = header("ORD1", "PO-1", 2.500001);
  AuditHeaderAmend(0, 44, &changed);
  const auto rows = audit_rows(company);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_STREQ(rows[0].column_name, "customer_order");
  EXPECT_STREQ(rows[0].text_value, "PO-1");
  EXPECT_STREQ(rows[1].column_name, "order_discount");
  EXPECT_EQ(double{rows[1].double_value}, 2.500001);
  EXPECT_EQ(int{rows[1].column_type}, 5);
}

// Creation and deletion record every flagged column whatever its value;
// slots outside 0 to 5 and a failed write record nothing.
TEST(HeaderAudit, CreateAndDeleteRecordEveryFlaggedColumn) {
  fixture::RunCompany company(company_text("", column_row("customer_order", "YNY") + column_row("smt_days", "YNN") +
                                            column_row("status", "NYN")),
                       "header_audit_create");
  const ophead_rec row = header("ORD2", "");
  *Geterrcode() = -3;
  AuditHeaderCreate(44, &row);
  EXPECT_TRUE(audit_rows(company).empty());
  *Geterrcode() = 0;
  AuditHeaderCreate(44, &row);
  auto rows = audit_rows(company);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_STREQ(rows[0].event, "C");
  EXPECT_STREQ(rows[0].column_name, "customer_order");
  EXPECT_STREQ(rows[0].text_value, "");
  EXPECT_STREQ(rows[1].column_name, "smt_days");
  EXPECT_EQ(int{rows[1].int_value}, 0);
  // Without "CEAUSEQNO" the core library numbers the rows.
  EXPECT_EQ(std::string(rows[0].audit_seq, 12).find_first_not_of("0123456789"), std::string::npos);

  for (int slot : {-1, 6}) {
    AuditHeaderBefore(slot, 44, &row);
    AuditHeaderAmend(slot, 44, &row);
    AuditHeaderDelete(slot, 44);
  }
  AuditHeaderDelete(0, 99);
  EXPECT_EQ(audit_rows(company).size(), 2u);
  AuditHeaderBefore(3, 44, &row);
  *Geterrcode() = -8;
  AuditHeaderDelete(3, 44);
  EXPECT_EQ(*Geterrcode(), -8);
  rows = audit_rows(company);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_STREQ(rows[2].event, "D");
  EXPECT_STREQ(rows[2].column_name, "customer_order");
}

TEST(HeaderAudit, SequenceNumbers) {
  const struct {
    const char* tag;
    const char* fixture;
    bool stored;
  } cases[] = {{"seq_empty", "system CEAUSEQNO \"\"\n", true},
               {"seq_core", "system CEAUSEQNO \"SEQNO\"\n", false},
               {"seq_missing", "", false}};
  for (const auto& c : cases) {
    fixture::RunCompany company(c.fixture, c.tag);
    char first[13] = {}, second[13] = {};
    ASSERT_EQ(NextAuditSequence(first), 1) << c.tag;
    ASSERT_EQ(NextAuditSequence(second), 1) << c.tag;
    EXPECT_EQ(std::strlen(first), 12u);
    EXPECT_LT(std::atoll(first), std::atoll(second)) << c.tag;
    if (c.stored) {
      EXPECT_EQ(std::atoll(sequence_key_value().c_str()), std::atoll(second)) << c.tag;
    }
  }
}

// The series row held by another user past the bound of a run nobody
// answers: no number, so "audit_sequence" and no row (nor a number lost),
// and the caller's status stays; once it is free the row takes 42.
TEST(HeaderAudit, ASeriesHeldByAnotherUserWritesNoRow) {
  fixture::RunCompany company(company_text("system CEAUSEQNO \"41\"\n", column_row("customer_order", "YNN")),
                              "header_audit_held");
  fixture::Shown::capture();
  const ophead_rec row = header("ORD5", "PO-5");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.path() + "/sysdir.m", "CEAUSEQNO", [&] {
    *Geterrcode() = 0;
    AuditHeaderCreate(44, &row);
    EXPECT_EQ(*Geterrcode(), 0);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_TRUE(audit_rows(company).empty());
  ASSERT_EQ(fixture::Shown::popups().size(), 1u);
  EXPECT_EQ(fixture::Shown::popups()[0][0], fmsg("audit_sequence", "", 0));
  EXPECT_EQ(sequence_key_value(), "41");

  AuditHeaderCreate(44, &row);
  const auto rows = audit_rows(company);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::string(rows[0].audit_seq, 12), "          42");
}

// A column the table lacks is shown and left out; the others are recorded.
TEST(HeaderAudit, UnknownColumnIsLeftOut) {
  fixture::RunCompany company(company_text("", column_row("no_such_col", "YYY") + column_row("status", "YNN")),
                       "header_audit_unknown");
  company.script("<ENTER>\n");
  const ophead_rec row = header("ORD3", "");
  AuditHeaderCreate(44, &row);
  EXPECT_NE(company.capture().find(fmsg("column_missing", "no_such_col", "sop_order_header", 0)), std::string::npos)
      << company.capture();
  ASSERT_EQ(audit_rows(company).size(), 1u);
  EXPECT_STREQ(audit_rows(company)[0].column_name, "status");
}

// A column with a reason type asks for the reason: F1 cannot leave, an
// unknown code is refused, a known one is written with the notes.
TEST(HeaderAudit, ReasonIsAskedUntilAKnownCodeIsGiven) {
  fixture::RunCompany company(company_text("system CEAUSEQNO \"7\"\n", column_row("customer_order", "NYN", "001")) +
                           "table cenatype.m\nrow\ntype \"001\"\nvalidation \"v\"\ncode_format \"U10\"\n"
                           "table cenacode.m\nrow\nnarr_key \"001LATE\"\ndescription \"Delivered late\"\n",
                       "header_audit_reason");
  company.script("<F1>\nNONE<F9>\n<ENTER>\nLATE\nCustomer asked\n<F9>\n");
  const ophead_rec before = header("ORD4", "PO-OLD"), after = header("ORD4", "PO-NEW");
  AuditHeaderBefore(0, 44, &before);
  AuditHeaderAmend(0, 44, &after);
  const auto reasons = rows_at(company.path() + "/op/opaudr.m", sizeof(opaudr_rec));
  ASSERT_EQ(reasons.size(), 1u);
  opaudr_rec reason{};
  std::memcpy(&reason, reasons[0].data(), sizeof reason);
  EXPECT_STREQ(reason.audit_seq, "           8");
  EXPECT_STREQ(reason.reason_type, "001");
  EXPECT_STREQ(reason.reason_code, "LATE");
  EXPECT_STREQ(reason.notes1, "Customer asked");
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("PO-OLD"), std::string::npos) << screens;
  EXPECT_NE(screens.find("PO-NEW"), std::string::npos);
  EXPECT_NE(screens.find("ORD4"), std::string::npos);
}

// An amendment stored inside the caller's transaction: the reason is asked
// once it has committed, never while it holds the document's rows; an
// amendment rolled back asks none.
TEST(HeaderAudit, AReasonIsAskedAfterTheCallersTransaction) {
  for (const bool committed : {true, false}) {
    fixture::RunCompany company(
        company_text("system CEAUSEQNO \"7\"\n", column_row("customer_order", "NYN", "001")) +
            "table cenatype.m\nrow\ntype \"001\"\nvalidation \"v\"\ncode_format \"U10\"\n"
            "table cenacode.m\nrow\nnarr_key \"001LATE\"\ndescription \"Delivered late\"\n",
        committed ? "header_audit_after_commit" : "header_audit_after_abort");
    company.script("LATE\nCustomer asked\n<F9>\n");
    const ophead_rec before = header("ORD4", "PO-OLD"), after = header("ORD4", "PO-NEW");
    AuditHeaderBefore(0, 44, &before);
    ASSERT_EQ(dbi_beginx(), 0);
    AuditHeaderAmend(0, 44, &after);
    EXPECT_EQ(company.capture().find("PO-NEW"), std::string::npos) << "asked inside the transaction";
    if (committed) {
      EXPECT_EQ(dbi_commitx(), 0);
    } else {
      dbi_abortx();
    }
    const auto reasons = rows_at(company.path() + "/op/opaudr.m", sizeof(opaudr_rec));
    ASSERT_EQ(reasons.size(), committed ? 1u : 0u);
    EXPECT_EQ(company.capture().find("PO-NEW") != std::string::npos, committed);
    if (!committed) continue;
    opaudr_rec reason{};
    std::memcpy(&reason, reasons[0].data(), sizeof reason);
    EXPECT_STREQ(reason.audit_seq, "           8");
    EXPECT_STREQ(reason.reason_code, "LATE");
    EXPECT_STREQ(reason.notes1, "Customer asked");
    ASSERT_EQ(audit_rows(company).size(), 1u);
  }
}

// The EC extension of an order header: its creation by the order's EC
// details and its deletion are recorded under "sop_header_ec".
TEST(HeaderAudit, EcHeaderRowsAreRecorded) {
  fixture::RunCompany company(company_text("", column_row("our_vat_state", "YNY", "", "sop_header_ec")) +
                           "system SL_INSTAL \"YES\"\nsystem ECSTATE \"DE\"\ntable slcuste.m\ntable opheade.m\n",
                       "header_audit_ec");
  ASSERT_EQ(ec_transaction_head_details("ORD9", "CUST01", "", 8, 1, -1, 0, "", 0), -1);
  ASSERT_EQ(ec_extension_delete("ORD9      ", ec_kind::order_header, 0, 0, ""), -1);
  const auto rows = audit_rows(company);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::string(rows[0].table_name, 30), "sop_header_ec       ORD9      ");
  EXPECT_STREQ(rows[0].event, "C");
  EXPECT_STREQ(rows[0].text_value, "DE");
  EXPECT_STREQ(rows[1].event, "D");
  EXPECT_STREQ(rows[1].column_name, "our_vat_state");
}
