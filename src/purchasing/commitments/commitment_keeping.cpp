// Which purchase commitment tables the settings keep.
#include "src/purchasing/commitments/commitment_keeping.h"

#include <string>

#include "src/datafile/access/document_failure.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"

// Turns the settings into answers on which commitment tables are kept, and checks open handles
// against them, so that a table switched off does not count as one that failed to open.
bool currency_commitments_kept() { return !UsingDA0585() || SysKeyYes("NLCOMMCURR", "10"); }

bool gross_commitments_kept() { return UsingDA0585() && SysKeyYes("NLCOMMGRS", "10"); }

bool invoice_postings_deferred() {
  // Compares only the start, so a value that goes on after "DIRECT" still counts as direct.
  return UsingDA0585() && std::string(SysKeyValue("POPLPOST", "10")).rfind("DIRECT", 0) != 0;
}

bool kept_commitment_tables_open(int currency, int vote_ledger, int gross) {
  return !(currency_commitments_kept() && currency < 0) && !(gross_commitments_kept() && gross < 0) &&
         !(SysKeyYes("VL_INSTAL", "10") && vote_ledger < 0);
}

bool posting_tables_open(int table, int vote_ledger, const char* what) {
  // The vote ledger's handle matters only when it is installed.
  if (table >= 0 && !(SysKeyYes("VL_INSTAL", "10") && vote_ledger < 0)) return true;
  return document_failed(std::string("a commitment table of ") + what + " could not be opened");
}
