// One journal of a sales-ledger journal batch: its checks, then its own
// item, cross-references, settled items and posted rows.
#pragma once

#include "src/salesledger/posting_log.h"

#include <cstdio>

#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"
#include "src/salesledger/journals/journal_items.h"

struct journal_batch_totals {
  int journals = 0;     // journals read
  int posted = 0;       // journals posted
  int errors = 0;       // journals refused by a check
  double amount = 0;    // the posted journals' values in base currency
};

// Takes the batch row of the key: a journal's first row still to post is
// read again under lock, checked (its own item must be new, every item it
// names open and not exceeded) and posted; a refused journal is logged and
// counted and leaves nothing. The key is left where reading goes on: the
// row itself when it was passed over, past the journal's rows otherwise.
// -1 when a read or write failed (the batch must not stand), else 0.
int journal_post_one(journal_posting_settings& run, int journal, char* key, journal_batch_totals* totals);
