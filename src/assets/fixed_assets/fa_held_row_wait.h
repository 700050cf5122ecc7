// The wait for a fixed-asset row (an asset, a template, a template link)
// that another user holds, shared by the fixed-asset files, the integration
// and the order lines' templates.
#pragma once

class LockWait;
// One turn of the wait for a row another user holds, named by the text of
// the message: at a terminal while no transaction is open the message is
// shown and the answer is true (read again); otherwise a turn of the
// bounded wait, asking nothing, false once it is over (the transaction
// failed, and at a terminal the message told once it is over).
bool fa_held_row_wait(LockWait& wait, const char* message, const char* text);
