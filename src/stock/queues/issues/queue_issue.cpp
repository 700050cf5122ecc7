// QueueIssue, the entry of every issue from the cost queues: the movement
// checked, the quantity limited, the way of issue chosen; the issue warning
// and the project a movement is posted to.
#include "src/stock/queues/issues/queue_issue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/audit/outbound_publish.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/updates/allocation_totals.h"
#include "src/stock/customer_project.h"
#include "src/stock/choices/batch_issue_screen.h"
#include "src/stock/queues/bin_selection.h"
#include "src/stock/queues/issues/issue_plan.h"
#include "src/stock/queues/issues/issue_state.h"
#include "src/stock/queues/stock_questions.h"
#include "src/stock/postings/movement_posting.h"
#include "src/stock/postings/project_lists.h"
#include "src/stock/postings/variance_rows.h"
#include "src/stock/queues/queue_consistency.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/rows/warehouse_currency.h"

namespace {

constexpr const char* kLetters = "BDIJKNRSTVWX";

void clear_movement_costs() {
  stock_settings.move_value = stock_settings.move_labour = stock_settings.move_overhead =
      stock_settings.move_outwork = 0;
}

bool queue_issue_module_is(const char* module, const char* code) { return module && std::strcmp(module, code) == 0; }

// The issue's own reference: the first 6 characters of the document for I,
// D, X, N, T (and J without DA0930); the whole of it for the other letters
// and for every outbound issue.
std::string issue_reference(char letter, const char* document, bool outbound) {
  const std::string text = document ? document : "";
  const bool short_form = std::strchr("IDXNT", letter) || (letter == 'J' && !UsingDA0930());
  return short_form && !outbound ? text.substr(0, 6) : text;
}

// The quantity an issue may take when works orders keep their allocations
// apart and back orders are on (not for R, S, V, W and N: the stock free of
// allocations), and for a transfer (the stock in hand unless negative stock
// is allowed).
double limited_quantity(char letter, const stock_rec* stock, double quantity) {
  const double in_stock = stock->qty_in_stock, allocated = stock->allocated_qty;
  if (!std::strchr("RSVWN", letter) && SeparateWoAllocs() && !BackOrdersOff())
    quantity = std::min(quantity, std::max(0.0, in_stock - allocated));
  if (letter == 'T' && !NegativeStockAllowed()) quantity = std::min(quantity, std::max(0.0, in_stock));
  return quantity;
}

// How the issue takes its records.
enum class IssueWay { automatic, chosen, none };

// The answer of the question besides the keys F1, F4, F6 (F8 with bins:
// batches chosen without bins), F7 and F8: the reversal abandoned.
constexpr int kReverseAbandoned = 90;

// Where batches are traced the operator is asked "select_batches" (see
// issue_way); a return to a supplier without a batch always goes to the
// screen. Whether the issue asks, and whether it only shows the screen.
bool way_asked(char letter, const char* module, const stock_rec* stock, bool outbound, const char* batch,
               bool* screen_only) {
  const bool no_question = outbound || ((letter == 'S' || letter == 'V') && queue_issue_module_is(module, "op") &&
                                        stock_settings.stock_run_mode != 0);
  const bool operator_present = StockOperatorPresent();
  *screen_only = letter == 'B' && blank_text(batch, 10) && operator_present &&
                 !(SysKeyYes("POBATCHSEL", "00") && stock->batch_flag[0] == 'N');
  if (*screen_only) return true;
  return !(no_question || stock_settings.batch_info != 'Y' || stock->batch_flag[0] == 'N' || !operator_present);
}

// "select_batches": F4 automatically, F8 on the screen (with bins in use
// first "select_batorbins": F7 the bins chosen on screen and the rest
// automatic, F6 batches chosen without bins), F1 not now; a reversal left
// with F1 asks "abandon_reverse" first (F9 abandons).
int ask_select_batches(char letter, const stock_rec* stock) {
  const std::string text = StockKeyText(stock);
  const bool bins = BinIssueActive();
  for (;;) {
    allowkey(fkey::abandon, fkey::f4, fkey::f8, 0);
    const int answer = poplist(fmsg("select_batches", text.c_str(), 0), fmsg("f8_choose", 0), nullptr);
    if (answer == fkey::f4) return fkey::f4;
    if (answer == fkey::f8) {
      if (!bins) return fkey::f8;
      allowkey(fkey::f6, fkey::f7, 0);
      return poplist(fmsg("select_batorbins", 0), nullptr) == fkey::f7 ? fkey::f7 : fkey::f6;
    }
    if (letter != 'R') return fkey::abandon;
    allowkey(fkey::abandon, fkey::accept, 0);
    if (poplist(fmsg("abandon_reverse", 0), nullptr) == fkey::accept) return kReverseAbandoned;
  }
}

// The way an answer of the question gives (F6 and F8: chosen), with the
// bins' flags and the keys of an abandoned reversal.
IssueWay way_of_answer(int answer) {
  if (answer == fkey::f4) return IssueWay::automatic;
  if (answer == fkey::f7) {
    BinIssueFlags().choice = true;
    return IssueWay::automatic;
  }
  if (answer == fkey::f6) {
    BinIssueFlags().off = true;
    return IssueWay::chosen;
  }
  if (answer == fkey::f8) return IssueWay::chosen;
  if (answer == kReverseAbandoned) *Getgotkey() = *Getfnkey() = fkey::abandon;
  return IssueWay::none;
}

// Outbound issues, the despatches and sales of a run with no operator at
// its lines (the order load, a despatch run) and runs without an operator
// never ask (way_asked): the order load's invoices would otherwise wait for
// an answer with their order held.
IssueWay issue_way(char letter, const char* module, const stock_rec* stock, bool outbound, const char* batch) {
  bool screen_only = false;
  if (!way_asked(letter, module, stock, outbound, batch, &screen_only)) return IssueWay::automatic;
  if (screen_only) return IssueWay::chosen;
  return way_of_answer(ask_select_batches(letter, stock));
}

// The name an issue's batch question is kept under: the stock row, the
// letter, the reference and the quantity.
std::string way_question_name(char letter, const stock_rec* stock, const std::string& reference, double quantity) {
  char text[64];
  std::snprintf(text, sizeof text, " %c %.2f ", letter, quantity);
  return "select_batches " + stock_key(stock->warehouse, stock->product) + text + reference;
}

}  // namespace

void WarnIssueReduced(const stock_rec* stock, double issued, double asked) {
  const int decimals = StockQtyDecimals(stock);
  if (!StockOperatorPresent() || vemoround(asked, decimals, 0) <= vemoround(issued, decimals, 0)) return;
  StockAppScope scope;
  StockShortfall("issue_reduced", "issued_only", stock, issued, asked, decimals);
}

const char* MovementProjectCode(const char* letter, const char* account) {
  static char code[21];
  const char l = letter ? letter[0] : '\0';
  const char* project = "";
  if (l == 'D' || l == 'I' || l == 'J')
    project = account ? account : "";
  else if (l == 'S' || l == 'V' || (l == 'R' && UsingDA0432()))
    project = CustomerProjectCode(account);
  std::snprintf(code, sizeof code, "%.20s", project);
  return code;
}

double QueueIssue(const char* letter, const char* module, int stock_handle, stock_rec* stock, double quantity,
                  const char* date, const char* account, const char* reference, const char* history_type,
                  const char* narrative, const char* memo_text, char* batch_text, const char* time_text,
                  int* abort_flag, const char* project) {
  const bool transaction = MasterOrDA0651() != 0;
  if (transaction && abort_flag) *abort_flag = 0;
  double issued = 0;
  {
    StockAppScope scope;
    issue_state& state = CurrentIssue();
    state = issue_state{};
    const MovementBinChoice bin_choice;
    const int put_off_before = StockQuestionsPutOff();
    // The project's reservations may be used with projects in use.
    const bool projects = project && !blank_text(project, 20) && UsingDA0558();
    if (projects) {
      state.project = project ? project : "";
      state.module = module ? module : "";
      state.document = reference ? reference : "";
    }
    const char* issue_project = projects ? project : "";
    char l = letter ? letter[0] : '\0';
    if (l == 'x' && UsingDA0553()) {
      state.second_set = true;
      l = 'X';
    }
    state.outbound = queue_issue_module_is(module, "ou") && OutboundInstalled();
    state.warn = !state.outbound;
    const char* issue_module = state.outbound ? "st" : (module ? module : "");
    state.expiry = std::strcmp(trimmed_right(SysKeyValue("STEXPIRY", "10")).c_str(), "YES") == 0;
    clear_movement_costs();
    const std::string own_reference = issue_reference(l, reference, state.outbound);
    if (UsingDA0398() && (queue_issue_module_is(issue_module, "po") || queue_issue_module_is(issue_module, "bm"))) {
      const WarehouseCurrency currency = WarehouseCurrencyDiffers(stock);
      if (currency == WarehouseCurrency::other) StockShow("curr_differs");
      if (currency != WarehouseCurrency::base) return 0;
    }
    if (l == '\0' || !std::strchr(kLetters, l)) {
      StockShow("bad_movement");
      return 0;
    }
    if ((l == 'T' || l == 'N') && batch_text) {
      state.transfer_text = field_text(batch_text, 61);
      batch_text[0] = '\0';
    }
    if (quantity <= 0) {
      StockShow("bad_que_qty");
      return 0;
    }
    if (l == 'W' || l == 'S') state.alloc_reference = std::string(1, l) + own_reference;
    if (l == 'B') state.batch = field_text(batch_text, 10);
    const ProjectListsScope lists(IssueProjectElements(issue_module, l));
    quantity = limited_quantity(l, stock, quantity);
    const char issue_letter[2] = {l, '\0'};
    if (stock_settings.queue_method != 'L' && stock_settings.queue_method != 'F') {
      issued = IssueWithoutQueues(issue_letter, issue_module, stock_handle, stock, quantity, date,
                                  own_reference.c_str(), history_type, narrative, time_text, abort_flag,
                                  issue_project, account);
    } else {
      // Met inside the transaction of a caller that can run its document
      // again, the question (and the screen it leads to) is put off: the
      // issue takes nothing now and, run again, takes the answer given.
      bool screen_only = false;
      const bool asked = way_asked(l, issue_module, stock, state.outbound, state.batch.c_str(), &screen_only);
      const std::string name = way_question_name(l, stock, own_reference, quantity);
      const auto put_off = [&] {
        StockQuestionPutOffText(
            name, [letter_text = std::string(issue_letter), module_text = std::string(issue_module), stock_handle,
                   row = *stock, quantity, date_text = std::string(date ? date : ""),
                   account_text = std::string(account ? account : ""), reference_text = own_reference,
                   history_text = std::string(history_type ? history_type : ""),
                   narrative_text = std::string(narrative ? narrative : ""),
                   memo = std::string(memo_text ? memo_text : ""), batch = std::string(batch_text ? batch_text : ""),
                   time = std::string(time_text ? time_text : ""), project_text = std::string(issue_project),
                   kept_state = state, screen_only]() mutable {
              issue_state& current = CurrentIssue();
              const issue_state before = current;
              current = kept_state;
              BinIssueAutomatic();
              const int answer = screen_only ? fkey::f8 : ask_select_batches(letter_text[0], &row);
              std::string text = IssueAnswerText(answer, nullptr);
              if (answer == fkey::f8 || answer == fkey::f6) {
                IssuePlan plan;
                plan.bins_off = answer == fkey::f6;
                BinIssueFlags().off = plan.bins_off;
                int no_abort = 0;
                PlanBatchesToIssue(letter_text.c_str(), module_text.c_str(), stock_handle, &row, quantity,
                                   date_text.c_str(), account_text.c_str(), reference_text.c_str(),
                                   history_text.c_str(), narrative_text.c_str(), memo.c_str(), batch.c_str(),
                                   time.c_str(), &no_abort, project_text.c_str(), &plan);
                text = IssueAnswerText(answer, &plan);
              }
              current = before;
              BinIssueAutomatic();
              return text;
            });
      };
      int answer = 0;
      IssuePlan kept_plan;
      bool planned = false;
      std::string answer_text;
      const bool answered = asked && StockQuestionAnswerText(name, &answer_text) &&
                            IssueAnswerOfText(answer_text, &answer, &kept_plan, &planned);
      const IssuePlan* plan = answered && planned ? &kept_plan : nullptr;
      if (plan) {
        BinIssueFlags().off = plan->bins_off;
        issued = IssuePlannedBatches(*plan, issue_letter, issue_module, stock_handle, stock, quantity, date, account,
                                     own_reference.c_str(), history_type, narrative, memo_text, batch_text,
                                     time_text, abort_flag, issue_project);
        // A record chosen no longer holds what was planned: nothing stands
        // of what was taken, and the question is asked again.
        if (issued < 0) {
          plan = nullptr;
          issued = 0;
          BinIssueAutomatic();
        } else if (plan->abandon_reverse) {
          *Getgotkey() = *Getfnkey() = fkey::abandon;
        }
      }
      if (asked && !plan && (!answered || planned) && StockQuestionPutOffNow()) {
        put_off();
        fkeys(0);
        return 0;
      }
      if (!plan) {
        const IssueWay way = answered && !planned
                                 ? way_of_answer(answer)
                                 : issue_way(l, issue_module, stock, state.outbound, state.batch.c_str());
        if (way != IssueWay::none)
          issued = (way == IssueWay::chosen ? SelectBatchesToIssue : IssueBatches)(
              issue_letter, issue_module, stock_handle, stock, quantity, date, account, own_reference.c_str(),
              history_type, narrative, memo_text, batch_text, time_text, abort_flag, issue_project);
      }
    }
    // A question of the passes put off: the issue stands for nothing, its
    // caller rolls it back and runs it again.
    if (StockQuestionsPutOff() != put_off_before) {
      fkeys(0);
      return 0;
    }
    if (transaction && abort_flag && *abort_flag) {
      dbi_abortx();
      return 0;
    }
    fkeys(0);
    if (queue_issue_module_is(issue_module, "po") && UsingDA0403Or0533Or0534() &&
        vemoround(issued, StockQtyDecimals(stock), 0) < vemoround(quantity, StockQtyDecimals(stock), 0))
      ScaleLastReceipt(stock_settings.order_ref, stock_settings.line_ref, issued, quantity);
    PostStockMovement(letter, issue_module, stock, own_reference.c_str(), narrative, date, 1, &stock_settings,
                      MovementProjectCode(letter, account), 0);
  }
  CheckQueueConsistency(stock->warehouse, letter);
  return issued;
}

double DespatchQueueIssue(int stock_handle, stock_rec* stock, double quantity, const char* date, const char* account,
                          const DespatchIssueTexts& texts, int decimals, int* abort_flag,
                          const std::function<bool(double issued, double missing)>& again) {
  // QueueIssue takes the batch text writable (a transfer clears it): the
  // rounds share one copy, which a sales issue leaves as it is.
  std::string batch_text = texts.date_entered;
  double issued_total = 0;
  for (double wanted = quantity;;) {
    const double issued = vemoround(
        QueueIssue("S", "op", stock_handle, stock, wanted, date, account, texts.reference.c_str(),
                   texts.history_type.c_str(), texts.narrative.c_str(), texts.memo_text.c_str(), batch_text.data(),
                   texts.time_text.c_str(), abort_flag, texts.project.c_str()),
        decimals, 0);
    if (dbi_failedx() || (MasterOrDA0651() && *abort_flag)) return issued_total;
    issued_total += issued;
    const double missing = vemoround(wanted - issued, decimals, 0);
    if (missing <= 0 || !again(issued, missing)) return issued_total;
    wanted = missing;
  }
}
