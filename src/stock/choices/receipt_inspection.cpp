// Receipt inspection: the due tests and the batch inspection form.
#include "src/stock/choices/receipt_inspection.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/pricing/units/quantity_rounding.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/pricing/nominal/narratives.h"
#include "src/stock/choices/bin_browse.h"
#include "src/stock/choices/bin_checks.h"
#include "src/stock/choices/inspection_bin_memory.h"
#include "src/stock/choices/receiving_bin.h"
#include "src/stock/queues/receipts/receipt_attributes.h"
#include "src/stock/queues/queue_receipt.h"
#include "src/stock/queues/receipts/receipt_put_off.h"
#include "src/stock/queues/receipts/receipt_steps.h"
#include "src/stock/rows/kept_table.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"

namespace {

// Decides whether a receipt is due for inspection and asks for its batch details. The due routines
// count the receipt, set its inspected flag and normally call BatchInspectionForm, which skips the
// form, takes answers kept from an earlier showing, puts the question off or shows it at once.
// InspectionForm edits an Entry, checks it and stores it into the record and the extension shared
// through ReceiptHandover. A form put off runs on copies, and its answer comes back as a KeptForm
// when the receipt is run again. The result -1 lets the receipt go on; 0 stops it.
constexpr const char* kReceiptInspectionForm = "batch_inspection";

// A null module matches no code.
bool module_is(const char* module, const char* code) { return module && std::strcmp(module, code) == 0; }

// The bin table the form reads, kept open for the run; a missing table
// switches bin control off for the rest of the run.
int bin_table() {
  static int handle = -1;
  if (handle < 0 && KeptTable(&handle, "STFILESDD", "stkbin.m", "BatchInspectionForm") < 0) {
    stock_settings.bin_control = 'N';
    return -1;
  }
  return handle;
}

void show_bin_text(int handle, const stque_rec& record) {
  char key[121];
  // A queue key begins with the two characters of the warehouse, so it serves directly as the
  // first part of the bin key.
  std::snprintf(key, sizeof key, "%-2.2s%-10.10s", record.queue_key, record.bin);
  stkbin_rec row{};
  const bool found = handle >= 0 && dbi_read(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row) >= 0;
  // A missing bin or table blanks the text, so the description of another bin does not stay on the
  // form.
  putfield(kReceiptInspectionForm, "bin_text", found ? fit_text(row.description, 20).c_str() : "", 0);
}

// The buffers of the form's input fields.
struct Entry {
  // Each buffer is one longer than its field's format, for the terminator. Only plain character
  // arrays belong here, because KeptForm, which holds an Entry, is copied as raw bytes.
  char lot[11], bin[11], expires[9], sell_by[9], best_before[9];
  char status[11], held[2], reason[11];
  char passed[2], inspector[5], date[9], certificate[21];
};

Entry entry_of(const stque_rec& record, const queue_xstruct& x) {
  // Zeroing first gives the one-character held flag its terminator. The precisions below stop at
  // each column's width, so the record's texts need not be terminated.
  Entry e{};
  std::snprintf(e.lot, sizeof e.lot, "%.10s", record.lot_no);
  std::snprintf(e.bin, sizeof e.bin, "%.10s", record.bin);
  std::snprintf(e.expires, sizeof e.expires, "%.8s", record.expiry_date);
  std::snprintf(e.sell_by, sizeof e.sell_by, "%.8s", record.sell_by);
  std::snprintf(e.best_before, sizeof e.best_before, "%.8s", record.best_before);
  std::snprintf(e.status, sizeof e.status, "%.10s", x.status_code);
  // The stored flag is "y" or "n"; the form's yes/no field shows it upper.
  e.held[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(x.stock_held_flag[0])));
  std::snprintf(e.reason, sizeof e.reason, "%.10s", x.held_reason_code);
  std::snprintf(e.passed, sizeof e.passed, "%.1s", record.inspected);
  std::snprintf(e.inspector, sizeof e.inspector, "%.4s", record.inspector);
  std::snprintf(e.date, sizeof e.date, "%.8s", record.inspection_date);
  std::snprintf(e.certificate, sizeof e.certificate, "%.20s", record.certificate);
  return e;
}

// The form as the operator left it: the key, the entries and the answer to
// the bin's status ("set_bin"), kept while the receipt is run again.
struct KeptForm {
  int key = 0;
  Entry entry{};
  bool bin_accepted = false;
  int bin_state_answer = 0;
};

std::string kept_text(const KeptForm& kept) {
  // The length is given explicitly because the bytes contain zeros. KeptForm must stay free of
  // pointers and strings for this copy to be valid.
  return std::string(reinterpret_cast<const char*>(&kept), sizeof kept);
}

std::optional<KeptForm> kept_of(const std::string& text) {
  // A text of any other size counts as no answer, and the caller goes on to ask the operator.
  if (text.size() != sizeof(KeptForm)) return std::nullopt;
  KeptForm kept;
  std::memcpy(&kept, text.data(), sizeof kept);
  return kept;
}

// What a form needs to be shown later: the receipt as it met the form.
struct MetForm {
  int inspection_flag = 0;
  // Whole copies, because the caller's record and stock row may be gone by the time the form is
  // shown.
  stque_rec record{};
  stock_rec stock{};
  queue_xstruct extension{};
  std::string letter, module;
};

// The sample plan of the purchase line or the product, its percentage and
// the quantity to sample.
void show_sample(const stque_rec& record, const stock_rec* stock, const char* po_line_key,
                 const po_line_inspection* po_line, const void* stock_extension, const char* letter,
                 const char* module) {
  const char l = letter[0];
  // The two sources exclude each other by module, and at least one holds past the return below. So
  // x, which may be null, is used only when the product supplies the plan.
  const bool from_line = module_is(module, "po") && l == 'G' && po_line && !blank_text(po_line_key, 20);
  const bool from_product =
      ((module_is(module, "st") && l == 'G') || (module_is(module, "bm") && l == 'F')) && stock_extension;
  if (!from_line && !from_product) return;
  const int decimals = StockQtyDecimals(stock);
  const auto* x = static_cast<const stock_xstruct*>(stock_extension);
  const char* plan = from_line ? po_line->sample_plan : x->plan;
  const double percent = from_line ? po_line->sample_percent : x->percent;
  const double share = percent / 100 * record.qty_remaining;
  // The product's sample is rounded up: 10 percent of 21 is 2.1, which at 0 decimals becomes 3.
  // The purchase line's share goes through vemoround instead.
  const double sample = from_line ? vemoround(share, decimals, 0) : round_up_to_decimals(share, decimals);
  char percent_text[16], sample_text[32];
  std::snprintf(percent_text, sizeof percent_text, "%-6.2f", percent);
  std::snprintf(sample_text, sizeof sample_text, "%20.*f", decimals, sample);
  putfield(kReceiptInspectionForm, "sample_plan", fit_text(plan, 21).c_str(), "sample_percent", percent_text, "sample_quantity",
           sample_text, "sample_plan_prompt", fmsg("sample_plan_prompt", 0), "sample_perc_prompt",
           fmsg("sample_perc_prompt", 0), "sample_qty_prompt", fmsg("sample_qty_prompt", 0), 0);
}

// The field numbers of the entry, as they are declared.
struct Fields {
  // Field numbers start at 1, so 0 means that the field is not on this form.
  int status = 0, held = 0, reason = 0, passed = 0, inspector = 0, date = 0;
};

class InspectionForm {
 public:
  // The record and stock row are held by pointer and must outlive the form. The extension is a
  // reference to the shared ReceiptHandover one, so storing into it changes the receipt in
  // progress directly.
  InspectionForm(int inspection_flag, stque_rec* record, stock_rec* stock, const char* letter, const char* module)
      : with_inspection_(inspection_flag == kWithInspection), record_(record), stock_(stock),
        letter_(letter[0]), module_(module ? module : ""), transfer_(letter_ == 'T' || letter_ == 'N'),
        status_codes_(StatusCodesApply(stock)), extension_(ReceiptHandover().extension) {}

  // The sample figures shown with the receipt counting ("DA0199").
  void sample(const char* po_line_key, const po_line_inspection* po_line, const void* stock_extension) {
    po_line_key_ = po_line_key;
    po_line_ = po_line;
    stock_extension_ = stock_extension;
  }

  int run();
  // The form shown to be kept (its bin's status asked, not written).
  void keep_into(KeptForm* kept) { keep_ = kept; }
  // The entries given at an earlier showing, taken without the form.
  int take(const KeptForm& given);
  // Whether the bin the operator chose on the form is gone since.
  bool bin_gone(const KeptForm& given);
  bool bin_recalled();

 private:
  std::vector<screen_detail::Arg> declare();
  bool check(int* resume);
  void store();

  bool with_inspection_;
  stque_rec* record_;
  stock_rec* stock_;
  char letter_;
  std::string module_;
  bool transfer_;
  bool status_codes_;
  queue_xstruct& extension_;
  Entry e_{};
  Fields f_;
  // Stays -1 with bin control off or without a bin table; each use of the table tests for it.
  int bins_ = -1;
  // True only for a bin that CheckReceivingBin answered with -1; store touches the status of no
  // other bin.
  bool bin_accepted_ = false;
  const char* po_line_key_ = "";
  const po_line_inspection* po_line_ = nullptr;
  const void* stock_extension_ = nullptr;
  KeptForm* keep_ = nullptr;
  const KeptForm* given_ = nullptr;
};

std::vector<screen_detail::Arg> InspectionForm::declare() {
  using screen_detail::to_arg;
  std::vector<screen_detail::Arg> args;
  int n = 0;
  // Returns the number under which the form reports the field, which is its place in the order of
  // declaration. The bin must stay second, because check and run send the cursor to field 2. The
  // arguments point into e_, which must not move while they are in use.
  const auto field = [&](const char* name, char* buffer, const char* format) {
    args.insert(args.end(), {to_arg(name), to_arg(buffer), to_arg(format)});
    return ++n;
  };
  // A lot chosen by the receipt's lot entry is shown only.
  const bool queues = stock_settings.queue_method == 'L' || stock_settings.queue_method == 'F';
  const bool lot_entered = UsingDA0405() && queues && stock_->batch_flag[0] != 'N' && SysKeyYes("STLOTINFO", "00") &&
                           ((module_ == "po" && letter_ == 'G') || (module_ == "bm" && (letter_ == 'F' || letter_ == 'K')));
  field("lot_number", e_.lot, lot_entered ? "-S10" : "S10");
  field("bin", e_.bin, "S10");
  field("expires", e_.expires, "D8");
  field("sell_by", e_.sell_by, "D8");
  field("best_before", e_.best_before, "D8");
  // The numbers after the fifth field depend on the groups shown: "passed" is 9 when the status
  // fields are declared, else 6. They are kept in f_ so that check can name the field to go back
  // to.
  if (status_codes_) {
    f_.status = field("status_code", e_.status, "S10");
    f_.held = field("held_stock", e_.held, "Y1");
    f_.reason = field("held_rsn_code", e_.reason, "S10");
  }
  if (with_inspection_) {
    f_.passed = field("passed", e_.passed, "S1");
    f_.inspector = field("inspector", e_.inspector, "S4");
    f_.date = field("date", e_.date, "D8");
    field("certificate", e_.certificate, "S20");
  }
  args.push_back(to_arg(0));
  return args;
}

// The checks of F9; false with the field to resume at.
bool InspectionForm::check(int* resume) {
  // Cleared at each F9, because the operator may have changed a bin that passed on an earlier
  // attempt.
  bin_accepted_ = false;
  if (stock_settings.bin_control != 'N' && bins_ >= 0) {
    stkbin_rec row{};
    const int checked = CheckReceivingBin(bins_, record_->queue_key, e_.bin, &row);
    if (checked == -1) {
      bin_accepted_ = true;
      putfield(kReceiptInspectionForm, "bin", e_.bin, "bin_text", fit_text(row.description, 20).c_str(), 0);
    } else {
      putfield(kReceiptInspectionForm, "bin_text", "", 0);
      // A bin that was not accepted may still go through when the last key was accept.
      // bin_accepted_ then stays false, so store leaves the bin's status alone.
      if (*Getgotkey() != fkey::accept) {
        *resume = 2;
        return false;
      }
    }
  }
  // Applies with bin control off as well; a blank bin passes.
  if (!blank_text(e_.bin, 10) && !BinCodeValid(e_.bin, 1)) {
    *resume = 2;
    return false;
  }
  if (status_codes_) {
    if (!narrative_check("062", e_.status, 1, 1)) {
      *resume = f_.status;
      return false;
    }
    // A blank reason is let through, while the status code goes to narrative_check even when
    // blank.
    if (!blank_text(e_.reason, 10) && !narrative_check("063", e_.reason, 1, 1)) {
      *resume = f_.reason;
      return false;
    }
    // Stock that is not held carries no reason. It is cleared only after the check above, so an
    // invalid reason must be corrected even when the flag is "n".
    if (std::tolower(static_cast<unsigned char>(e_.held[0])) == 'n') e_.reason[0] = '\0';
  }
  if (!with_inspection_) return true;
  const char passed = static_cast<char>(std::toupper(static_cast<unsigned char>(e_.passed[0])));
  if (passed != 'Y' && passed != 'N') {
    fpopmsg("pass_invalid", 0);
    *resume = f_.passed;
    return false;
  }
  // A batch that failed may be stored without inspector or date; one that passed needs both.
  if (passed == 'Y' && (blank_text(e_.inspector, 4) || blank_text(e_.date, 8))) {
    fpopmsg("must_enter_insp", 0);
    *resume = f_.inspector;
    return false;
  }
  // The system date is fetched again before the comparison, as the form may have been open past
  // midnight. A later inspection date is only a question, and accept lets it through.
  gettime(nullptr, nullptr, Getsysdate());
  if (datchk(e_.date) > datchk(Getsysdate())) {
    allowkey(fkey::abandon, fkey::accept, 0);
    if (poplist(fmsg("warn_insp_date", 0), fmsg("list_19b", 0), nullptr) != fkey::accept) {
      *resume = f_.date;
      return false;
    }
  }
  return true;
}

void InspectionForm::store() {
  if (with_inspection_) {
    record_->inspected[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(e_.passed[0])));
    record_->inspected[1] = '\0';
    // Texts are cut and padded to full width, so a field the operator emptied is stored as spaces.
    std::snprintf(record_->inspector, sizeof record_->inspector, "%-4.4s", e_.inspector);
    std::snprintf(record_->inspection_date, sizeof record_->inspection_date, "%-8.8s", e_.date);
    std::snprintf(record_->certificate, sizeof record_->certificate, "%-20.20s", e_.certificate);
  }
  std::snprintf(record_->lot_no, sizeof record_->lot_no, "%-10.10s", e_.lot);
  std::snprintf(record_->bin, sizeof record_->bin, "%-10.10s", e_.bin);
  std::snprintf(record_->expiry_date, sizeof record_->expiry_date, "%-8.8s", e_.expires);
  std::snprintf(record_->sell_by, sizeof record_->sell_by, "%-8.8s", e_.sell_by);
  std::snprintf(record_->best_before, sizeof record_->best_before, "%-8.8s", e_.best_before);
  // Works on the record, so it comes after the three dates have been stored.
  FillQueueDateKeys(record_, false);
  if (status_codes_) {
    std::snprintf(extension_.status_code, sizeof extension_.status_code, "%-10.10s", e_.status);
    // Turns the flag back to the lower case in which it is stored; entry_of had raised it for the
    // form.
    extension_.stock_held_flag[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(e_.held[0])));
    extension_.stock_held_flag[1] = '\0';
    std::snprintf(extension_.held_reason_code, sizeof extension_.held_reason_code, "%-10.10s", e_.reason);
  }
  const std::string batch = fit_text(record_->batch, 10), product = fit_text(stock_->product, 20);
  if (UsingDA0771() && transfer_) InspectionBinNewBatch(batch.c_str(), product.c_str());
  if (bin_accepted_ && bins_ >= 0) {
    stkbin_rec row{};
    char key[121];
    std::snprintf(key, sizeof key, "%-2.2s%-10.10s", record_->queue_key, e_.bin);
    // Read again because check does not hand on its row, and because time may have passed since a
    // kept form was filled in.
    const int status = dbi_read(bins_, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
    if (status >= 0) {
      // A form shown to be kept only asks about the bin's status and records the answer. When a
      // kept form is taken, that answer is applied without asking again. A form shown directly
      // asks and writes in one step.
      if (keep_) {
        keep_->bin_state_answer = BinStateQuestion(&row, 1);
      } else {
        // A bin whose status could not be kept has failed the receipt,
        // which is rolled back whole at its commit.
        const int kept = given_ ? SetBinStateAnswered(bins_, &row, 1, given_->bin_state_answer)
                                : SetBinState(bins_, &row, 1);
        if (kept == 0) return;
      }
    } else if (read_failed(status)) {
      // The error text is fetched before another call can change it, and the message waits until
      // the transaction has ended. A bin that is merely missing comes to neither branch and is
      // passed over.
      const std::string why = dbi_error_text();
      row_read(status, "bin row");
      tell_after_transaction("bin_not_stored", why.c_str(), 0);
      return;
    }
  }
  if (keep_) {
    keep_->entry = e_;
    keep_->bin_accepted = bin_accepted_;
  }
}

bool InspectionForm::bin_recalled() {
  // Tells whether run would take a remembered bin without asking. The bin goes into a local
  // buffer, so the form's own entries are not touched.
  if (!(UsingDA0771() && transfer_)) return false;
  char bin[11] = "";
  return InspectionBinRecall(1, fit_text(record_->batch, 10).c_str(), fit_text(stock_->product, 20).c_str(), bin) != 0;
}

bool InspectionForm::bin_gone(const KeptForm& given) {
  // Only an accepted form whose bin passed the check can lose that bin.
  if (given.key != fkey::accept || !given.bin_accepted || stock_settings.bin_control == 'N') return false;
  const int handle = bin_table();
  if (handle < 0) return false;
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s%-10.10s", record_->queue_key, given.entry.bin);
  stkbin_rec row{};
  // A failed read does not count as gone; store reads the bin again and reports the failure
  // itself.
  return dbi_read(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row) == dbstatus::missing;
}

int InspectionForm::take(const KeptForm& given) {
  // A form the operator abandoned stops the receipt on the rerun too, without being shown again.
  if (given.key != fkey::accept) return 0;
  // Makes store use the earlier answer to the bin's status. It points at the caller's object, so
  // it is cleared before returning.
  given_ = &given;
  if (stock_settings.bin_control != 'N') bins_ = bin_table();
  e_ = given.entry;
  bin_accepted_ = given.bin_accepted;
  if (UsingDA0771() && transfer_)
    InspectionBinRecall(0, fit_text(record_->batch, 10).c_str(), fit_text(stock_->product, 20).c_str(), e_.bin);
  store();
  if (bins_ >= 0) dbi_unlock(bins_, 0);
  given_ = nullptr;
  return -1;
}

int InspectionForm::run() {
  openform(kReceiptInspectionForm);
  if (stock_settings.bin_control != 'N') bins_ = bin_table();
  if (bins_ >= 0) show_bin_text(bins_, *record_);
  e_ = entry_of(*record_, extension_);
  if (status_codes_) {
    putfield(kReceiptInspectionForm, "status_code_prompt", fmsg("status_code_prompt", 0), "held_stock_prompt",
             fmsg("held_stock_prompt", 0), "held_rsn_prompt", fmsg("held_rsn_prompt", 0), 0);
    // A transfer keeps the source's held flag and reason, and its status
    // code when it has one; others start from the form's.
    if (!(transfer_ && !blank_text(extension_.status_code, 10)))
      getinitval(kReceiptInspectionForm, "status_code", e_.status, sizeof e_.status);
    if (!transfer_) {
      getinitval(kReceiptInspectionForm, "held_stock", e_.held, sizeof e_.held);
      getinitval(kReceiptInspectionForm, "held_rsn_code", e_.reason, sizeof e_.reason);
    }
  }
  putfield(kReceiptInspectionForm, "warehouse", fit_text(record_->queue_key, 2).c_str(), "product",
           fit_text(stock_->product, 20).c_str(), "batch_number", fit_text(record_->batch, 10).c_str(), 0);
  if (UsingDA0199()) {
    const char letter[2] = {letter_, '\0'};
    show_sample(*record_, stock_, po_line_key_, po_line_, stock_extension_, letter, module_.c_str());
  }
  if (!blank_text(record_->serial_no, 20))
    putfield(kReceiptInspectionForm, "serial_number", fmsg("ser_number", fit_text(record_->serial_no, 20).c_str(), 0), 0);
  const std::string batch = fit_text(record_->batch, 10), product = fit_text(stock_->product, 20);
  const bool bin_memory = UsingDA0771() && transfer_;
  // A remembered bin takes the place of the form: it goes into e_.bin, and the other entries are
  // stored as loaded above, the form's initial values included. As check has not run,
  // bin_accepted_ is still false and the bin's status is left alone.
  if (bin_memory && InspectionBinRecall(1, batch.c_str(), product.c_str(), e_.bin)) {
    store();
    closform(kReceiptInspectionForm);
    return -1;
  }
  std::vector<screen_detail::Arg> fields = declare();
  int start = 1;
  int result = 0;
  for (;;) {
    // Read after bin_table has been called, since that switches bin control off when the table is
    // missing; the legend and the keys then leave out the lookup.
    const bool bins = stock_settings.bin_control != 'N';
    fkeys(fmsg(!bins ? "list_19" : status_codes_ ? "list_129a" : "list_129", 0), 0);
    if (bins)
      setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
    else
      setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GETFIELD", "receipt_inspection", __LINE__);
    getfield_list(kReceiptInspectionForm, start, 1, fields);
    setkeys(0);
    const int key = *Getfnkey();
    // The next pass resumes at the field where the key was pressed; 0 becomes the first field.
    start = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
    if (key == fkey::abandon) break;
    if (key == fkey::lookup) {
      // The lookup follows the cursor: status code and reason have their own lists, and any other
      // field opens the bins. With "DA0771" the cursor then goes to the bin, wherever the lookup
      // was asked.
      if (status_codes_ && start == f_.status) {
        narrative_pick("062", e_.status, nullptr);
      } else if (status_codes_ && start == f_.reason) {
        narrative_pick("063", e_.reason, nullptr);
      } else if (bins && bins_ >= 0) {
        stkbin_rec row{};
        if (BinBrowse(bins_, record_->queue_key, e_.bin, &row) == 1)
          putfield(kReceiptInspectionForm, "bin", e_.bin, "bin_text", fit_text(row.description, 20).c_str(), 0);
        if (UsingDA0771()) start = 2;
      }
      continue;
    }
    if (key != fkey::accept) {
      bell();
      continue;
    }
    if (!check(&start)) continue;
    // Only a bin that passed the checks is remembered; the next receipt of the same batch and
    // product then takes it without the form.
    if (bin_memory) InspectionBinRecall(0, batch.c_str(), product.c_str(), e_.bin);
    store();
    result = -1;
    break;
  }
  // The table stays open for the run, so its locks are given up here and not by closing it.
  if (bins_ >= 0) dbi_unlock(bins_, 0);
  closform(kReceiptInspectionForm);
  return result;
}

// The form as met, to be shown with no transaction open.
std::function<std::string()> form_question(MetForm met) {
  // The question owns its copy of the receipt and works on further copies made at each call. The
  // only thing it hands back is the text of the kept form, so showing it leaves the receipt's own
  // record unchanged.
  return [met = std::move(met)]() {
    StockAppScope scope;
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
    stque_rec record = met.record;
    stock_rec stock = met.stock;
    // The form reads and fills the receipt's extension columns: the ones of
    // the receipt as it met the form, the run's own put back after.
    queue_xstruct& extension = ReceiptHandover().extension;
    const queue_xstruct kept_extension = extension;
    extension = met.extension;
    KeptForm kept;
    InspectionForm form(met.inspection_flag, &record, &stock, met.letter.c_str(), met.module.c_str());
    form.keep_into(&kept);
    // run's -1 or 0 becomes a key, because take and bin_gone test the key before they look at the
    // entries, which store fills in only after acceptance.
    kept.key = form.run() == -1 ? fkey::accept : fkey::abandon;
    extension = kept_extension;
    return kept_text(kept);
  };
}

}  // namespace

int BatchInspectionForm(int inspection_flag, stque_rec* record, int silent, stock_rec* stock,
                        const char* po_line_key, po_line_inspection* po_line, void* stock_extension,
                        const char* letter, const char* module) {
  StockAppScope scope;
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  // A single setting other than 'N' is enough for the form to be shown.
  const bool nothing_asked =
      stock_settings.bin_control == 'N' && stock_settings.batch_info == 'N' && stock_settings.inspection == 'N';
  if (nothing_asked || silent || !StockOperatorPresent()) {
    // Without the form store does not run, so the date keys are filled here before the receipt
    // goes on.
    FillQueueDateKeys(record, false);
    return -1;
  }
  InspectionForm form(inspection_flag, record, stock, letter, module);
  form.sample(po_line_key ? po_line_key : "", po_line, stock_extension);
  // MetForm does not carry the purchase line or the product's extension, so a form that needs them
  // is shown at once and not put off.
  const bool own_figures = po_line || stock_extension;
  if (ReceiptPutOffStanding() && !own_figures) {
    std::string given_text;
    if (ReceiptPutOffGiven(kBatchFormQuestion, &given_text)) {
      // A bin removed since by another user is not received into: the
      // form is asked again.
      const std::optional<KeptForm> given = kept_of(given_text);
      if (given && !form.bin_gone(*given)) return form.take(*given);
    }
    // A remembered bin needs no operator, so such a receipt goes straight to run instead of being
    // put off.
    if (ReceiptPutOffNow() && !form.bin_recalled()) {
      ReceiptPutOffMeet(kBatchFormQuestion, form_question(MetForm{inspection_flag, *record, *stock,
                                                                  ReceiptHandover().extension, letter ? letter : "",
                                                                  module ? module : ""}));
      // The 0 stops this run of the receipt; when it is run again, the answer is found through
      // ReceiptPutOffGiven above.
      return 0;
    }
  }
  return form.run();
}

int PurchaseInspectionDue(const char* po_line_key, po_line_inspection* po_line, stque_rec* record, const char* letter,
                          const char* module, stock_rec* stock, void* stock_extension) {
  po_line->receipts_since += 1;
  // With a frequency of 5 and 4 receipts since the last inspection, this one makes 5 and is due. A
  // frequency of 0 or less is never due.
  const bool due = po_line->frequency > 0 && po_line->receipts_since >= po_line->frequency;
  if (!due) {
    // A receipt that is not due counts as inspected on the day it was received. The form without
    // inspection fields leaves both values as set here.
    std::snprintf(record->inspected, sizeof record->inspected, "Y");
    std::memcpy(record->inspection_date, record->date_received, sizeof record->inspection_date);
  } else {
    std::snprintf(record->inspected, sizeof record->inspected, "N");
  }
  const int result = BatchInspectionForm(due ? kWithInspection : kWithoutInspection, record, 0, stock, po_line_key,
                                         po_line, stock_extension, letter, module);
  if (result == 0) {
    // The receipt is not written: its counts go back.
    po_line->receipts_since -= 1;
    // These two are not raised in this routine, so the caller must have added the receipt to them
    // beforehand.
    po_line->receipts_counted -= 1;
    po_line->quantity_counted -= record->qty_remaining;
  } else if (due) {
    // Reset only once the receipt is accepted: after an abandoned form the count goes back from 5
    // to 4, and the next attempt is due again.
    po_line->receipts_since = 0;
  }
  return result;
}

int StockInspectionDue(const char* module, stock_rec* stock, void* stock_extension, stque_rec* record,
                       const char* letter) {
  stock->receipts_since_inspection += 1;
  const bool due = stock->inspection_frequency > 0 && stock->receipts_since_inspection >= stock->inspection_frequency;
  if (!due) {
    std::snprintf(record->inspected, sizeof record->inspected, "Y");
    std::memcpy(record->inspection_date, record->date_received, sizeof record->inspection_date);
    // Without an inspection due, only these three modules still show the form for lot, bin and
    // dates. Others, a null module included, just get their date keys filled.
    if (!module_is(module, "po") && !module_is(module, "op") && !module_is(module, "bm")) {
      FillQueueDateKeys(record, false);
      return -1;
    }
    return BatchInspectionForm(kWithoutInspection, record, 0, stock, "", nullptr, stock_extension, letter, module);
  }
  stock->receipts_since_inspection = 0;
  // The form's "passed" field starts from this "N", and a receipt for which the form is skipped
  // stays uninspected.
  std::snprintf(record->inspected, sizeof record->inspected, "N");
  return BatchInspectionForm(kWithInspection, record, 0, stock, "", nullptr, stock_extension, letter, module);
}
