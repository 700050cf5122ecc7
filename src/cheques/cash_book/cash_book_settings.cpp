// The settings and restrictions of the cash-book entry.
#include <cstdio>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/cheques/cash_book/cash_book_currency.h"
#include "src/cheques/cash_book/cash_book_projects.h"
#include "src/cheques/cash_book/cash_book_run.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/periods/periods.h"

namespace {

#pragma pack(push, 1)
// Reads what governs a cash-book run and answers the questions that follow from it. The settings
// come from system keys and the environment, the permissions from the user group's row in
// restrict.m, which is declared here in its stored layout. The remaining functions work on a
// filled run: they convert amounts to the local currency, show the batch, and choose the vote type
// and the bank's nominal code. They rely on the settings and the bank row having been read first.
struct restrict_rec {
  char key[27];  // "%-4.4s%-2.2s%-20.20s": user group, module, option
  char pad_27;
  char entry[2];
  char maintenance[2];
  char deletion[2];
  char posting[2];
  char rest[12];
};
#pragma pack(pop)
// The structure is read straight from the table, so its size and offsets must stay those of the
// stored row.
static_assert(sizeof(restrict_rec) == 48);
static_assert(offsetof(restrict_rec, entry) == 28);
static_assert(offsetof(restrict_rec, posting) == 34);

const dictionary::Registration restrict_definition(
    {-1,
     "cb_restrictions",
     "restrict.m",
     "",
     "Option restrictions of user groups",
     'S',
     sizeof(restrict_rec),
     {DICTIONARY_FIELD_CHARS("restrict_key", 1, restrict_rec, key), DICTIONARY_FIELD("entry", 1, restrict_rec, entry),
      DICTIONARY_FIELD("maintenance", 1, restrict_rec, maintenance),
      DICTIONARY_FIELD("deletion", 1, restrict_rec, deletion), DICTIONARY_FIELD("posting", 1, restrict_rec, posting)},
     {{"restrict_key", {"restrict_key"}, true}},
     {}});

std::string cash_book_setting(const char* name) { return trimmed_right(SysKeyValue(name, "10")); }

// Only the character 0 forbids; a blank or empty flag allows the action.
bool cash_book_flag_allows(const char* flag) { return flag[0] != '0'; }

}  // namespace

void cash_book_settings_read(cash_book_settings* settings) {
  settings->cheque_method = cash_book_setting("CBCHEQREM");
  settings->period = cash_book_setting("CBPERIOD");
  settings->last_period = cash_book_setting("LASTPERIOD");
  settings->nl_period = cash_book_setting("NLPERIOD");
  char year[3], currency_type[3], base_currency[4];
  cb_currency_settings(FileHandle(0, 1), year, currency_type, base_currency);
  settings->year = year;
  settings->currency_type = currency_type;
  settings->base_currency = base_currency;
  const std::string vat_rounding = cash_book_setting("CEVATROUND");
  // An unknown or missing value falls back to "NONE", so later code meets just the three known
  // words.
  settings->vat_rounding = vat_rounding == "BASE" || vat_rounding == "TRANSACTION" ? vat_rounding : "NONE";
  settings->local_decimals = LocalDecimals();
  // Only the first three characters count here, unlike most settings below, which must equal "YES"
  // in full.
  settings->nl_installed = cash_book_setting("NL_INSTAL").substr(0, 3) == "YES";
  // Posting to the nominal ledger needs the ledger itself, so "CBNLPOST" has no effect without
  // "NL_INSTAL".
  settings->nl_post = settings->nl_installed && cash_book_setting("CBNLPOST").substr(0, 3) == "YES";
  settings->next_period = cash_book_setting("CBNEXTPOST") == "YES";
  settings->schedules = cash_book_setting("PG_INSTAL") == "YES";
  settings->suppliers = cash_book_setting("PL_INSTAL") == "YES";
  settings->customers = cash_book_setting("SL_INSTAL") == "YES";
  settings->print_batch = cash_book_setting("CBPRINTBAT") == "YES";
  settings->nl_extended = cash_book_setting("CBNLEXT") == "YES";
  settings->suspense = cash_book_setting("CBSUSPENSE") == "YES";
  const char* phase = std::getenv("INTPHASE");
  settings->intphase4 = phase && std::strcmp(phase, "4") == 0;
  settings->history = cash_book_setting("CBTRHIST") == "YES";
  settings->projects = cash_book_projects_on();
  // A company that takes projects for the first time has no allocation
  // table yet: the lines could not be entered without it.
  if (settings->projects && !project_allocation_table_ensure()) fpopmsg("project_table_missing", 0);
  settings->receipt_items = cash_book_setting("CBRECPOST") == "YES";
  settings->remap_projects = cash_book_setting("CBPRREMAP") == "YES";
  char group[32] = "";
  current_user_group(group);
  // The group is part of the key's name: group "ACC" reads "CBPERSACC".
  settings->personal_range = cash_book_setting((std::string("CBPERS") + group).c_str());
  if (cash_book_setting("CBTAXCHECK") == "YES") settings->tax_calendar = cash_book_setting("TAXPERCAL");
  settings->vote = cash_book_setting("VL_INSTAL") == "YES";
  settings->vote_enhanced = cash_book_setting("VLDETAIL") == "ENHANCED";
  // A key that does not exist counts as "BATCH", while one that exists with another value, even
  // blank, switches this off.
  settings->cheque_under_batch =
      UsingDA0789() && (!SysKeyExists("CBCHQBTCH") || cash_book_setting("CBCHQBTCH") == "BATCH");
}

int cash_book_restrictions_read(char mode, cash_book_restrictions* restrictions) {
  *restrictions = cash_book_restrictions{};
  // Without a user group nothing is looked up, and the defaults just set allow every action.
  const std::string group = trimmed_right(Get_ugroup());
  if (group.empty()) return -1;
  char path[PATH_TEXT_SIZE + 16];
  std::snprintf(path, sizeof path, "%s/restrict.m", Get_mdpath());
  const int handle = dbi_open(path, 0, 0, 0);
  if (handle < 0) {
    // Sites of the integration phase ran without the table: they keep
    // running, every option allowed.
    const char* phase = std::getenv("INTPHASE");
    // Only a missing table is forgiven; one that exists but cannot be opened still stops the
    // entry.
    if (phase && std::strcmp(phase, "4") == 0 && dbstatus::no_row(*Geterrcode())) return -1;
    fpopmsg("no_restrict_file", 0);
    return 0;
  }
  char key[121];
  // The key has fixed columns of 4, 2 and 20 characters: group "ADM" for payments gives "ADM cb"
  // and then "cb_payment" padded to 20.
  std::snprintf(key, sizeof key, "%-4.4s%-2.2s%-20.20s", group.c_str(), "cb",
                mode == 'P' ? "cb_payment" : "cb_receipts");
  restrict_rec row{};
  const int status = dbi_read(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
  dbi_close(handle, 0);
  // A group without a row for this option is no error: it passes on with everything allowed. Other
  // read failures refuse the entry, so that a restriction cannot go unnoticed.
  if (status < 0 && !dbstatus::no_row(status)) {
    fpopmsg("no_restrict_file", 0);
    return 0;
  }
  if (status >= 0) {
    restrictions->entry = cash_book_flag_allows(row.entry);
    restrictions->maintenance = cash_book_flag_allows(row.maintenance);
    restrictions->deletion = cash_book_flag_allows(row.deletion);
    restrictions->posting = cash_book_flag_allows(row.posting);
  }
  return -1;
}

// Converts in one of three ways: an amount already in local currency is just rounded, under DA0659
// a conversion record decides, and otherwise the batch's rate and operator do. The result is
// rounded to the local decimals, not to those of the bank's currency.
double cash_book_local_amount(const cash_book_run& run, double amount, const currency_conversion* conversion) {
  if (run.currency.empty()) return vemoround(amount, run.settings.local_decimals, 0);
  if (cash_book_converts()) {
    // The conversion is handed over by a pointer that may be written through, so a copy protects
    // the caller's record and the batch's.
    currency_conversion used = conversion ? *conversion : run.conversion;
    return currency_convert(amount, &used, run.settings.local_decimals);
  }
  // At rate 1.25 an amount of 100.00 becomes 125.00 with '*' and 80.00 with '/'. A zero rate under
  // '/' leaves the amount as it is instead of dividing by zero.
  const double local = run.rate_operator == '*' ? amount * run.rate : run.rate != 0 ? amount / run.rate : amount;
  return vemoround(local, run.settings.local_decimals, 0);
}

void cash_book_show_batch(const cash_book_run& run) {
  char total[32], tally[16];
  // The total is in the bank's currency and so uses its decimals, not the local ones.
  std::snprintf(total, sizeof total, "%20.*f", run.decimals, run.summary.total);
  std::snprintf(tally, sizeof tally, "%13d", run.summary.documents);
  putfield("main", "batch", run.batch, "account_no", field_text(run.bank.account, sizeof run.bank.account).c_str(),
           "account_name", field_text(run.bank.name, sizeof run.bank.name).c_str(), "batch_total", total, "batch_tally",
           tally, 0);
}

const char* cash_book_vote_type(const cash_book_run& run) { return run.mode == 'P' ? "CP" : "CR"; }

bool cash_book_vote_entries(const cash_book_run& run) { return run.settings.vote && !run.settings.vote_enhanced; }

// The suspense code depends on the direction of the run, so payments and receipts of one bank can
// be cleared separately.
std::string cash_book_bank_nominal(const cash_book_run& run) {
  const char* account = !run.settings.suspense ? run.bank.nominal_code
                        : run.mode == 'P'      ? run.bank.payment_suspense
                                               : run.bank.receipt_suspense;
  return field_text(account, 17);
}
