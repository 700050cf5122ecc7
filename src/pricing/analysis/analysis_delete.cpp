// Removing the analysis rows of a document, and the sales analysis rows
// that no longer belong to a document. On a server table that takes
// set-based deletes they go in one statement (the orphans' asking the
// documents' table); otherwise the rows go one by one under their locks, in
// one transaction.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/tracked_handles.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/pricing/analysis/analysis_file.h"

namespace {

// A delete that fails ends the run with the message of its status.
[[noreturn]] void delete_failed(int status) {
  aborterr(fmsg(status == dbstatus::duplicate  ? "integrity_violation"
                : status == dbstatus::locked   ? "lock_encountered"
                : status == dbstatus::missing  ? "syntax_error"
                                               : "unknown_error",
                0));
}

// The condition on a document's key parts, each value quoted at its width:
// the columns are the ledger's (its definition's first two), "journal" (10)
// and "page_no" (4), "customer" or "supplier" (8) and "invoice" (10).
std::string document_condition(const char* first_part, const char* second_part) {
  const int ledger = analysis_file(nullptr, analysis_ledger, 0);
  const char* first = ledger == analysis_sales ? "customer" : ledger == analysis_purchase ? "supplier" : "journal";
  const char* second = ledger == analysis_nominal ? "page_no" : "invoice";
  std::string condition = std::string(first) + " = " + DBStringToSQL(first_part, ledger == analysis_nominal ? 10 : 8);
  if (second_part)
    condition += std::string(" and ") + second + " = " + DBStringToSQL(second_part, ledger == analysis_nominal ? 4 : 10);
  return condition;
}

// A read that stopped other than at the end of the rows is a failure.
void stop_unless_ended() {
  if (*Geterrcode() != dbstatus::end_of_file && *Geterrcode() != dbstatus::missing) delete_failed(*Geterrcode());
}

// A key part without its trailing blanks.
std::string part(const char* text, std::size_t width) {
  std::string value(text, strnlen(text, width));
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

const dictionary::ColumnDef* column(const dictionary::TableDefinition& table, const char* name) {
  for (const dictionary::ColumnDef& c : table.columns)
    if (c.name == name) return &c;
  return nullptr;
}

// On the server, when both tables are there and the analysis file takes
// set-based deletes: the orphans go in one delete, the rows of which no
// document has the same customer and an item equal to their invoice. False
// when the rows go one by one.
bool orphans_delete_on_server(int table_handle, const dictionary::TableDefinition& table,
                              const dictionary::ColumnDef& customer, const dictionary::ColumnDef& item) {
  if (!DBIsTablefd(table_handle)) return false;
  if (FileOpen(slanal_file, 2, 0) < 0) delete_failed(*Geterrcode());
  const int analysis = FileHandle(slanal_file, 2);
  if (!SqlDeleteAllowed(analysis)) return false;
  const char* own = DBTableNamefd(analysis);
  if (!own) aborterr(fmsg("unknown_error", 0));
  const std::string documents = table.name;
  const std::string condition = "not exists (select * from " + documents + " where " + documents + "." +
                                customer.name + " = " + own + ".customer and " + documents + "." + item.name +
                                " = " + own + ".invoice)";
  if (const int status = DBDelete(analysis, condition.c_str()); status != dbstatus::ok) delete_failed(status);
  return true;
}

}  // namespace

void analysis_rows_delete(const char* first_part, const char* second_part) {
  const int handle = analysis_file(nullptr, 0, 0);
  if (SqlDeleteAllowed(handle)) {
    if (const int status = DBDelete(handle, document_condition(first_part ? first_part : "", second_part).c_str());
        status != dbstatus::ok)
      delete_failed(status);
    return;
  }
  char start[121];
  std::snprintf(start, sizeof start, "%-10.10s%-10.10s", first_part ? first_part : "", second_part ? second_part : "");
  const std::string document = start;
  const std::size_t matched = second_part ? 20 : 10;  // without a second part: every row of the first
  TransactionScope together;
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", document.c_str());
    // The document's key alone matches no row: the failed exact read places
    // the handle before the document's first row.
    if (const int placed = ARead(handle, 1, key, 1, 0, nullptr, 0); placed < 0 && !dbstatus::no_row(placed))
      delete_failed(placed);
    analysis_row row{};
    if (ARead(handle, 2, key, 1, 0, &row, sizeof row) < 0) {
      stop_unless_ended();
      break;
    }
    if (document.compare(0, matched, row.first_part, matched) != 0) break;
    if (ARead(handle, 1, key, 1, 1, &row, sizeof row) < 0 || AErase(handle) < 0) delete_failed(*Geterrcode());
  }
  if (!together.commit()) delete_failed(*Geterrcode());
}

// The customer and item columns of the documents' table: so named, else the
// first two columns of its first key (the items' account and reference).
void sales_analysis_orphans_delete(int table_handle) {
  const char* name = DBTableNamefd(table_handle);
  const dictionary::TableDefinition* table = name ? dictionary::registered(name) : nullptr;
  const dictionary::ColumnDef* customer = table ? column(*table, "customer") : nullptr;
  const dictionary::ColumnDef* item = table ? column(*table, "item") : nullptr;
  if (table && (!customer || !item) && !table->keys.empty() && table->keys[0].columns.size() >= 2) {
    customer = column(*table, table->keys[0].columns[0].c_str());
    item = column(*table, table->keys[0].columns[1].c_str());
  }
  if (!customer || !item) aborterr(fmsg("unknown_error", 0));
  if (orphans_delete_on_server(table_handle, *table, *customer, *item)) return;

  std::set<std::pair<std::string, std::string>> documents;
  std::vector<char> row(static_cast<std::size_t>(table->record_length));
  char key[121] = "";
  for (int mode = 4; ARead(table_handle, mode, key, 1, 0, row.data(), table->record_length) >= 0; mode = 2)
    documents.insert({part(row.data() + customer->offset, customer->length),
                      part(row.data() + item->offset, item->length)});
  stop_unless_ended();

  TransactionScope together;
  char at[121] = "";
  analysis_row analysis{};
  for (const char* mode = "F"; FileRead(slanal_file, 2, mode, 1, at, 0, &analysis, 0); mode = "N") {
    if (documents.count({part(analysis.first_part, 10), part(analysis.second_part, 10)})) continue;
    char own[121];
    std::snprintf(own, sizeof own, "%s", at);
    if (!FileRead(slanal_file, 2, "D", 1, own, 1, &analysis, 0) || !FileDelete(slanal_file, 2))
      delete_failed(*Geterrcode());
  }
  stop_unless_ended();
  if (!together.commit()) delete_failed(*Geterrcode());
}
