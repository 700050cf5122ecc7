// The unique number and search keys of an isstatu.m row.
#pragma once

struct isstatu_rec;

// Marks a summary run due ("ISSUMMRUN" becomes "NO") and gives the row the
// next number: from the number range "ISUNIQUENO" of module "is" when the
// system key "ISUNIQUENO" holds that name, else by counting the key up under
// its lock ("%-10.10d"). A number already on file is refused. With the
// number come the date and period keys. -1 when numbered; 0 after the
// pop-up of the fault.
int ec_stat_unique_number(isstatu_rec* row);
