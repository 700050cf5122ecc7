// The line writers of the vote-ledger period posting run and its state.
#include <cstdio>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/vote/vote_posting_file.h"
#include "src/nominal/vote/vote_run.h"

namespace {

// The values are positional and must stay in the field order of vl_ledger_layout. The offsets can
// be checked against each other: the line types at 1188 take 10 x 2 bytes and end at 1208, where
// the VAT codes begin.
const vl_ledger_layout purchase_layout{1393, 1188, 1208, 1261, 1814, 1466, 1470,
                                       "plinv.m", "plvlex.m", "plitem.m", "plcashd.m", "PC"};
const vl_ledger_layout sales_layout{1376, 1145, 1165, 1244, 1952, 1467, 1471,
                                    "slinv.m", "slvlex.m", "slitem.m", "slcashd.m", "SC"};

// The date of column 140: the second date under "DA0789", else the system date.
std::string vote_line_period_date(const std::string& second_date) {
  // A second date shorter than 8 characters is taken as it is, and an empty one gives an empty
  // period date.
  return UsingDA0789() ? second_date.substr(0, 8) : std::string(Getsysdate());
}

// Both line writers end here, so under "DA0659" the extra line directly follows its detail line.
void vote_line_out(const vl_detail_line& line) {
  vl_write_posting_text(vl_detail_line_text(line));
  if (UsingDA0659()) vl_write_posting_text(vl_emu_line(1, 0, '*', ' '));
}

}  // namespace

const vl_ledger_layout& vl_layout(int side) { return side ? sales_layout : purchase_layout; }

// One state for the whole process, built at the first call. Fields keep their values until they
// are assigned again, so a second run starts with what the first one left.
vl_run_state& vl_run() {
  static vl_run_state state;
  return state;
}

// The decimals are read at each call, so amounts rounded before the run sets local_decimals get 2.
double vl_round(double amount) { return vemoround(amount, vl_run().local_decimals, 0); }

double vl_ledger_sign(const std::string& type) { return type == "PR" || type == "SR" ? -1 : 1; }

void vl_write_posting_text(const std::string& text) {
  vl_run_state& run = vl_run();
  // The flag is only ever set here, so one failed line still shows after later lines succeed.
  // Callers get no result and must test write_failed before posting.
  if (!vl_put(run.posting, text)) run.write_failed = true;
}

void vl_write_job_text(const std::string& text) {
  vl_run_state& run = vl_run();
  // A failed job line sets the same flag as a failed posting line.
  if (!vl_put(run.job_file, text)) run.write_failed = true;
}

void vl_write_ledger_line(const std::string& vote_code, const std::string& reference, const std::string& date,
                          const std::string& description, double amount, double currency_amount,
                          const std::string& code3, const std::string& type_text, const std::string& second_date) {
  const vl_run_state& run = vl_run();
  vl_detail_line line;
  line.code = vote_code;
  line.reference = reference;
  line.date = date.substr(0, 8);
  line.description = description;
  // The amount goes out as given: vl_ledger_sign is not applied here, so the caller passes it
  // already signed.
  line.amount = amount;
  line.origin = vl_layout(run.side).origin;
  line.period = run.period;
  line.ledger_period = run.ledger_period;
  line.currency_amount = currency_amount;
  line.period_date = vote_line_period_date(second_date);
  line.currency_type = run.side ? SLCurrType() : PLCurrType();
  line.code3 = code3;
  line.analysis[2] = type_text;
  vote_line_out(line);
}

void vl_write_cb_line(const std::string& vote_code, const std::string& batch, const std::string& date,
                      const std::string& description, double amount, double currency_amount,
                      const std::string& code3, const std::string& type_text, const std::string& second_date) {
  const vl_run_state& run = vl_run();
  vl_detail_line line;
  line.code = vote_code;
  line.reference = "CB" + batch;
  line.date = date.substr(0, 8);
  line.description = description;
  line.amount = amount;
  line.origin = "CB";
  line.period = run.period;
  line.ledger_period = run.ledger_period;
  line.currency_amount = currency_amount;
  line.period_date = vote_line_period_date(second_date);
  // Taken from the run, not from PLCurrType or SLCurrType, because a cash-book line does not
  // depend on run.side.
  line.currency_type = run.cb_currency_type;
  line.code3 = code3;
  line.analysis[2] = type_text;
  vote_line_out(line);
}
