// The despatch-hold check of an order's customers before its goods are
// picked, despatched or invoiced, and the credit-override audit event.
#pragma once

struct ophead_rec;

// The check's context, owned by the caller.
struct despatch_hold_ctx {
  int customer_handle;  // slcust.m, valid while open is set
  int open;             // -1 open; 0 without the sales ledger or when the open failed (every check passes)
  int popups;           // non-zero: report through pop-ups
  int log;              // non-zero: report on the system print file
};

namespace despatch_hold {
constexpr int not_held = 0;
constexpr int despatch_customer_held = 1;
constexpr int invoice_customer_held = 2;
constexpr int despatch_customer_unreadable = 3;
constexpr int invoice_customer_unreadable = 4;
}  // namespace despatch_hold

// Opens the customer table of "SLFILESDD" when "SL_INSTAL" holds a "Y":
// -1 ready (also without the sales ledger), 0 when the open failed.
int despatch_held_init(despatch_hold_ctx* context, int popups, int log, int sysdir);
// Tests the despatch customer and its invoice customer (cached over calls;
// clear empties the cache first); one of the despatch_hold results, each
// told as the context asks. An unreadable customer empties the cache.
int despatch_held_check(const char* order_no, const char* customer, despatch_hold_ctx* context, int clear);
// Closes the customer table when open.
void despatch_held_close(despatch_hold_ctx* context);

// The audit event "OPCREDOVER" of the order header: a credit stop overridden.
void record_credit_override(const ophead_rec* header);
