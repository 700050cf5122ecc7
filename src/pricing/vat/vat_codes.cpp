// VAT code reads and checks, rates and accounts, replacement codes and the
// VAT matrix.
#include "src/common/upper_calls.h"
#include "src/pricing/vat/vat_codes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/held_rows.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"

namespace {

std::string vat_codes_code_key(const char* code) {
  char key[vat_code_width + 1];
  std::snprintf(key, sizeof key, "%-3.3s", code ? code : "");
  return key;
}

// Reports a refused code as the mode asks: 2 and 1 end the run, -1 pops up.
void vat_codes_refuse(int mode, const char* fatal_key, const char* key, const char* code) {
  if (mode == 2) aborterr(fmsg(fatal_key, code, 0));
  if (mode == 1) aborterr(fmsg(key, code, 0));
  if (mode == -1) fpopmsg(key, code, 0);
}

// Reads the row and its extension columns; valid codes only.
bool read_valid(const char* code, int mode, const char* ledgers, cevat_rec* row,
                cevat_xstruct* extension) {
  return vat_code_read(code, row, mode, 0, ledgers, extension) == -1;
}

// A run reads the same few codes and matrix rows for each of its lines:
// they are held for the run (held_rows.h).
HeldRows& held_vat_codes() {
  static HeldRows rows;
  return rows;
}

HeldRows& held_vat_matrix() {
  static HeldRows rows;
  return rows;
}

// A row by its key 1 on instance 1 of a file, answered from the run's held
// reads where it can be: 1 found, 0 not (the status code says which).
int vat_codes_held_read(HeldRows& held, int file, std::string& key, void* row, std::size_t size) {
  const int handle = FileHandle(file, 1);
  if (const HeldRows::Read* kept = held.find(handle, key)) {
    if (kept->found && row) std::memcpy(row, kept->row.data(), size);
    *Geterrcode() = kept->found ? dbstatus::ok : dbstatus::missing;
    return kept->found ? 1 : 0;
  }
  std::string read(size, '\0');
  const int found = FileRead(file, 1, "D", 1, key.data(), 0, read.data(), 0);
  if (found || *Geterrcode() == dbstatus::missing) held.keep(handle, key, found != 0, read.data(), size);
  if (found && row) std::memcpy(row, read.data(), size);
  return found;
}

}  // namespace

int vat_code_read(const char* code, cevat_rec* row, int mode, int blank_allowed,
                  const char* allowed_ledgers, cevat_xstruct* extension) {
  if (blank(code, vat_code_width)) {
    if (blank_allowed) return -1;
    vat_codes_refuse(mode, "vat_code_def_blank", "vat_code_blank", nullptr);
    return 0;
  }
  std::string key = vat_codes_code_key(code);
  int found = 0;
  if (row && extension) {
    FXSelect(cevat_file, cevatg_file);
    FXSelect(cevat_file, cevatrx_file);
    found = FileReadx(cevat_file, 1, -1, "D", 1, key.data(), 0, row, extension, 0,
                      unsigned(cevat_size), unsigned(cevat_xstruct_size));
  } else {
    found = vat_codes_held_read(held_vat_codes(), cevat_file, key, row, sizeof *row);
  }
  // A code row that cannot be read is no missing code, whatever the mode:
  // the run ends naming the table. A company without the table has no code.
  found = optional_file_row_or_stop(found, cevat_file, 1, "cevat.m");
  bool ledger_refused = false;
  if (found && UsingDA0370() &&
      !vat_ledger_allowed(code, allowed_ledgers, FileHandle(cevat_file, 1))) {
    found = 0;
    ledger_refused = true;
  }
  if (found) return -1;
  if (mode == 2) aborterr(fmsg("vat_code_def_missing", key.c_str(), 0));
  const char* message = ledger_refused ? "invalid_vat_ledger" : "vat_code_missing";
  if (mode == 1) aborterr(fmsg(message, key.c_str(), 0));
  if (mode == -1) fpopmsg(message, key.c_str(), 0);
  return 0;
}

int vat_ledger_allowed(const char* code, const char* allowed_ledgers, int handle) {
  if (!allowed_ledgers || !*allowed_ledgers) return 1;
  cevat_rec row{};
  cevat_xstruct extension{};
  std::string key = vat_codes_code_key(code);
  FXSelect(cevat_file, cevatg_file);
  if (!file_row_or_stop(FileReadx(cevat_file, 1, handle, "D", 1, key.data(), 0, &row, &extension, 0,
                                  unsigned(cevat_size), unsigned(cevat_xstruct_size)),
                        "cevat.m"))
    return 0;
  const char ledger = extension.ledger[0] ? extension.ledger[0] : ' ';
  return std::strchr(allowed_ledgers, ledger) ? 1 : 0;
}

int vat_rate(const char* code, double* rate, int mode) {
  cevat_rec row{};
  const int valid = vat_code_read(code, &row, mode, 0, nullptr, nullptr);
  *rate = valid ? row.vat_rate : D0;
  return valid;
}

int vat_non_recov_rate(const char* code, double* rate, int mode, const char* allowed_ledgers) {
  cevat_rec row{};
  cevat_xstruct extension{};
  const bool valid = read_valid(code, mode, allowed_ledgers, &row, &extension);
  *rate = valid ? extension.non_recov_rate : 0.0;
  return valid ? -1 : 0;
}

int vat_account(const char* code, char* account, int mode) {
  cevat_rec row{};
  const int valid = vat_code_read(code, &row, mode, 0, nullptr, nullptr);
  if (valid)
    copy_text(account, sizeof row.nominal_account, row.nominal_account, sizeof row.nominal_account - 1);
  else
    account[0] = '\0';
  return valid;
}

int vat_account_for_ledger(const char* code, char* account, int mode, const char* ledger,
                           const char* default_account) {
  cevat_rec row{};
  cevat_xstruct extension{};
  if (!read_valid(code, mode, nullptr, &row, &extension)) {
    account[0] = '\0';
    return 0;
  }
  const bool purchase = ledger && ledger[0] == 'P';
  if (purchase && !blank(extension.pending_account, sizeof extension.pending_account))
    copy_text(account, sizeof extension.pending_account + 1, extension.pending_account,
              sizeof extension.pending_account);
  else if (purchase && !blank(default_account, sizeof extension.pending_account))
    copy_text(account, sizeof extension.pending_account + 1, default_account, sizeof extension.pending_account);
  else
    copy_text(account, sizeof row.nominal_account, row.nominal_account, sizeof row.nominal_account - 1);
  return -1;
}

int vat_code_substitute(char* code, char* old_code, const char* allowed_ledgers) {
  if (blank(code, vat_code_width)) {
    std::strcpy(old_code, "   ");
    return 0;
  }
  cevat_rec row{};
  const char* ledgers = UsingDA0370() ? allowed_ledgers : nullptr;
  if (vat_code_read(code, &row, 0, 1, ledgers, nullptr) &&
      !blank(row.replacement_code, vat_code_width)) {
    copy_text(old_code, vat_code_width + 1, code, vat_code_width);
    copy_text(code, vat_code_width + 1, row.replacement_code, vat_code_width);
    return 1;
  }
  std::strcpy(old_code, "   ");
  return 0;
}

int vat_code_substitute_b(const char* code) {
  cevat_rec row{};
  if (blank(code, vat_code_width)) return 0;
  return vat_code_read(code, &row, 0, 0, nullptr, nullptr) &&
                 !blank(row.replacement_code, vat_code_width)
             ? 1
             : 0;
}

int vat_matrix_lookup(char* code, const char* first_class, const char* second_class,
                      const char* default_code) {
  const char* blanks = "";
  const char* tries[3][2] = {{second_class, first_class}, {blanks, first_class},
                             {second_class, blanks}};
  for (int attempt = 0; attempt < 3; ++attempt) {
    char key[2 * vat_class_width + 1];
    std::snprintf(key, sizeof key, "%-*.*s%-*.*s", vat_class_width, vat_class_width,
                  tries[attempt][0] ? tries[attempt][0] : "", vat_class_width, vat_class_width,
                  tries[attempt][1] ? tries[attempt][1] : "");
    cevatmat_rec row{};
    std::string wanted = key;
    // A matrix row that cannot be read is no missing row: the line would
    // take a wider row's code, or the default. A company without the matrix
    // gives every line the default code.
    if (optional_file_row_or_stop(vat_codes_held_read(held_vat_matrix(), cevatmat_file, wanted, &row, sizeof row),
                                  cevatmat_file, 1, "cevatmat.m")) {
      copy_text(code, vat_code_width + 1, row.vat_code, vat_code_width);
      return attempt + 2;
    }
  }
  copy_text(code, vat_code_width + 1, default_code ? default_code : "", vat_code_width);
  return 5;
}

namespace {
// The shared libraries' line values take VAT rates through this call.
[[maybe_unused]] const bool vat_rate_provided_to_common = common_upper_calls().vat_rate.provide(vat_rate);
}  // namespace
