// The stock and contra postings of a stock movement.
#include "src/stock/postings/movement_posting.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/output/printlog.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/pricing/units/quantity_rounding.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/posting_accounts.h"
#include "src/stock/postings/account_substitution.h"
#include "src/stock/postings/posting_letters.h"
#include "src/stock/postings/posting_tables.h"
#include "src/stock/postings/posting_writes.h"
#include "src/stock/postings/project_lists.h"
#include "src/stock/postings/receipt_variance_posting.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"
#include "src/mrp/landed_costs/landed_cost_rows.h"
#include "src/stock/upper_calls.h"

namespace {

constexpr int kPostingInstance = 2;
constexpr int kReferenceInstance = 3;

bool one_of(char letter, const char* letters) { return letter && std::strchr(letters, letter); }

// Opens the posting table on instance 2. While the posting run holds it the
// operator is told and the open tried again (without one, for a bounded
// while); any other failure is reported and ends the run. Inside the
// movement's transaction the operator is not asked, as its rows would stay
// held while the pop-up stood: the wait is bounded, and a table still held
// fails the transaction (the movement is not stored without its postings)
// and is told once it is over. False then.
bool open_posting_table(int file, const char* table, const char* held_key) {
  LockWait wait(std::string("posting table ") + table);
  const bool operator_at_terminal = StockOperatorPresent() && run_attended();
  for (;;) {
    const int status = FileOpen(file, kPostingInstance, 0);
    if (status >= 0) return true;
    if (status == dbstatus::table_held) {
      if (operator_at_terminal && !dbi_in_transaction()) {
        const std::string now = fmsg(held_key, 0), manual = fmsg("read_manual", 0),
                          trying = fmsg("will_keep_trying", 0);
        poplist(now.c_str(), manual.c_str(), trying.c_str(), nullptr);
        continue;
      }
      if (wait.again()) continue;
      if (operator_at_terminal) {
        tell_after_transaction(held_key, 0);
        return false;
      }
    }
    if (operator_at_terminal)
      FileOpen(file, kPostingInstance, 1);
    else
      printlog(fmsg("file_not_available", table, 0), 0);
    finish(0);
  }
}

// A reference row that could not be read. Inside the movement's transaction
// the layer has failed it (nothing of the movement is kept) and the
// operator is told once it is over; outside one the movement's stock rows
// already stand, and the run ends naming the table rather than go on with
// the movement unposted. False.
bool reference_unreadable(int file, const stock_rec* stock, int status) {
  if (!dbi_in_transaction()) row_or_stop(status, FileName(file));
  StockShow("posting_ref_failed", std::string(stock->nl_ref_code, 4).c_str(), std::to_string(status).c_str());
  return false;
}

// The nominal reference row of the stock row with its extension; blank when
// there is none. False on a storage failure other than a missing row.
bool read_reference(const stock_rec* stock, stnlref_rec* row, stnlref_xstruct* extension) {
  FXSelect(stnlref_file, stnlrefi_file);
  FXSelect(stnlref_file, stnlrfx_file);
  char key[121];
  std::snprintf(key, sizeof key, "%-4.4s", stock->nl_ref_code);
  if (FileReadx(stnlref_file, kReferenceInstance, -1, "D", 1, key, 0, row, extension, 0, 0, sizeof *extension))
    return true;
  std::memset(row, 0, sizeof *row);
  std::memset(extension, 0, sizeof *extension);
  const int status = *Geterrcode();
  if (status == dbstatus::missing || status == dbstatus::end_of_file) return true;
  return reference_unreadable(stnlref_file, stock, status);
}

// The second set's reference row, blank when there is none. False on a
// storage failure other than a missing row: its accounts are not those of
// the system keys, and the movement is not posted to them.
bool read_second_set_reference(const stock_rec* stock, scnlref_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-4.4s", stock->nl_ref_code);
  if (FileRead(scnlref_file, 1, "D", 1, key, 0, row, 0)) return true;
  *row = scnlref_rec{};
  const int status = *Geterrcode();
  if (dbstatus::no_row(status)) return true;
  return reference_unreadable(scnlref_file, stock, status);
}

// Restores the movement value the legal-paper deduction changed.
class MoveValueKept {
 public:
  explicit MoveValueKept(stock_settings_rec* settings) : settings_(settings), value_(settings->move_value) {}
  ~MoveValueKept() { settings_->move_value = value_; }
  MoveValueKept(const MoveValueKept&) = delete;
  MoveValueKept& operator=(const MoveValueKept&) = delete;

 private:
  stock_settings_rec* settings_;
  double value_;
};

// One movement in progress.
class MovementPosting {
 public:
  MovementPosting(char movement, char letter, const char* module, const stock_rec* stock, int issue,
                  stock_settings_rec* settings)
      : m_(movement), l_(letter), module_(module), stock_(stock), issue_(issue), settings_(settings),
        route_(CurrentPostingRoute()) {}

  void run(const char* reference, const char* description, const char* date, double duty);

 private:
  void set_account(const char* field, const char* key, int type);
  void write(char letter);
  void stock_side();
  bool contra_account();  // false when the movement ends with the contra split
  void contra_and_duty(double duty);
  bool post_receipt_list() {
    PostProjectList(issue_ ? 1 : 0, l_, ReceiptList(), &posting_, &project_row_);
    return false;
  }
  bool split(int group, int sign) {
    PostByCostElement(ReferenceField(extension_, group), ReferenceField(extension_, group + 18),
                      ReferenceField(extension_, group + 36), ReferenceField(extension_, group + 54), sign, l_,
                      &posting_, settings_, stock_);
    return false;
  }
  char* field(int offset) { return ReferenceField(reference_, offset); }

  char m_, l_;
  const char* module_;
  const stock_rec* stock_;
  int issue_;
  stock_settings_rec* settings_;
  PostingRoute route_;
  bool bom_split_ = false;
  char bom_accounts_[4][18] = {};
  stnlmov_rec posting_{};
  stnlref_rec reference_{};
  stnlref_xstruct extension_{};
  stprtr_rec project_row_{};
  bool variances_ = false;  // a purchase receipt or return: the variance accounts are wanted
  char ppv_account_[kAccountField] = {};
  char pev_account_[kAccountField] = {};
  int contra_field_ = 0;
};

void MovementPosting::set_account(const char* source, const char* key, int type) {
  char account[kAccountField] = {};
  std::snprintf(account, sizeof account, "%.17s", source ? source : "");
  ResolveNominalAccount(account, key, type);
  std::snprintf(posting_.account, sizeof posting_.account, "%-16.16s", account);
}

void MovementPosting::write(char letter) {
  if (route_ == PostingRoute::project) {
    BuildProjectRow(letter, &posting_, &project_row_);
    WriteProjectRow(&project_row_);
  } else {
    WritePosting(route_, &posting_, letter, stock_);
  }
}

void MovementPosting::run(const char* reference, const char* description, const char* date, double duty) {
  const bool bom_movement = (m_ == 'W' || m_ == 'K') && trimmed_right(std::string(stock_->warehouse, 2)).empty();
  if (route_ == PostingRoute::project) {
    if (!open_posting_table(stprtr_file, "stprtr.m", "st_pr_post_now")) return;
    bom_split_ = bom_movement;
  } else if (route_ == PostingRoute::transaction) {
    if (!open_posting_table(stgltr_file, "stgltr.m", "st_nl_post_now")) return;
    bom_split_ = bom_movement && LoadBomSplitAccounts(bom_accounts_);
  } else {
    if (!open_posting_table(stnlmov_file, "stnlmov.m", "st_nl_post_now")) return;
  }
  if (!read_reference(stock_, &reference_, &extension_)) return;

  if (UsingDA0553() && one_of(m_, "YZqx")) {
    scnlref_rec second{};
    if (!read_second_set_reference(stock_, &second)) return;
    set_account(second.accounts[0], "SCNLWIPACC", kPlainAccount);
  } else {
    set_account(field(4), "STNLBSACC", kPlainAccount);
  }
  std::snprintf(posting_.description, sizeof posting_.description, "%.61s", description ? description : "");
  if (reference) {
    std::snprintf(posting_.reference, sizeof posting_.reference, "%-10.10s", reference);
    if (UsingDA0552()) std::snprintf(posting_.long_reference, sizeof posting_.long_reference, "%-14.14s", reference);
  }
  std::snprintf(posting_.date, sizeof posting_.date, "%.8s", date ? date : "");
  const bool project_issue = SysKeyYes("PR_INSTAL", "10") && m_ == 'J';
  std::snprintf(posting_.project_flag, sizeof posting_.project_flag, "%s",
                project_issue && !BMProjectPosting() ? "Y" : "N");

  MoveValueKept kept(settings_);
  if (LegalPaperMode() != 0 && ModuleIs(module_, "po") && m_ == 'G')
    settings_->move_value -= vemoround(settings_->lp_tax_part, settings_->value_dec, 0);
  // A purchase receipt that carries landed costs posts the goods without
  // them, then each cost on its own accounts.
  const lc_context_rec* landed = stock_upper_calls().lc_context();
  const bool landed_costs = landed->active && ModuleIs(module_, "po") && m_ == 'G';
  if (landed_costs && settings_->cost_mode != 2) settings_->move_value -= stock_upper_calls().lc_costs_total(landed);
  posting_.amount = round_company_curr(issue_ ? -settings_->move_value : settings_->move_value);
  stock_side();
  if (!contra_account()) return;
  std::snprintf(posting_.project_flag, sizeof posting_.project_flag, "%s", project_issue ? "Y" : "N");
  contra_and_duty(duty);
  if (!landed_costs) return;
  // A cost row not written is reported and fails the movement's transaction.
  const int stnl_handle = route_ == PostingRoute::plain ? FileHandle(stnlmov_file, kPostingInstance) : -1;
  if (landed->ten_elements ? stock_upper_calls().lc_post_costs10(stnl_handle, posting_, l_, settings_->order_ref)
                           : stock_upper_calls().lc_post_costs(stnl_handle, posting_, l_, settings_->order_ref))
    return;
}

void MovementPosting::stock_side() {
  const int receipt_sign = issue_ ? 0 : 1;
  if (one_of(m_, "123456")) {
    split(144, receipt_sign);
    return;
  }
  if (route_ == PostingRoute::project) {
    if ((ModuleIs(module_, "bm") && one_of(m_, "WKF")) || (ModuleIs(module_, "st") && m_ == 'J')) {
      if (bom_split_) set_account("", "BMNLMATACC", kPlainAccount);
      PostProjectList(receipt_sign, l_, MaterialList(), &posting_, &project_row_);
    } else if (ModuleIs(module_, "ww") && m_ == 'w') {
      stock_upper_calls().WriteWorksOrderCostList(l_, stock_upper_calls().WorksOrderCostListA());
    } else {
      BuildProjectRow(m_, &posting_, &project_row_);
      WriteProjectRow(&project_row_);
    }
    return;
  }
  if (bom_split_ && route_ == PostingRoute::transaction) {
    if (posting_.amount != 0)
      PostByCostElement(bom_accounts_[0], bom_accounts_[1], bom_accounts_[2], bom_accounts_[3], receipt_sign, l_,
                        &posting_, settings_, stock_);
    return;
  }
  if (posting_.amount != 0) WritePosting(route_, &posting_, l_, stock_);
}

bool MovementPosting::contra_account() {
  const char* key = PostingAccountKey(l_);
  if (!key) key = "";
  const auto contra = [&](int offset, int type = kPlainAccount) {
    contra_field_ = offset;
    set_account(field(offset), key, type);
    return true;
  };
  const bool projects = BMProjectPosting() != 0;
  // A contra field whose movement goes to the projects' receipt list, or
  // split by cost element with DA0501.
  const auto element_contra = [&](int offset, int group) {
    contra(offset);
    if (projects) return post_receipt_list();
    if (UsingDA0501()) return split(group, issue_ ? 1 : 0);
    return true;
  };
  switch (m_) {
    case 'S':
    case 'V':
      if (UsingDA0432() && !trimmed_right(SubstitutionProject()).empty()) {
        set_account("", "STNLOPIIAC", kProjectAccount);
        return true;
      }
      return contra(220);
    case 'K':
      return element_contra(202, issue_ ? 72 : 216);
    case 'Q':
      return contra(274);
    case 'I':
      return contra(22, 1);
    case 'D':
      return contra(130);
    case 'P':
      return contra(76);
    case 'T':
      return contra(58);
    case 'X':
      return contra(94);
    case 'q': {
      scnlref_rec second{};
      if (!read_second_set_reference(stock_, &second)) return false;
      set_account(second.accounts[1], key, kPlainAccount);
      return true;
    }
    case 'J':
      if (projects) return post_receipt_list();
      return true;
    case 'W':
      return element_contra(184, 144);
    case 'w':
      if (projects && ModuleIs(module_, "ww")) {
        stock_upper_calls().WriteWorksOrderCostList(l_, stock_upper_calls().WorksOrderCostListB());
        return false;
      }
      if (UsingDA0501()) return split(144, issue_ ? 1 : 0);
      return true;
    case 'F':
      return element_contra(148, 0);
    case 'R':
      if (ModuleIs(module_, "op")) {
        if (UsingDA0432() && !trimmed_right(SubstitutionProject()).empty()) {
          set_account("", "STNLOPIRAC", kProjectAccount);
          return true;
        }
        return contra(238);
      }
      return contra(166);
    case 'B':
    case 'G':
      contra(m_ == 'B' ? 112 : (ModuleIs(module_, "po") ? 256 : 40));
      if (ModuleIs(module_, "po")) {
        variances_ = true;
        std::memcpy(ppv_account_, ReferenceField(extension_, 720), kAccountField);
        std::memcpy(pev_account_, ReferenceField(extension_, 738), kAccountField);
        ResolveNominalAccount(ppv_account_, "STNLPPVACC", kPlainAccount);
        ResolveNominalAccount(pev_account_, "STNLPEVACC", kPlainAccount);
      }
      return true;
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6': {
      static constexpr int kGroups[6] = {360, 576, 432, 648, 288, 504};
      return split(kGroups[m_ - '1'], issue_ ? 1 : 0);
    }
    case 'Y':
    case 'Z':
      stock_upper_calls().WipElementPosting(m_, field(184), &extension_, l_, &posting_, settings_);
      return false;
    default:
      return true;  // the contra stays the stock account
  }
}

void MovementPosting::contra_and_duty(double duty) {
  const double contra = issue_ ? settings_->move_value : -(settings_->move_value - duty);
  posting_.amount = round_company_curr(contra);
  if (route_ == PostingRoute::project)
    write(m_);
  else if (ModuleIs(module_, "po"))
    PostPurchaseContra(&posting_, settings_, stock_, m_, l_, variances_ ? ppv_account_ : nullptr,
                       variances_ ? pev_account_ : nullptr);
  else
    write(l_);
  if (duty == 0) return;
  set_account("", "STNLDUTY", kPlainAccount);
  posting_.amount = round_company_curr(-duty);
  write(route_ == PostingRoute::project ? m_ : l_);
}

}  // namespace

void PostStockMovement(const char* letter, const char* module, const stock_rec* stock, const char* reference,
                       const char* description, const char* date, int issue, stock_settings_rec* settings,
                       const char* project, double duty) {
  const char movement = letter ? letter[0] : '\0';
  const char posting_letter = PostingLetter(movement, module, issue);
  StockAppScope scope;
  SetSubstitutionModule(module);
  if (movement == 'N' || !ProcessThisType(movement, module, issue)) return;
  MarkStockPostingDue();
  SetSubstitutionSources(stock, project);
  MovementPosting(movement, posting_letter, module, stock, issue, settings).run(reference, description, date, duty);
}
