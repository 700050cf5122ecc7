// The vote entries of cash items: a receipt or payment of a bank with a
// vote account is analysed over up to ten vote lines that add up to its
// amount (vlbatch.m), checked before its batch is posted, and deleted with
// it. Ledger types "SR", "SP", "PP", "CR", "CP".
#pragma once

// The cash item the calling program has loaded: what a new vote entry
// starts with.
struct vl_cash_item {
  const char* number = "";      // customer, supplier, payer or payee (8)
  const char* reference2 = "";  // 11
  const char* vote_date = "";   // dd/mm/yy
  const char* currency = "";
  const char* name = "";
  double rate = 1;
  const char* analysis[3] = {"", "", ""};
  double amount = 0;            // the first line's amount of a new entry
};
// Makes the item the one the next vl_vote_entry starts a new entry from.
void vl_vote_entry_item(const vl_cash_item& item);

// Shows the vote-entry form of the item (ledger type, item reference of 41
// characters, default vote code, bank code, item amount): 9 when the entry
// was saved or the vote ledger does not apply, 1 when abandoned.
int vl_vote_entry(const char* ledger_type, const char* reference, const char* default_code, const char* bank,
                  double amount);
// 4 when the vote ledger does not apply (any vote entry of the item is then
// deleted) or vlbatch.m cannot be opened; 0 when the item has no vote entry
// or the entry's amount differs from the item's ("no_vote_entry" shown);
// otherwise the current function key.
int vl_vote_check(const char* ledger_type, const char* bank, const char* reference, double amount);
// Deletes the item's vote entry when the vote ledger is installed.
void vl_vote_delete(const char* ledger_type, const char* reference, const char* bank);
