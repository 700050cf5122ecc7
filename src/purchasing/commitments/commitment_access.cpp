// Opening the purchase commitment tables of a document and the locked reads
// that every commitment posting uses.
#include "src/purchasing/commitments/commitment_access.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/lock_wait.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/commitment_keeping.h"
#include "src/purchasing/commitments/projects/project_commitment_table.h"
#include "src/purchasing/commitments/tagged_document.h"
#include "src/purchasing/settings/po_settings.h"

namespace {

// Opens, closes and reads under lock the commitment tables that a posting works on. Opening takes
// one of three routes: files of the document's company with "POPLMULTI", the run's shared file
// instances with DA0585, or a path built from the settings. The handles it gives back go into the
// read functions and finally into the close, which tests the same settings again to know which
// handles belong to the document alone. The reads share one retry loop and keep a row that does
// not exist, which the operator may be told of, apart from one that could not be read, which fails
// the posting.
constexpr int commitment_access_update_instance = 2;
constexpr const char* table_name = "nlcohis.m";
constexpr const char* gross_table_name = "nlcohisg.m";

int vote_ledger_table() {
  // -1 stands for a table that is not open, so an installation without the vote ledger looks the
  // same here as a failed open; posting_tables_open tells the two apart. The file name is joined
  // straight onto the setting, which must therefore end in its own separator.
  if (!SysKeyYes("VL_INSTAL", "10")) return -1;
  const std::string path = std::string(SysKeyValue("VLFILESDD", "10")) + table_name;
  int handle = -1;
  AOpen(path.c_str(), nullptr, 1, &handle, 0, 0);
  return handle;
}

void missing_row_popup(const nlcohis_rec& row, const char* title) {
  ScopedApp app("po", "commitment_posting");
  char line_key[15];
  char code[17];
  // Key 1 holds the nominal code in characters 0 to 15, the kind at 16 and the 14-character line
  // key from 17.
  std::snprintf(line_key, sizeof line_key, "%.14s", row.key1 + 17);
  std::snprintf(code, sizeof code, "%.16s", row.key1);
  // Told once the posting's transaction is over.
  commitment_tell({fmsg(title, 0), fmsg("missing_com_key", line_key, code, 0), fmsg("press_return", 0)});
}

// Exact read of key 1 under lock, again after short pauses while another
// user holds the row, up to the run's lock-wait bound.
int locked_read(int file, nlcohis_rec* row, int handle, nlcohis_ext* extension) {
  nlcohis_ext spare{};
  char key[commitment_key_length + 1];
  // The key is held apart from row, which is the buffer the read fills, so every try looks for the
  // same text.
  std::snprintf(key, sizeof key, "%.43s", row->key1);
  LockWait wait(std::string("commitment row ") + key);
  for (;;) {
    dbi_unlock(handle, 0);
    FXSelect(file, -1);
    if (readx(file, handle, "D", 1, key, 1, row, extension ? extension : &spare, 0, nlcohis_size,
              nlcohis_ext_size))
      return 1;
    // Only a locked row is tried again. On any other code the loop ends at once, and the caller
    // looks at the error code to learn why.
    if (*Geterrcode() != dbstatus::locked || !wait.again()) return 0;
  }
}

int commitment_access_read_row(int file, nlcohis_rec* row, int handle, nlcohis_ext* extension, int complain, const char* title) {
  // The pop-up has to name the key that was asked for, and row is handed to the read as its
  // target.
  nlcohis_rec wanted = *row;
  if (locked_read(file, row, handle, extension)) return 1;
  // A row that cannot be read, or is held past the bound, is not missing:
  // it fails the posting, which must not go on as if there were no row.
  const std::string what = "commitment row " + std::string(wanted.key1, strnlen(wanted.key1, sizeof wanted.key1));
  if (!row_read(*Geterrcode(), what.c_str())) return 0;
  if (complain) missing_row_popup(wanted, title);
  return 0;
}

}  // namespace

void open_commitment_tables(const char* tagged_header, int* currency, int* vote_ledger, int* gross) {
  *currency = -1;
  if (vote_ledger) *vote_ledger = vote_ledger_table();
  if (gross) *gross = -1;
  const bool want_currency = currency_commitments_kept();
  // False when the caller passed no gross pointer, which is what allows *gross to be written
  // below.
  const bool want_gross = gross && gross_commitments_kept();
  // "POPLMULTI" is tested before DA0585 and wins when both are on; close_commitment_tables depends
  // on this order.
  if (SysKeyYes("POPLMULTI", "10")) {
    const std::string company = tagged_company(tagged_header);
    if (want_currency) CompanyAOpen(company.c_str(), nullptr, table_name, 1, currency, 0, 0);
    if (want_gross) CompanyAOpen(company.c_str(), nullptr, gross_table_name, 1, gross, 0, 0);
  } else if (UsingDA0585()) {
    if (want_currency) *currency = FileHandle(nlcohis_file, commitment_access_update_instance);
    if (want_gross) *gross = FileHandle(nlcohisg_file, commitment_access_update_instance);
  } else {
    // Needs no test of want_currency: without DA0585 the currency table is always kept and the
    // gross table never is, so *gross stays -1.
    const std::string path = std::string(load_po_settings()->nl_data_dir) + table_name;
    AOpen(path.c_str(), nullptr, 1, currency, 0, 0);
  }
  // These handles are not given back to the caller, and close_commitment_tables does not touch
  // them.
  if (SysKeyYes("PR_INSTAL", "10")) {
    if (gross_commitments_kept()) FileHandle(prcog_file, commitment_access_update_instance);
    if (currency_commitments_kept()) FileHandle(prco_file, commitment_access_update_instance);
  }
}

void close_commitment_tables(int currency, int vote_ledger, int gross) {
  if (vote_ledger >= 0) dbi_close(vote_ledger, 0);
  // The vote ledger's handle is closed before this return because it is opened separately for each
  // document, even when the other two are shared instances.
  if (UsingDA0585() && !SysKeyYes("POPLMULTI", "10")) return;
  if (currency >= 0) dbi_close(currency, 0);
  if (gross >= 0) dbi_close(gross, 0);
}

int read_commitment_row(nlcohis_rec* row, int handle, nlcohis_ext* extension, int complain) {
  return commitment_access_read_row(nlcohis_file, row, handle, extension, complain, "commitment_missing");
}

int read_gross_commitment_row(nlcohis_rec* row, int handle, nlcohis_ext* extension, int complain) {
  return commitment_access_read_row(nlcohisg_file, row, handle, extension, complain, "commitment_missing_g");
}

// The caller must have placed the handle just before the wanted rows. The first read only finds
// the key; locked_read then fetches that row by its whole key.
int read_first_commitment_row(nlcohis_rec* row, int handle, const char* prefix, nlcohis_ext* extension) {
  dbi_unlock(handle, 0);
  nlcohis_rec next{};
  const int status = dbi_read(handle, readmode::next, nullptr, 1, 0, &next, sizeof next);
  const std::string what = std::string("the commitments of ") + prefix;
  if (!row_read(status, what.c_str())) return 0;
  if (status >= 0 && std::strncmp(next.key1, prefix, commitment_line_prefix_length) == 0) {
    *row = next;
    if (locked_read(nlcohis_file, row, handle, extension)) return 1;
    // The row can disappear between the two reads. That counts as missing and goes on to the
    // pop-up.
    if (!row_read(*Geterrcode(), what.c_str())) return 0;
  }
  // next may hold a row of another line or nothing at all, so the key shown is rebuilt from the
  // prefix.
  std::snprintf(next.key1, sizeof next.key1, "%-31.31s", prefix);
  missing_row_popup(next, "commitment_missing");
  return 0;
}
