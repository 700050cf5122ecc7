// Taking back the ledger rows of a vote-ledger run.
#include "src/nominal/vote/vote_undo.h"

#include <cstdio>

#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"

namespace {
// Holds an in-memory journal of row images: vl_note_change appends to it, vl_undo_changes plays it
// back against the tables, and vl_forget_changes drops it without touching them.
std::vector<vl_row_change> changes;
}

void vl_note_change(int handle, const std::string& key, bool existed, const void* before, int length) {
  changes.push_back({handle, key, existed, length,
                     existed ? std::string(static_cast<const char*>(before), static_cast<std::size_t>(length)) : ""});
}

bool vl_undo_changes() {
  TransactionScope transaction;
  // Newest first, so a row noted twice ends with its earliest image.
  for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", change->key.c_str());
    std::string row(static_cast<std::size_t>(change->length), '\0');
    const int status = ARead(change->handle, readmode::exact, key, 1, 1, row.data(), static_cast<int>(row.size()));
    // Leaving here keeps the journal and never reaches the commit.
    if (status < 0) return false;
    // Neither call takes a key: both act on the row the exact read has just found.
    const int done = change->existed
                         ? ARewrite(change->handle, change->before.data(), static_cast<int>(change->before.size()), 0)
                         : AErase(change->handle);
    if (done < 0) return false;
  }
  changes.clear();
  return transaction.commit();
}

void vl_forget_changes() { changes.clear(); }
