// The charge terms of the service modules: holders and the walk over the
// terms of one charge.
#include "src/cheques/letters/contract_letter_terms.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tables/table_keeper.h"
#include "src/salesledger/upper_calls.h"

namespace {

const char* rb_files_dir() { return SysKeyValue("RBFILESDD", "10"); }
const char* sb_files_dir() { return SysKeyValue("SBFILESDD", "10"); }

// The next row of the charge after the row's key (its first term when the
// row holds another charge's key); at the end of the table it is positioned
// at its start, the status kept.
template <class Row>
bool next_charge_term(int handle, const char* charge_key, int key_length, int lock, Row* row) {
  char wanted[121];
  std::snprintf(wanted, sizeof wanted, "%-*.*s", key_length, key_length, charge_key);
  char key[121] = {};
  std::memcpy(key, row->key, sizeof row->key - 1);
  if (std::strncmp(key, wanted, key_length) != 0) {
    std::memset(key, 0, sizeof key);
    std::memcpy(key, wanted, key_length);
  }
  // An exact read of a charge-only key fails and leaves the position
  // before the charge's first term; a failing table gives no row.
  Row here{};
  const int placed = ARead(handle, readmode::exact, key, 1, lockflag::none, &here, sizeof here);
  if (placed != dbstatus::ok && !dbstatus::no_row(placed)) return false;
  const int status = ARead(handle, readmode::next, key, 1, lock, row, sizeof *row);
  if (status == dbstatus::end_of_file) {
    char start[121] = {};
    const int rewound = ARead(handle, readmode::first, start, 1, lockflag::none, &here, sizeof here);
    if (rewound >= 0 || dbstatus::no_row(rewound)) *Geterrcode() = dbstatus::end_of_file;
    return false;
  }
  return status == dbstatus::ok && std::strncmp(row->key, wanted, key_length) == 0;
}

}  // namespace

int contract_terms_file(int action, int mode) {
  static TableKeeper keeper{rb_files_dir, "rbacchp.m"};
  return table_keeper(keeper, action, mode);
}

int sb_terms_file(int action, int mode) {
  static TableKeeper keeper{sb_files_dir, "sbacchgp.m"};
  return table_keeper(keeper, action, mode);
}

bool next_contract_term(const char* key, int lock, rbacchp_rec* row) {
  return next_charge_term(contract_terms_file(0, 0), key, contract_terms_key_length, lock, row);
}

bool previous_contract_term(const char* key, int lock, rbacchp_rec* row) {
  const int handle = contract_terms_file(0, 0);
  char wanted[121];
  std::snprintf(wanted, sizeof wanted, "%-*.*s", contract_terms_key_length, contract_terms_key_length, key);
  char position[121] = {};
  if (std::strncmp(row->key, wanted, contract_terms_key_length) == 0) {
    std::memcpy(position, row->key, sizeof row->key - 1);
  } else {
    // Past every term number of the charge: the walk starts at its last.
    std::memcpy(position, wanted, contract_terms_key_length);
    std::memset(position + contract_terms_key_length, 0x7f, 3);
  }
  rbacchp_rec here{};
  const int placed = ARead(handle, readmode::exact, position, 1, lockflag::none, &here, sizeof here);
  if (placed != dbstatus::ok && !dbstatus::no_row(placed)) return false;
  const int status = ARead(handle, readmode::previous, position, 1, lock, row, sizeof *row);
  if (status == dbstatus::end_of_file) {
    char end[121] = {};
    const int rewound = ARead(handle, readmode::last, end, 1, lockflag::none, &here, sizeof here);
    if (rewound >= 0 || dbstatus::no_row(rewound)) *Geterrcode() = dbstatus::end_of_file;
    return false;
  }
  return status == dbstatus::ok && std::strncmp(row->key, wanted, contract_terms_key_length) == 0;
}

bool next_sb_charge_term(const char* key, int lock, sbacchgp_rec* row) {
  return next_charge_term(sb_terms_file(0, 0), key, sb_terms_key_length, lock, row);
}

namespace {
// Provided to the sales ledger: the contract charges' letter terms table; the
// service agreements' letter terms table; the next letter term of a contract
// charge; the next letter term of a service agreement charge.
[[maybe_unused]] const bool contract_terms_file_provided_to_salesledger =
    salesledger_upper_calls().contract_terms_file.provide(contract_terms_file) &&
    salesledger_upper_calls().sb_terms_file.provide(sb_terms_file) &&
    salesledger_upper_calls().next_contract_term.provide(next_contract_term) &&
    salesledger_upper_calls().next_sb_charge_term.provide(next_sb_charge_term);
}  // namespace
