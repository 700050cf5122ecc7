// Letter items of the cash-management module ("COP" items standing for a
// payment letter) that a journal or a cash item pays off: the letter
// account they close into, and whether their letter can be closed.
#pragma once

#include <string>

#include "src/salesledger/journals/journal_rows.h"
#include "src/salesledger/tables/slitem_table.h"

// A "COP" item of positive base value under cash management: its letter
// closes once the item is paid off.
bool letter_item(bool cash_management, const slitem_rec& item);

// The letter account ("CA") of the line's control code in the item's
// currency; false without a control record.
bool letter_item_account(const slcash_rec& line, const slitem_rec& item, std::string* account);

// Whether the letter of an item paid off by the line can be closed: 1 it
// can; 0 not, with the message name of the refusal ("letter_not_on_file",
// "letter_account_missing"; its text takes the paying item and the letter
// item); -1 the letter could not be read.
int letter_item_closable(const slcash_rec& line, const slitem_rec& item, const char** refusal);
