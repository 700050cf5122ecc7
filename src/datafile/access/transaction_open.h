// Whether the run has a transaction open, for code that must not wait on
// the operator inside one (a pop-up is then kept for after it, or a held
// row waited for a bounded while instead of asked about).
#pragma once

bool run_transaction_open();
