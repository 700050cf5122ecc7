// The legal-paper details screen: set 1 or set 2 of a document's details
// entered or shown, with its look-ups, the service sums of F4 and the checks
// of F7 and F9.
#include "src/tax/legal_paper/legal_paper_dets.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/screens/app_form.h"
#include "src/common/browses/customer_browse.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/standard_comment_row.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/nominal/narratives.h"
#include "src/purchasing/supplier_table.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/shipping/ship_details.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_code_rows.h"
#include "src/tax/legal_paper/legal_paper_dets_checks.h"
#include "src/tax/legal_paper/legal_paper_lookups.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "src/tax/legal_paper/legal_paper_tax.h"

namespace {

// Runs one details form over a document's header and legal-paper rows, for either of two sets of
// values. Text fields are bound straight to the buffers of those rows, while amounts and weights
// are edited as texts and turned into numbers only by store_entered. A screen is therefore
// prepared, run and stored in that order, and the entry function keeps copies of both rows to put
// back when the operator leaves without F7 or accept. Field numbers follow the order of binding,
// which differs between the sets, so look-ups and refused checks go by field name.
constexpr int kReadInstance = 1;
// Twenty characters, the width of the number formats below, and the terminator.
constexpr std::size_t kLegalPaperDetsTextSize = 21;

// A credit note has no case of its own and takes the general form, as does an unknown kind.
const char* form_of(int kind) {
  switch (kind) {
    case lp_kind::order: return "legal_paper_dets_ord";
    case lp_kind::quotation: return "legal_paper_dets_quo";
    case lp_kind::invoice: return "legal_paper_dets_inv";
    case lp_kind::despatch: return "legal_paper_dets_des";
    default: return "legal_paper_dets";
  }
}

// The amounts and weights as the screen shows and takes them.
struct AmountTexts {
  // The first four totals are only shown; store_entered never reads them back.
  char icms_tax_tot[kLegalPaperDetsTextSize];
  char icms_disc_tot[kLegalPaperDetsTextSize];
  char icms_base_val[kLegalPaperDetsTextSize];
  char ipi_tax_tot[kLegalPaperDetsTextSize];
  char icms_sub_val[kLegalPaperDetsTextSize];
  char icms_sub_base[kLegalPaperDetsTextSize];
  // From here to gross_wt the texts belong to whichever set is being edited.
  char freight[kLegalPaperDetsTextSize];
  char insurance[kLegalPaperDetsTextSize];
  char other[kLegalPaperDetsTextSize];
  char gross_wt[kLegalPaperDetsTextSize];
  char nett_wt[kLegalPaperDetsTextSize];
};

// Skips the leading blanks of right-aligned text; a text without a number gives 0.
double legal_paper_dets_number_of(const char* text) { return std::strtod(text, nullptr); }

// Holds pointers to the caller's rows, not copies, so both rows must outlive it and typed text
// changes them at once. The mode "ENTRY2" turns on both second_set_ and entry_; a mode other than
// the two entry ones leaves both off and only shows set 1.
class DetailsScreen {
 public:
  DetailsScreen(const char* mode, ophead_rec* header, opheadl_rec* lp, int decimals, int kind)
      : second_set_(std::strcmp(mode, "ENTRY2") == 0),
        entry_(second_set_ || std::strcmp(mode, "ENTRY") == 0),
        header_(header),
        lp_(lp),
        decimals_(decimals),
        kind_(kind),
        form_(form_of(kind)),
        holder_("ce", "ce_legal_paper_dets", form_) {
    // Two decimals give "N20.2", the same number of places that amount() prints.
    std::snprintf(amount_format_, sizeof amount_format_, "N20.%d", decimals);
  }

  void prepare();
  int run(int line_handle, char* freight_code, char* insurance_code);
  void store_entered(int key);

 private:
  // Right-aligned in 20 characters: 1234.5 with two decimals becomes 13 blanks and "1234.50".
  void amount(char* text, double value) const { std::snprintf(text, kLegalPaperDetsTextSize, "%20.*f", decimals_, value); }
  void weight(char* text, double value) const { std::snprintf(text, kLegalPaperDetsTextSize, "%20.6f", value); }
  // Asks for the form's initial value only when the field is blank, so a value already in the row
  // is kept.
  void initial_value(const char* field, char* value, std::size_t size) {
    if (trimmed_right(value).empty()) getinitval(form_, field, value, static_cast<int>(size));
  }
  void show_display_fields();
  int bind_fields();
  // The name is added before the number is taken, so the first field bound is number 1 and
  // names_[n - 1] is the name of field n.
  void bind(const char* field, char* buffer, const char* format, int kind = bindkind::input) {
    names_.push_back(field);
    AccessScreen(kind, nullptr, nullptr, static_cast<int>(names_.size()), field, 0, buffer, format, 0, 0);
  }
  // A name that is not bound on the current set gives 1, which puts the cursor on the first field.
  int number_of_field(const std::string& name) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return static_cast<int>(i) + 1;
    return 1;
  }
  void look_up(const std::string& field);
  void service_sums(int line_handle, char* freight_code, char* insurance_code);
  // Chooses the buffer of the set being edited; callers can write through the pointer into the
  // row.
  char* edited(char* set1, char* set2) const { return second_set_ ? set2 : set1; }

  // The order of these members matters: entry_ is initialised from second_set_, and holder_
  // further down from form_.
  bool second_set_;
  bool entry_;
  ophead_rec* header_;
  opheadl_rec* lp_;
  int decimals_;
  int kind_;
  const char* form_;
  AppForm holder_;
  char amount_format_[8] = {};
  AmountTexts texts_{};
  // The names in binding order, rebuilt by each bind_fields.
  std::vector<std::string> names_;
};

void DetailsScreen::prepare() {
  // Set 2 has no totals of its own here, so its screen starts them at zero.
  amount(texts_.icms_tax_tot, second_set_ ? 0 : lp_->icms_tax_tot);
  amount(texts_.icms_disc_tot, second_set_ ? 0 : lp_->icms_disc_tot);
  amount(texts_.icms_base_val, second_set_ ? 0 : lp_->icms_base_val);
  amount(texts_.ipi_tax_tot, second_set_ ? 0 : lp_->ipi_tax_tot);
  amount(texts_.icms_sub_val, second_set_ ? 0 : lp_->icms_sub_val);
  amount(texts_.icms_sub_base, second_set_ ? 0 : lp_->icms_sub_base);
  amount(texts_.freight, second_set_ ? lp_->lp2_freight_val : lp_->freight_val);
  amount(texts_.insurance, second_set_ ? lp_->lp2_insurance_val : lp_->insurance_val);
  amount(texts_.other, second_set_ ? lp_->lp2_other_expenses : lp_->other_expenses);
  weight(texts_.gross_wt, second_set_ ? lp_->lp2_gross_wt : lp_->gross_wt);
  // The net weight comes from the header for both sets and is not stored back.
  weight(texts_.nett_wt, lp_header_net_weight(header_));
  // The size is taken from set 1's field for both sets, so the paired fields must be equally long.
  initial_value("use_code", edited(lp_->use_code, lp_->lp2_use_code), sizeof lp_->use_code);
  initial_value("doc_layout", edited(lp_->doc_layout, lp_->lp2_doc_layout), sizeof lp_->doc_layout);
  initial_value("surcharge", edited(lp_->surcharge, lp_->lp2_surcharge), sizeof lp_->surcharge);
  // The digit follows from the delivery state and the kind of document, so whatever set 1 held is
  // overwritten before it is shown. When the screen is left by abandon, or was only shown, the
  // caller's copy brings the old digit back.
  lp_->transit_code[0] = lp_expected_transit_digit(lp_->del_state, kind_);
  lp_->transit_code[1] = '\0';
}

// Called on every pass of run, so the descriptions follow a code that was just typed or looked up.
void DetailsScreen::show_display_fields() {
  char op_key[121];
  // The key is the digit and the use code padded to two: "5" and "1" give "51" and a blank.
  std::snprintf(op_key, sizeof op_key, "%-1.1s%-2.2s", edited(lp_->transit_code, lp_->lp2_transit_code),
                edited(lp_->use_code, lp_->lp2_use_code));
  ceopcod_rec operation{};
  // A failed read leaves an empty row, so the description goes blank instead of staying that of an
  // earlier code.
  if (!FileRead(ceopcod_file, kReadInstance, "D", 1, op_key, 0, &operation, 0)) operation = ceopcod_rec{};
  char carrier_key[121];
  std::snprintf(carrier_key, sizeof carrier_key, "%-8.8s", lp_header_carrier(header_));
  plsupp_rec carrier{};
  if (!FileRead(plsupp_file, kReadInstance, "D", 1, carrier_key, 0, &carrier, 0)) carrier = plsupp_rec{};
  plsuppl_rec carrier_lp{};
  if (!FileRead(plsuppl_file, kReadInstance, "D", 1, carrier_key, 0, &carrier_lp, 0)) carrier_lp = plsuppl_rec{};
  putfield(form_, "nature_of_op", operation.nature_of_op, "icms_tax_tot", texts_.icms_tax_tot, "icms_disc_tot",
           texts_.icms_disc_tot, "icms_base_val", texts_.icms_base_val, "ipi_tax_tot", texts_.ipi_tax_tot,
           "nett_wt", texts_.nett_wt, "freight_comp", lp_header_carrier(header_), "freight_comp_state",
           carrier_lp.state, "freight_comp_name", carrier.name, 0);
  if (second_set_) {
    // Each text is copied into a string before the next fmsg call, so all four are still valid
    // when they are shown.
    const std::string state = fmsg("del_state2_msg", 0), party = fmsg("third_party_msg", 0),
                      first = fmsg("comment1_msg", 0), second = fmsg("comment2_msg", 0);
    putfield(form_, "del_state_msg", state.c_str(), "third_party_msg", party.c_str(), "comment1_msg",
             first.c_str(), "comment2_msg", second.c_str(), 0);
  }
}

int DetailsScreen::bind_fields() {
  // Binding happens on every pass; without clearing, the numbers would run on from the last pass
  // and no longer match the form.
  names_.clear();
  opheadl_rec& lp = *lp_;
  bind("transit_code", edited(lp.transit_code, lp.lp2_transit_code), "S1");
  // For set 1 the carrier, and further down the licence, live in the header row; set 2 keeps its
  // own in the legal-paper row.
  bind("freight_comp", edited(lp_header_carrier(header_), lp.lp2_freight_comp), "S8");
  bind("use_code", edited(lp.use_code, lp.lp2_use_code), "S2");
  bind("doc_type", edited(lp.doc_type, lp.lp2_doc_type), "S10");
  bind("doc_layout", edited(lp.doc_layout, lp.lp2_doc_layout), "S10");
  bind("surcharge", edited(lp.surcharge, lp.lp2_surcharge), "N1");
  bind("mode_of_tran", edited(lp.mode_of_tran, lp.lp2_mode_of_tran), "S20");
  bind("licence", edited(lp_header_licence(header_), lp.lp2_licence), "S10");
  bind("hour_of_ship", edited(lp.hour_of_ship, lp.lp2_hour_of_ship), "N2");
  bind("min_of_ship", edited(lp.min_of_ship, lp.lp2_min_of_ship), "N2");
  bind("vehicle_state", edited(lp.vehicle_state, lp.lp2_vehicle_state), "S2");
  bind("comments", edited(lp.comments, lp.lp2_comments), "S30");
  bind("label_name", edited(lp.label_name, lp.lp2_label_name), "S20");
  bind("label_no", edited(lp.label_no, lp.lp2_label_no), "S10");
  // Display fields are numbered as well, so these two hold places 15 and 16 in either set.
  const int sub_kind = second_set_ ? bindkind::display : bindkind::input;
  bind("icms_sub_val", texts_.icms_sub_val, amount_format_, sub_kind);
  bind("icms_sub_base", texts_.icms_sub_base, amount_format_, sub_kind);
  // These four exist only for set 2 and move the later fields on: freight_val is field 17 in set 1
  // but 21 in set 2, out of 20 and 24 fields.
  if (second_set_) {
    bind("third_party", lp.third_party, "S8");
    bind("del_state2", lp.del_state2, "S2");
    bind("comment1", lp.comment1, "S6");
    bind("comment2", lp.comment2, "S6");
  }
  bind("freight_val", texts_.freight, amount_format_);
  bind("insurance_val", texts_.insurance, amount_format_);
  bind("other_expenses", texts_.other, amount_format_);
  // Weights keep six places whatever the decimals of the amounts.
  bind("gross_wt", texts_.gross_wt, "N20.6");
  return static_cast<int>(names_.size());
}

// Goes by name because one number can mean different fields in the two sets. A field without a
// look-up matches no branch and is left alone.
void DetailsScreen::look_up(const std::string& field) {
  opheadl_rec& lp = *lp_;
  if (field == "vehicle_state" || field == "del_state2") {
    char* state = field == "del_state2" ? lp.del_state2 : edited(lp.vehicle_state, lp.lp2_vehicle_state);
    lp_state_browse(state, FileHandle(cestate_file, kReadInstance));
  } else if (field == "freight_comp") {
    // The choice is made in a local buffer and copied back only when one was taken, so a cancelled
    // look-up leaves the field as it was. The same holds for the other branches that use a local
    // code.
    char code[11];
    char* carrier = edited(lp_header_carrier(header_), lp.lp2_freight_comp);
    std::snprintf(code, sizeof code, "%.8s", carrier);
    if (ShipperSelect(code, nullptr)) std::snprintf(carrier, 9, "%.8s", code);
  } else if (field == "doc_type") {
    narrative_pick("024", edited(lp.doc_type, lp.lp2_doc_type), nullptr);
  } else if (field == "mode_of_tran") {
    char code[11];
    char* mode = edited(lp.mode_of_tran, lp.lp2_mode_of_tran);
    std::snprintf(code, sizeof code, "%.10s", mode);
    if (narrative_pick("047", code, nullptr)) std::snprintf(mode, sizeof lp.mode_of_tran, "%s", code);
  } else if (field == "transit_code" || field == "use_code") {
    // Digit and use code form one key, so a look-up from either field fills both.
    char* digit = edited(lp.transit_code, lp.lp2_transit_code);
    char* use = edited(lp.use_code, lp.lp2_use_code);
    char code[4];
    std::snprintf(code, sizeof code, "%-1.1s%-2.2s", digit, use);
    if (lp_op_code_browse(code, FileHandle(ceopcod_file, kReadInstance))) {
      std::snprintf(digit, sizeof lp.transit_code, "%.1s", code);
      // With "512" chosen, the digit becomes "5" and the use code, read from the second character
      // on, "12".
      std::snprintf(use, sizeof lp.use_code, "%.2s", code + 1);
    }
  } else if (field == "third_party") {
    char code[11];
    std::snprintf(code, sizeof code, "%.8s", lp.third_party);
    slcust_rec customer{};
    if (customer_browse(FileHandle(slcust_file_no, kReadInstance), code, fmsg("customers", 0), 0, 0, "", 0, 0, 0,
                        &customer))
      std::snprintf(lp.third_party, sizeof lp.third_party, "%.8s", code);
  } else if (field == "comment1" || field == "comment2") {
    lp_comment_browse(field == "comment1" ? lp.comment1 : lp.comment2, FileHandle(opcomm_file, kReadInstance));
  }
}

void DetailsScreen::service_sums(int line_handle, char* freight_code, char* insurance_code) {
  lp_totals totals{};
  const lp_totals_selector services{1, 0, 0, 0, 0};
  lp_order_totals(&totals, &services, header_->order_no, line_handle, freight_code, insurance_code, decimals_);
  lp_->freight_val = totals.freight;
  lp_->insurance_val = totals.insurance;
  lp_->other_expenses = totals.other_expenses;
  // The texts must be renewed along with the row: store_entered reads them back, and old texts
  // would overwrite the new sums. Amounts typed before F4 are lost.
  amount(texts_.freight, totals.freight);
  amount(texts_.insurance, totals.insurance);
  amount(texts_.other, totals.other_expenses);
  putfield(form_, "freight_val", texts_.freight, "insurance_val", texts_.insurance, "other_expenses", texts_.other,
           0);
  fpopmsg("freight_re_calc", 0);
}

// Shows and edits the form until a key ends it, and returns that key. F7 and accept come back only
// after the checks have passed, so the caller can store without checking again.
int DetailsScreen::run(int line_handle, char* freight_code, char* insurance_code) {
  int start = 1;
  for (;;) {
    show_display_fields();
    if (!entry_) {
      fkeys(fmsg("1", 0), 0);
      const int count = bind_fields();
      newput(count);
      allowkey(fkey::abandon, 0);
      WRecordSourceLocation("GETKEY", __FILE__, __LINE__);
      getkey(1);
      // Reported as abandon so that the caller puts back the rows, which prepare may have changed
      // even for a mere display.
      return fkey::abandon;
    }
    // F7 leads on to set 2, so it is offered on set 1 alone.
    if (second_set_) {
      setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f4, 1, fkey::accept, 1, 0);
      fkeys(join_msgs("1", "2", "F4_calc_servs", "9"), 0);
    } else {
      setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f4, 1, fkey::f7, 1, fkey::accept, 1, 0);
      fkeys(join_msgs("1", "2", "F4_calc_servs", "F7_lp2", "9"), 0);
    }
    const int count = bind_fields();
    WRecordSourceLocation("NEWGET", __FILE__, __LINE__);
    enewget(0, count, start, 1, -1);
    const int key = *Getfnkey();
    // Kept between 1 and count, because the look-up below uses it as an index into names_.
    const int field = *Getfieldnum() >= 1 && *Getfieldnum() <= count ? *Getfieldnum() : 1;
    start = field;
    if (key == fkey::lookup) {
      look_up(names_[field - 1]);
    } else if (key == fkey::f4) {
      service_sums(line_handle, freight_code, insurance_code);
    } else if (key == fkey::abandon) {
      return key;
    } else if (key == fkey::f7 || key == fkey::accept) {
      std::string failed;
      // Typed amounts are still only in texts_ at this point; the checks read text fields and none
      // of the amounts.
      if (lp_dets_checks(second_set_, kind_, header_, lp_, &failed)) return key;
      // Puts the cursor on the refused field for the next pass.
      start = number_of_field(failed);
    }
  }
}

// Needs the key that ended run. Set 1 is stored for F7 as well as accept, since its entries must
// be in the row before set 2 is opened.
void DetailsScreen::store_entered(int key) {
  if (!second_set_ && entry_) {
    lp_->icms_sub_val = legal_paper_dets_number_of(texts_.icms_sub_val);
    lp_->icms_sub_base = legal_paper_dets_number_of(texts_.icms_sub_base);
    lp_->freight_val = legal_paper_dets_number_of(texts_.freight);
    lp_->insurance_val = legal_paper_dets_number_of(texts_.insurance);
    lp_->other_expenses = legal_paper_dets_number_of(texts_.other);
    lp_->gross_wt = legal_paper_dets_number_of(texts_.gross_wt);
  } else if (second_set_ && key == fkey::accept) {
    // The two ICMS sub amounts are display-only in set 2 and so are not stored.
    lp_->lp2_freight_val = legal_paper_dets_number_of(texts_.freight);
    lp_->lp2_insurance_val = legal_paper_dets_number_of(texts_.insurance);
    lp_->lp2_other_expenses = legal_paper_dets_number_of(texts_.other);
    lp_->lp2_gross_wt = legal_paper_dets_number_of(texts_.gross_wt);
  }
}

}  // namespace

int ce_legal_paper_dets(const char* mode, ophead_rec* header, opheadl_rec* lp, int decimals, int line_handle,
                        char* freight_code, char* insurance_code, int kind) {
  // Both copies must be taken before prepare, which already fills in blank fields and the transit
  // digit.
  const ophead_rec header_as_given = *header;
  const opheadl_rec lp_as_given = *lp;
  DetailsScreen screen(mode ? mode : "", header, lp, decimals, kind);
  screen.prepare();
  const int key = screen.run(line_handle, freight_code, insurance_code);
  if (key != fkey::f7 && key != fkey::accept) {
    *header = header_as_given;
    *lp = lp_as_given;
    return 0;
  }
  // Only now do the amounts reach the row; before this they exist as texts alone.
  screen.store_entered(key);
  return key == fkey::f7 ? -1 : 0;
}

void lp_document_details_entry(ophead_rec* header, opheadl_rec* lp, int decimals, int line_handle, int kind) {
  char freight[21] = "", insurance[21] = "";
  lp_service_codes(freight, insurance);
  // The second call takes its own copies of the rows, so abandoning set 2 undoes set 2 only and
  // keeps what was entered in set 1.
  if (ce_legal_paper_dets("ENTRY", header, lp, decimals, line_handle, freight, insurance, kind))
    ce_legal_paper_dets("ENTRY2", header, lp, decimals, line_handle, freight, insurance, kind);
}
