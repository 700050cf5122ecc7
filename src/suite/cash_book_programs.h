// Cash-book programs as suite commands.
#pragma once

// "cb:pay_receipt_entry MODE[,BATCH]": payments ("P") or receipts ("R") in
// batches, with a batch number taken without asking.
void pay_receipt_entry_program(const char* argument);
