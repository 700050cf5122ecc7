// The VAT of a ledger document: the check of its VAT slots against its goods
// and the rebuild of its VAT slots, on a document table of the test's own.
#include <gtest/gtest.h>

#include <fstream>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/datafile/extensions/extension.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/tax/registers/vat_document.h"
#include "tools/child_exit.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// The rows are read and written as raw bytes of this size, so the document table has to be created
// with the same record length.
constexpr int row_size = sizeof(vat_doc_row);

// Document rows keyed "%-10.10s%4d" of document and line number.
int read_next(int handle, void* row, const char* key) {
  // The next row counts only while its first ten bytes match the document, which ends the walk at
  // the next document or at a failed read. The key passed in must therefore be padded to ten
  // characters, as in "DOC1      ". The bytes are compared only after a successful read.
  return dbi_read(handle, readmode::next, nullptr, 1, lockflag::none, row, row_size) >= 0 &&
         std::memcmp(row, key, 10) == 0;
}
int rewrite(int handle, void* row) { return dbi_rewrt(handle, row, row_size, 0); }
int write(int handle, void* row, const char*) { return dbi_write(handle, row, row_size, 0); }
void set_key(void* row, const char* part, int number) {
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s%4d", part, number);
  std::memcpy(row, key, 14);
}
// The caller's buffer needs 11 bytes: ten of key, blanks kept, and the terminator added here.
void key_part(const void* row, char* part) {
  std::memcpy(part, row, 10);
  part[10] = '\0';
}
// The four digits have no terminator of their own in the row, so they are copied into a string
// before atoi reads them. Leading blanks are skipped, and "   3" gives 3.
void line_number(const void* row, int* number) {
  *number = std::atoi(std::string(static_cast<const char*>(row) + 10, 4).c_str());
}
// The callbacks through which the tax code walks and changes the table. They are set by position,
// so their order must follow the members of vat_doc_ops.
const vat_doc_ops ops{read_next, rewrite, write, set_key, key_part, line_number};

struct slot {
  // Both texts are borrowed, not copied: they must live until add_row has put them into a row.
  const char* type;
  const char* code;
  double amount;
};

// Codes C01 to C11 at 10 %, V20 at 20 %, Z00 at 0 %, each with a nominal.
std::string vat_codes() {
  // The company's table text. Each nominal is "N" and the code, as NC01 for C01, so a test can
  // tell from a slot's nominal which code filled it.
  std::string text = "table cevat.m\n";
  auto code = [&](const std::string& name, double rate) {
    text += "row\n  vat_code \"" + name + "\"\n  vat_rate " + std::to_string(rate) + "\n  nominal_account \"N" +
            name + "\"\n";
  };
  for (int i = 1; i <= 11; ++i) code((i < 10 ? "C0" : "C") + std::to_string(i), 10);
  code("V20", 20);
  code("Z00", 0);
  return text;
}

class DocumentCompany : public fixture::RunCompany {
 public:
  // The tag is more than a label: "extended" in it switches on DA0370 and DA0361, "converted"
  // switches on DA0659, and any other tag runs with none of them. Renaming a test's company can
  // therefore change the rules it runs under. The keys answer the messages that the run shows.
  explicit DocumentCompany(const char* tag, const std::string& keys = "")
      : fixture::RunCompany(vat_codes() + "table cevatg.m\ntable cevatrx.m\n", tag,
                            std::string(tag).find("extended") != std::string::npos
                                ? std::vector<std::string>{"DA0370", "DA0361"}
                            : std::string(tag).find("converted") != std::string::npos
                                ? std::vector<std::string>{"DA0659"}
                                : std::vector<std::string>{},
                            keys) {
    path_ = file("documents.m");
    // The key is the first 14 bytes of the row, the same length that set_key writes.
    EXPECT_EQ(dbi_create(path_.c_str(), 1, row_size, 1, 1, 0, 14, 0, 0), 0);
    handle_ = dbi_open(path_.c_str(), 2, 0, 0);
  }
  ~DocumentCompany() { dbi_close(handle_, 0); }
  int handle() const { return handle_; }
  // Fills the slots from the first and leaves the rest zeroed, which makes them free. There is no
  // bounds check, so a row takes at most its ten slots. Each used slot, VAT ones included, gets
  // the nominal GOODS, so a rebuilt VAT slot shows itself by its changed nominal.
  void add_row(int number, const std::vector<slot>& slots) {
    vat_doc_row row{};
    set_key(&row, "DOC1", number);
    for (std::size_t i = 0; i < slots.size(); ++i) {
      std::snprintf(row.slot_nominal[i], sizeof row.slot_nominal[i], "GOODS");
      std::snprintf(row.slot_type[i], sizeof row.slot_type[i], "%s", slots[i].type);
      std::snprintf(row.slot_vat_code[i], sizeof row.slot_vat_code[i], "%s", slots[i].code);
      // Amount and base amount are equal, as in a document of the company's own currency.
      row.slot_amount[i] = row.slot_amount_base[i] = slots[i].amount;
    }
    ASSERT_GE(dbi_write(handle_, &row, row_size, 0), 0);
  }
  // Read afresh from the file at each call, so a test sees what was stored and not a copy kept in
  // memory.
  std::vector<vat_doc_row> rows() const { return fixture::rows_of<vat_doc_row>(path_); }

 private:
  std::string path_;
  int handle_ = -1;
};

// The document type "S" comes before the empty text here but after it in the rebuild below. Both
// are plain strings, so the compiler would not notice a swap.
void check(const DocumentCompany& company) {
  vat_document_check(company.handle(), 2, -1, "DOC1      ", 0, 0, "", 0, 2, "NONE", "S", "", &ops);
}
void rebuild(const DocumentCompany& company) {
  vat_document_rebuild(company.handle(), 2, -1, "", "DOC1      ", 0, 0, "", 0, 2, "NONE", "", "S", &ops);
}

TEST(VatDocumentCheck, AgreeingVatPassesAndADifferenceIsShown) {
  DocumentCompany agreeing("vat-check-agrees", "<ENTER>\n");
  // The goods of one code are added up before the comparison: 60 + 40 = 100, at 20 % gives 20, the
  // amount of the VAT slot.
  agreeing.add_row(1, {{"G", "V20", 60}, {"G", "V20", 40}, {"V", "V20", 20}});
  check(agreeing);
  EXPECT_NE(agreeing.capture().find("The VAT agrees with the goods of every VAT code"), std::string::npos)
      << agreeing.capture();
  DocumentCompany differing("vat-check-differs", "<ENTER>\n");
  // One cent short of the 20.00 calculated, so even the smallest difference must be reported.
  differing.add_row(1, {{"G", "V20", 100}, {"V", "V20", 19.99}});
  check(differing);
  const std::string screen = differing.capture();
  EXPECT_NE(screen.find("The VAT of code V20 does not agree with its goods"), std::string::npos) << screen;
  EXPECT_NE(screen.find("VAT entered      19.99, VAT calculated      20.00"), std::string::npos) << screen;
  // The message of a difference says "agree", so "agrees" could only come from the message of
  // success.
  EXPECT_EQ(screen.find("agrees"), std::string::npos);
}

TEST(VatDocumentCheck, VatOnAmountLessTheDiscountShare) {
  // Goods of 100 out of a total of 200 bear half of the discount of 10, which leaves 95, and 20 %
  // of that is 19. With "YES" the discount does not lower the VAT. A total of 0 gives no share to
  // work out, so the full 20 stays.
  EXPECT_DOUBLE_EQ(vat_on_amount(100, 20, 200, 10, "NO"), 19);
  EXPECT_DOUBLE_EQ(vat_on_amount(100, 20, 200, 10, "YES"), 20);
  EXPECT_DOUBLE_EQ(vat_on_amount(100, 20, 0, 10, "NO"), 20);
  EXPECT_DOUBLE_EQ(vat_on_amount(100, 0, 200, 10, "NO"), 0);
}

TEST(VatDocumentRebuild, ElevenCodesContinueOnANewRow) {
  DocumentCompany company("vat-rebuild-eleven");
  std::vector<std::string> names;
  for (int i = 1; i <= 10; ++i) names.push_back(i < 10 ? "C0" + std::to_string(i) : "C10");
  std::vector<slot> first;
  // The pointers are taken only once names is complete. Taken while it still grew, they could
  // dangle when the vector moved its strings.
  for (const std::string& name : names) first.push_back({"G", name.c_str(), 10});
  company.add_row(1, first);
  // Row 1 is full of goods, so the first free slot of the document is the one this old VAT of 99
  // leaves behind.
  company.add_row(2, {{"G", "C11", 50}, {"V", "C11", 99}});
  rebuild(company);
  const auto rows = company.rows();
  ASSERT_EQ(rows.size(), 3u);
  // Row 2's old VAT slot was cleared; its free slots take C01 to C09.
  EXPECT_STREQ(rows[1].slot_type[1], "V");
  EXPECT_STREQ(rows[1].slot_vat_code[1], "C01");
  // 10 % of the goods of 10 in row 1: a VAT slot need not stand in the row of its goods.
  EXPECT_DOUBLE_EQ(double{rows[1].slot_amount[1]}, 1.00);
  EXPECT_STREQ(rows[1].slot_nominal[1], "NC01");
  EXPECT_STREQ(rows[1].slot_vat_code[9], "C09");
  // The new row takes the number after the document's last line. The key is compared by length
  // because it has no terminator.
  EXPECT_EQ(std::string(rows[2].head, 14), "DOC1         3");
  EXPECT_STREQ(rows[2].slot_vat_code[0], "C10");
  EXPECT_STREQ(rows[2].slot_vat_code[1], "C11");
  // 10 % of the 50 in row 2. C11 is the last code, so the slot after it must stay empty.
  EXPECT_DOUBLE_EQ(double{rows[2].slot_amount[1]}, 5.00);
  EXPECT_DOUBLE_EQ(rows[2].slot_rate[1], 10);
  EXPECT_STREQ(rows[2].slot_nominal[2], "");
}

// A document in another currency under the shared conversion: the VAT
// line's base amount goes through the document's own conversion record,
// not its stored exchange rate.
TEST(VatDocumentRebuild, BaseAmountsGoThroughTheDocumentsConversion) {
  DocumentCompany company("vat-rebuild-converted");
  vat_doc_row row{};
  set_key(&row, "DOC1", 1);
  std::snprintf(row.currency, sizeof row.currency, "EUR");
  // Set apart from the conversion's rate of 4 on purpose: VAT of 20 would become 10 or 40 with
  // this rate, so a base amount of 5 can only come from 20 / 4 in the conversion record.
  row.exchange_rate = 2;
  std::snprintf(row.slot_nominal[0], sizeof row.slot_nominal[0], "GOODS");
  std::snprintf(row.slot_type[0], sizeof row.slot_type[0], "G");
  std::snprintf(row.slot_vat_code[0], sizeof row.slot_vat_code[0], "V20");
  row.slot_amount[0] = 100;
  currency_conversion conversion{};
  std::memcpy(conversion.source_currency, "EUR", 3);
  std::memcpy(conversion.target_currency, "GBP", 3);
  conversion.source_decimals = conversion.target_decimals = 2;
  conversion.exchange_rate1 = 4;
  conversion.operator1[0] = '/';
  // The row holds the conversion as raw bytes, so the record is copied in whole.
  std::memcpy(row.conversion, &conversion, sizeof conversion);
  ASSERT_GE(dbi_write(company.handle(), &row, row_size, 0), 0);
  rebuild(company);
  const auto rows = company.rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].slot_vat_code[1], "V20");
  EXPECT_DOUBLE_EQ(double{rows[0].slot_amount[1]}, 20);
  EXPECT_DOUBLE_EQ(double{rows[0].slot_amount_base[1]}, 5);
}

// The row that would take the eleventh code cannot be written: the
// document is marked failed, and its commit rolls back the VAT slots the
// rebuild cleared and rewrote rather than keep a document short of VAT.
int write_refused(int, void*, const char*) { return dbstatus::error; }

TEST(VatDocumentRebuild, ALineThatCannotBeWrittenFailsTheDocument) {
  DocumentCompany company("vat-rebuild-refused");
  std::vector<std::string> codes;  // the slots point at these texts
  for (int i = 1; i <= 9; ++i) codes.push_back("C0" + std::to_string(i));
  std::vector<slot> goods;
  for (const std::string& code : codes) goods.push_back({"G", code.c_str(), 10});
  // Once cleared, this is the only free slot of the document, since row 2 is full of goods. Eleven
  // codes need a place, so the rebuild has to ask for a new row.
  goods.push_back({"V", "C01", 1});
  company.add_row(1, goods);
  company.add_row(2, {{"G", "C10", 10}, {"G", "C11", 10}, {"G", "C11", 10}, {"G", "C11", 10}, {"G", "C11", 10},
                      {"G", "C11", 10}, {"G", "C11", 10}, {"G", "C11", 10}, {"G", "C11", 10}, {"G", "C11", 10}});
  const std::vector<vat_doc_row> before = company.rows();
  // Only the write of new rows is replaced. Rewriting still works, so there are real changes to
  // roll back.
  vat_doc_ops refusing = ops;
  refusing.write = write_refused;
  // The transaction belongs to the test, so the rebuild can only mark it failed, and the commit
  // below has to turn that mark into a rollback.
  ASSERT_GE(dbi_beginx(), 0);
  vat_document_rebuild(company.handle(), 2, -1, "", "DOC1      ", 0, 0, "", 0, 2, "NONE", "", "S", &refusing);
  // The reason is a null pointer when nothing has failed, and a std::string must not be built from
  // null.
  const std::string why = dbi_failedx() ? dbi_failedx() : "";
  EXPECT_NE(why.find("VAT lines of"), std::string::npos) << why;
  EXPECT_LT(dbi_commitx(), 0);
  const std::vector<vat_doc_row> after = company.rows();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_STREQ(after[0].slot_type[9], "V");
  EXPECT_DOUBLE_EQ(double{after[0].slot_amount[9]}, 1);
  EXPECT_EQ(std::memcmp(&after[1], &before[1], sizeof after[1]), 0);
}

TEST(VatDocumentRebuild, NoSlotForNothingOrForAnUnknownCode) {
  DocumentCompany company("vat-rebuild-unknown", "<ENTER>\n");
  // Z00 comes to no VAT and XXX has no rate on file, so neither gets a slot. V20 takes the first
  // free one, the fourth, with 20 % of 10 = 2.00.
  company.add_row(1, {{"G", "Z00", 100}, {"G", "XXX", 100}, {"G", "V20", 10}});
  rebuild(company);
  const auto rows = company.rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].slot_vat_code[3], "V20");
  EXPECT_DOUBLE_EQ(double{rows[0].slot_amount[3]}, 2.00);
  EXPECT_STREQ(rows[0].slot_nominal[4], "");
  EXPECT_NE(company.capture().find("VAT code XXX is not on file"), std::string::npos) << company.capture();
}

// Inside the caller's transaction the codes not on file are kept, not shown
// there, and told in the order met once it is over.
TEST(VatDocumentRebuild, UnknownCodesInsideATransactionAreToldOnceItIsOver) {
  // Two keys, one for each message that is due after the transaction.
  DocumentCompany company("vat-rebuild-unknown-kept", "<ENTER>\n<ENTER>\n");
  company.add_row(1, {{"G", "XXX", 100}, {"G", "V20", 10}, {"G", "YYY", 100}});
  ASSERT_EQ(dbi_beginx(), 0);
  rebuild(company);
  // Captured before the transaction ends; taken later, it could not show that the messages were
  // held back.
  const std::string inside = company.capture();
  dbi_abortx();
  EXPECT_EQ(inside.find("is not on file"), std::string::npos) << inside;
  const std::string told = company.capture();
  const auto first = told.find("VAT code XXX is not on file");
  ASSERT_NE(first, std::string::npos) << told;
  // The search starts at the first message, so YYY shown before XXX would fail.
  EXPECT_NE(told.find("VAT code YYY is not on file", first), std::string::npos) << told;
}

// A goods row of the non-recoverable remainder that cannot be found again
// is shown once the rebuild's transaction is over, not while it holds the
// document.
TEST(VatDocumentRebuild, ARemainderRowNotFoundIsToldOnceItIsOver) {
  DocumentCompany company("vat-rebuild-remainder-gone", "<ENTER>\n");
  company.add_row(1, {{"G", "V20", 100}});
  ASSERT_EQ(dbi_beginx(), 0);
  vat_nonrec_remainder(company.handle(), "DOC1      ", "DOC1      |9", 0, 0.01, 2, &ops);
  const std::string inside = company.capture();
  dbi_abortx();
  EXPECT_EQ(inside.find("Can't find"), std::string::npos) << inside;
  const std::string told = company.capture();
  const auto shown = told.find("Can't find");
  ASSERT_NE(shown, std::string::npos) << told;
  EXPECT_NE(told.find("DOC1      |9", shown), std::string::npos) << told;
  EXPECT_DOUBLE_EQ(company.rows()[0].slot_amount[0], 100);
}

// A VAT table that cannot be read is not an unknown code at rate 1: the
// run ends naming it, and the document's transaction with it.
TEST(VatDocument, UnreadableCodesEndTheRun) {
  // In this style the child process runs the test again from its start, so it builds and damages a
  // company of its own before it reaches the call that ends the run.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  DocumentCompany company("vat-codes-unreadable");
  ASSERT_TRUE(fixture::damage_table(company.file("ce/cevat.m")));
  vat_total entry{};
  EXPECT_EXIT(vat_total_init("V20", &entry, -1, ""), testing::ExitedWithCode(1), "Table cevat.m cannot be read");
}

// Which extension tables a table has is held for the run: a process of its own.
void inclusive_codes_run() {
  fixture::RunCompany company("table cevat.m\ntable cevati.m\n", "vat-inclusive", {"DA0940"});
  cevat_rec row{};
  cevat_xstruct extension{};
  std::snprintf(row.vat_code, sizeof row.vat_code, "INC");
  row.vat_rate = 20;
  std::snprintf(extension.inclusive, sizeof extension.inclusive, "Y");
  FXSelect(cevat_file, -1);
  ASSERT_EQ(FileWritex(cevat_file, 2, -1, &row, &extension, 0, 0, sizeof extension), 1);
  std::snprintf(row.vat_code, sizeof row.vat_code, "EXC");
  // The row still holds the rate of 20, so EXC differs from INC only in this flag.
  extension.inclusive[0] = 'N';
  FXSelect(cevat_file, -1);
  ASSERT_EQ(FileWritex(cevat_file, 2, -1, &row, &extension, 0, 0, sizeof extension), 1);
  // 100 plus 20 % is 120, and the 120 holds 20 of VAT. A code that is not inclusive leaves the
  // amount as it is and holds none, and so does NON, which is not on file.
  EXPECT_DOUBLE_EQ(gross_up_if_inclusive(100, "INC"), 120);
  EXPECT_DOUBLE_EQ(vat_in_gross(120, "INC"), 20);
  EXPECT_DOUBLE_EQ(gross_up_if_inclusive(100, "EXC"), 100);
  EXPECT_DOUBLE_EQ(vat_in_gross(120, "EXC"), 0);
  EXPECT_DOUBLE_EQ(vat_in_gross(120, "NON"), 0);
  // The parent sees only the exit code, so failed expectations have to be turned into 1. An ASSERT
  // that leaves the function early fails the parent too, because the child then never exits by
  // this call.
  fixture::exit_child(testing::Test::HasFailure() ? 1 : 0);
}

TEST(VatDocument, InclusiveCodesGrossUpAndHoldTheirVat) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(inclusive_codes_run(), testing::ExitedWithCode(0), "");
}

// Under DA0370: non-recoverable VAT, contra documents, purchase nominals and
// the spread of non-recoverable VAT. Which extension tables a table has is
// held for the run: a process of its own.
void write_code(const char* code, double rate, double nonrec_pct, const char* debit = "", const char* credit = "") {
  cevat_rec row{};
  cevat_xstruct extension{};
  std::snprintf(row.vat_code, sizeof row.vat_code, "%s", code);
  row.vat_rate = rate;
  std::snprintf(row.nominal_account, sizeof row.nominal_account, "VAT%s", code);
  std::snprintf(extension.pending_account, sizeof extension.pending_account, "PUR%s", code);
  std::snprintf(extension.contra_account, sizeof extension.contra_account, "OTH%s", code);
  extension.non_recov_rate = nonrec_pct;
  std::snprintf(extension.podebit, sizeof extension.podebit, "%s", debit);
  std::snprintf(extension.pocredit, sizeof extension.pocredit, "%s", credit);
  FXSelect(cevat_file, -1);
  ASSERT_EQ(FileWritex(cevat_file, 2, -1, &row, &extension, 0, 0, sizeof extension), 1);
}

// Each block has a company of its own, closed at the end of the block before the next is built.
// Their tags all contain "extended", which switches the extension tables on.
void extended_document_run() {
  {
    DocumentCompany company("vat-extended-nonrec", "<ENTER>\n");
    write_code("N50", 20, 50);
    vat_doc_row row{};
    set_key(&row, "DOC1", 1);
    std::strcpy(row.slot_nominal[0], "GOODS");
    std::strcpy(row.slot_type[0], "G");
    std::strcpy(row.slot_vat_code[0], "N50");
    row.slot_amount[0] = 100;
    ASSERT_GE(dbi_write(company.handle(), &row, row_size, 0), 0);
    // Called directly because the helper fixes the type "S" and a 0 where this purchase document
    // needs a 1. VAT on 100 is 20, half of it non-recoverable: 10 goes onto the goods and 10 stays
    // in the VAT slot.
    vat_document_rebuild(company.handle(), 2, -1, "", "DOC1      ", 0, 0, "", 1, 2, "NONE", "", "P", &ops);
    const auto rows = company.rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(double{rows[0].slot_amount[0]}, 110);  // the goods carry their non-recoverable VAT
    EXPECT_DOUBLE_EQ(rows[0].slot_nonrec[0], 10);
    EXPECT_STREQ(rows[0].slot_nominal[1], "PURN50");  // a purchase document's nominal
    EXPECT_DOUBLE_EQ(double{rows[0].slot_amount[1]}, 10);
    EXPECT_DOUBLE_EQ(rows[0].slot_nonrec[1], 10);
    // The rebuilt document checks out.
    vat_document_check(company.handle(), 2, -1, "DOC1      ", 0, 0, "", 1, 2, "NONE", "P", "", &ops);
    EXPECT_NE(company.capture().find("The VAT agrees with the goods of every VAT code"), std::string::npos)
        << company.capture();
  }
  {
    DocumentCompany company("vat-extended-contra", "<ENTER>\n");
    write_code("K20", 20, 0);
    // The two VAT slots cancel out to 0, yet for type "C" the check must still find the 20 that
    // the goods call for.
    company.add_row(1, {{"G", "K20", 100}, {"V", "K20", 20}, {"V", "K20", -20}});
    vat_document_check(company.handle(), 2, -1, "DOC1      ", 0, 0, "", 0, 2, "NONE", "C", "", &ops);
    EXPECT_NE(company.capture().find("The VAT agrees with the goods of every VAT code"), std::string::npos)
        << company.capture();
    vat_document_rebuild(company.handle(), 2, -1, "", "DOC1      ", 0, 0, "", 0, 2, "NONE", "", "C", &ops);
    const auto rows = company.rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].slot_nominal[1], "VATK20");
    EXPECT_DOUBLE_EQ(double{rows[0].slot_amount[1]}, 20);
    EXPECT_STREQ(rows[0].slot_nominal[2], "OTHK20");  // the contra twin
    EXPECT_DOUBLE_EQ(double{rows[0].slot_amount[2]}, -20);
  }
  {
    DocumentCompany company("vat-extended-spread", "<ENTER>\n");
    company.add_row(1, {{"G", "S10", 30}, {"G", "S10", 30}, {"G", "S10", 30}});
    vat_total entry{};
    std::strcpy(entry.code, "S10");
    // Each slot's share is 30 / 90 of 10, rounded to 3.33. Three of them make 9.99, so 0.01 is
    // left over for the last slot.
    vat_nonrec_spread(&entry, company.handle(), "DOC1      ", 10, 90, 0, 0, 2, &ops);
    const auto rows = company.rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].slot_nonrec[0], 3.33);
    EXPECT_DOUBLE_EQ(double{rows[0].slot_amount[1]}, 33.33);
    EXPECT_DOUBLE_EQ(rows[0].slot_nonrec[2], 3.34);  // the remainder goes to the last slot
    EXPECT_DOUBLE_EQ(double{rows[0].slot_amount[2]}, 33.34);
  }
  fixture::exit_child(testing::Test::HasFailure() ? 1 : 0);
}

// With DA0361 the non-recoverable VAT of a code with contra nominals is
// posted through a debit and a credit companion slot.
void contra_companions_run() {
  DocumentCompany company("vat-extended-companions");
  // Of the VAT of 20, half is non-recoverable. The D and C slots carry that 10 with opposite signs
  // and so add nothing to the document's total.
  write_code("D50", 20, 50, "DEB1", "CRE1");
  company.add_row(1, {{"G", "D50", 100}});
  vat_document_rebuild(company.handle(), 2, -1, "", "DOC1      ", 0, 0, "", 1, 2, "NONE", "", "S", &ops);
  const auto rows = company.rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].slot_type[1], "V");
  EXPECT_DOUBLE_EQ(double{rows[0].slot_amount[1]}, 10);
  EXPECT_STREQ(rows[0].slot_type[2], "D");
  EXPECT_STREQ(rows[0].slot_nominal[2], "DEB1");
  EXPECT_DOUBLE_EQ(double{rows[0].slot_amount[2]}, 10);
  EXPECT_DOUBLE_EQ(rows[0].slot_nonrec[2], -10);
  EXPECT_STREQ(rows[0].slot_type[3], "C");
  EXPECT_STREQ(rows[0].slot_nominal[3], "CRE1");
  EXPECT_DOUBLE_EQ(double{rows[0].slot_amount[3]}, -10);
  fixture::exit_child(testing::Test::HasFailure() ? 1 : 0);
}

TEST(VatDocument, ContraCompanionsCarryTheNonRecoverableVat) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The empty pattern accepts whatever the child prints; the exit code alone decides.
  EXPECT_EXIT(contra_companions_run(), testing::ExitedWithCode(0), "");
}

TEST(VatDocument, NonRecoverableAndContraVatUnderTheTaxRegisters) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(extended_document_run(), testing::ExitedWithCode(0), "");
}

}  // namespace
