// Switches read from system keys. Every one leaves the caller's status code
// as it found it, so a switch may sit between a table call and its test.
#include "src/datafile/settings/module_switches.h"

#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/globals/status_kept.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/upper_calls.h"

using feature_switches::HeldAnswer;
using feature_switches::item;

namespace {

bool key_yes(const char* name) { return SysKeyYes(name, "00") != 0; }
bool key_is(const char* name, const char* value) { return std::strcmp(SysKeyValue(name, "00"), value) == 0; }
bool key_set(const char* name) { return SysKeyValue(name, "00")[0] != '\0'; }

// Reads the system key's row into the shared system row through a handle of
// its own. false when the key is missing; otherwise the value without
// trailing blanks. A table that cannot be opened or read ends the run: the
// answer would be held as that of a missing key for the whole run.
bool read_sysdir_row(const char* name, std::string& value) {
  int handle = -1;
  const int opened = AOpen(sysdir_path(), nullptr, 0, &handle, 0, 0);
  if (opened < 0 && !row_or_stop(opened, "sysdir.m")) return false;
  char key[121] = {};  // a key buffer as every read takes it; the name NUL-filled
  std::strncpy(key, name, sizeof(sysdir_rec::key_name) - 1);
  char* row = Getsyrec();
  std::memcpy(row, key, sizeof(sysdir_rec::key_name));
  int status = ARead(handle, readmode::exact, key, 1, lockflag::none, row, SYSREC_SIZE);
  dbi_close(handle, 0);
  if (!row_or_stop(status, "sysdir.m")) return false;
  const char* text = row + offsetof(sysdir_rec, value);
  value = field_text(text, sizeof(sysdir_rec::value));
  return true;
}

}  // namespace

int RBInstalled() {
  StatusKept kept;
  return key_yes("RB_INSTAL") ? 1 : 0;
}

int UsingRBOrDA0512Or0514Or0690() {
  return RBInstalled() || UsingDA0512() || UsingProject("DA0514") || UsingDA0690() ? 1 : 0;
}

int LegalPaperIndia() {
  static HeldAnswer held;
  return held.get([] {
    StatusKept kept;
    return key_is("LEGALPAPER", "INDIA") ? 1 : 0;
  });
}

int LegalPaperMode() {
  static HeldAnswer held;
  return held.get([] {
    StatusKept kept;
    std::string value;
    if (!read_sysdir_row("LEGALPAPER", value)) return 0;
    if (value == "INVOICE") return 1;
    if (value == "COMMERCIAL") return 2;
    return 0;
  });
}

int ChequeLayoutMode() {
  static HeldAnswer held;
  return held.get([] {
    StatusKept kept;
    std::string value;
    if (!read_sysdir_row("CHEQLAYOUT", value)) return 1;
    return value == "YES" ? 2 : 0;
  });
}

int ChequeLayoutYes() { return ChequeLayoutMode() == 2 ? 1 : 0; }

int OPPartRelease() {
  StatusKept kept;
  return key_yes("OP_INSTAL") && key_yes("OPPARTREL") ? 1 : 0;
}

int NarrativeType079InUse() {
  return datafile_upper_calls().narrative_type_in_use("079");
}

int POBudgetCommitments() {
  static HeldAnswer held;
  return held.get([] {
    StatusKept kept;
    if (!UsingDA0246()) return 0;
    bool ledger_commitments = key_yes("NL_INSTAL") && key_set("POCOMMST") && key_set("POBUDGEXCD");
    return ledger_commitments || key_yes("POUSERBUDG") ? 1 : 0;
  });
}

int UsingDA0582() {
  StatusKept kept;
  return key_yes("IE_INSTAL") && item<582>() ? 1 : 0;
}

int UsingDA0550() {
  static HeldAnswer held;
  return held.get([] {
    StatusKept kept;
    return key_yes("PR_INSTAL") && item<550>() ? 1 : 0;
  });
}

int BMProjectPosting() {
  static HeldAnswer held;
  return held.get([] {
    StatusKept kept;
    return UsingDA0550() && key_yes("BM_INSTAL") && key_yes("BMPRPOST") ? 1 : 0;
  });
}

int WSProjectPosting() {
  static HeldAnswer held;
  return held.get([] {
    StatusKept kept;
    return BMProjectPosting() && key_yes("WS_INSTAL") && key_yes("WSPRPOST") ? 1 : 0;
  });
}

int WSResourcePosting() {
  static HeldAnswer held;
  return held.get([] {
    StatusKept kept;
    return WSProjectPosting() && key_yes("WSRLPOST") ? 1 : 0;
  });
}

int UsingDA0554() {
  static HeldAnswer held;
  return held.get([] {
    StatusKept kept;
    return key_yes("PR_INSTAL") && item<554>() ? 1 : 0;
  });
}

int UsingDA0554Alias() { return UsingDA0554(); }
int UsingDA0554Alias2() { return UsingDA0554(); }

int UsingDA0558() {
  static HeldAnswer held;
  return held.get([] {
    StatusKept kept;
    return key_yes("PR_INSTAL") && item<558>() ? 1 : 0;
  });
}

int ISUK2001() {
  StatusKept kept;
  return key_yes("ISUK2001") ? 1 : 0;
}

int PLABCAnalysis() {
  StatusKept kept;
  return key_yes("PLABCANAL") ? 1 : 0;
}

int CBTransactionHistory() {
  StatusKept kept;
  return key_yes("CBTRHIST") ? 1 : 0;
}
