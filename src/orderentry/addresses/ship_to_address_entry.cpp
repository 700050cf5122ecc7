// The ship-to and order-acceptance addresses of an order.
#include "src/orderentry/addresses/ship_to_address_entry.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/salestax/salestax.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/browses/customer_browse.h"
#include "src/common/browses/general_address_browse.h"
#include "src/common/general_text.h"
#include "src/common/tables/general_address_table.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/postcode_address.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Lets the operator edit an order's two addresses and their codes on a pop-up form, or just shows
// the ship-to lines. The entry point switches to the order_entry application state, runs
// AddressForm or the display, and puts the old state back. AddressForm works on private copies:
// bind_fields ties them to numbered inputs, look_up fills them from the browses, and check judges
// them after F9. The country of the customer last read decides whether check validates the
// addresses, so a look-up that replaces the customer replaces its read status too.
constexpr const char* kForm = "ship_to_address";
constexpr int slcustu_file = 1013;
// The instance of the customer table on which a chosen customer is read
// held, so that releasing it touches no lock of the caller's handle.
constexpr int held_read_instance = 4;

// The order-acceptance lines lie 33 bytes apart from the extension's
// "oa_address" column on.
constexpr std::size_t oa_line_bytes = 33;
static_assert(offsetof(ophead_xstruct, oa_address) == 319);
// Five lines from 319 take 5 * 33 = 165 bytes and end at 484, which must not run into the postcode
// column.
static_assert(offsetof(ophead_xstruct, oa_address) + 5 * oa_line_bytes <= offsetof(ophead_xstruct, postcode));

char* oa_line(ophead_xstruct& extension, int line) {
  return reinterpret_cast<char*>(&extension) + offsetof(ophead_xstruct, oa_address) + oa_line_bytes * line;
}

// Field numbers of the input list.
namespace field {
// These numbers must follow the order in which bind_fields binds the inputs, since look_up and the
// field numbers returned by check rely on them.
constexpr int ship_to_first = 1;
constexpr int ship_to_last = 7;  // five lines, tax code, in-city flag
constexpr int order_acceptance_first = 8;
constexpr int order_acceptance_last = 14;
constexpr int store_code = 15;
constexpr int division_code = 16;
constexpr int customer_tax_ind = 17;
}  // namespace field

// Cuts the text to N - 1 characters and ends it with a null. N comes from the array type, so a
// bare pointer such as oa_line returns does not compile here and needs its size given by hand.
template <std::size_t N>
void put(char (&target)[N], const char* text) {
  std::snprintf(target, N, "%s", text);
}

struct Customer {
  slcust_rec row{};
  slcust_xstruct extension{};
};

// Reads a customer with its sales-tax extension; the status of the read.
int read_customer_status(int handle, const char* code, int lock, Customer* customer) {
  // Only found becomes ok; for another outcome the storage error code tells missing, locked and
  // failed reads apart.
  return read_customer(handle, code, &customer->row, &customer->extension, slcustu_file, lock) == CustomerRead::found
             ? dbstatus::ok
             : *Geterrcode();
}

// The general address of a code with its tax-code extension; the status.
int read_general_address(const char* code, ceaddr_rec* row, ceaddr_xstruct* extension) {
  char key[16];
  // The key is the code padded or cut to 10 characters, so "AB" is looked up as "AB" and eight
  // blanks.
  std::snprintf(key, sizeof key, "%-10.10s", code);
  FXSelect(ceaddr_file, ceaddru_file);
  if (FileReadx(ceaddr_file, 1, -1, "D", 1, key, 0, row, extension, 0, 0, sizeof *extension)) return dbstatus::ok;
  // A failure that left no negative code is still reported as an error.
  return *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
}

// Holds copies of the header and extension, and edit writes them back only after check returns 0.
// Leaving with F1 therefore drops typed and looked-up values alike.
class AddressForm {
 public:
  AddressForm(const ophead_rec& header, const ophead_xstruct& extension, int customer_handle)
      : header_(header), extension_(extension), customer_handle_(customer_handle) {
    int status = 0;
    postcode_setting_ = syskey("POSTCODE", syskey_quiet, nullptr, &status);
    // A POSTCODE setting that cannot be read counts as empty.
    if (status < 0) postcode_setting_.clear();
    customer_status_ = read_customer_status(customer_handle, header.customer, 0, &customer_);
    // Clears whatever a failed read left behind. For a missing customer the country is then blank,
    // so check skips the address validation unless the COUNTRY setting is blank as well.
    if (customer_status_ != dbstatus::ok) customer_ = Customer{};
  }

  // The edit loop; 0 after F1, -1 once F9 passed every check.
  int edit(ophead_rec* header, ophead_xstruct* extension) {
    int start = 1;
    for (;;) {
      // Binds again on every pass, since a look-up may have rewritten the bound buffers.
      const int count = bind_fields();
      setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
      fkeys(join_msgs("f1_abandon", "f2_browse", "f9_accept"), 0);
      get(count, start, 1);
      setkeys(0);
      const int key = *Getfnkey();
      // Remembers the field the operator was on, so that input resumes there after a look-up; 1
      // stands in when no positive number is given.
      start = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
      if (key == fkey::abandon) return 0;
      if (key == fkey::lookup) {
        look_up(start);
        continue;
      }
      // A key other than F1, F2 or F9 goes round again with the input kept.
      if (key != fkey::accept) continue;
      const int refused = check();
      if (refused) {
        // Input resumes at the field that check refused.
        start = refused;
        continue;
      }
      *header = header_;
      *extension = extension_;
      return -1;
    }
  }

 private:
  // Returns the number of inputs bound, 17, which get takes as its count. An input added in the
  // middle shifts the ones after it and needs the constants in field changed with it.
  int bind_fields() {
    const char* in_city = fmsg("in_city_prompt", 0);
    putfield(kForm, "ship_to_in_city_p", in_city, "ord_acc_in_city_p", in_city, 0);
    int n = 0;
    for (int line = 0; line < 5; ++line)
      AccessScreen(bindkind::input, nullptr, nullptr, ++n, "address", line + 1, header_.address[line], "S32", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, ++n, "geo_code", 0, extension_.ship_to, "S11", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, ++n, "ship_to_in_city", 0, extension_.ship_to_in_city, "Y1", 0, 0);
    for (int line = 0; line < 5; ++line)
      AccessScreen(bindkind::input, nullptr, nullptr, ++n, "oa_address", line + 1, oa_line(extension_, line), "S32", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, ++n, "oa_geo_code", 0, extension_.order_acceptance, "S11", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, ++n, "ord_acc_in_city", 0, extension_.ord_acc_in_city, "Y1", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, ++n, "store_code", 0, extension_.store_code, "S10", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, ++n, "division_code", 0, extension_.division_code, "S10", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, ++n, "customer_tax_ind", 0, extension_.customer_tax_ind, "S10", 0, 0);
    return n;
  }

  void look_up(int at) {
    if (at >= field::ship_to_first && at <= field::ship_to_last) {
      choose_customer();
    } else if (at >= field::order_acceptance_first && at <= field::order_acceptance_last) {
      choose_order_acceptance();
    } else if (at == field::store_code) {
      // The browse gets the field's own buffer, so the chosen code needs no copying.
      gen_address_browse(extension_.store_code);
    } else if (at == field::division_code) {
      narrative_pick("009", extension_.division_code, nullptr);
    } else if (at == field::customer_tax_ind) {
      narrative_pick("005", extension_.customer_tax_ind, nullptr);
    } else {
      fpopmsg("invalid_browse", 0);
    }
  }

  // A customer's address becomes the ship-to address, and its country the
  // one that decides whether the addresses are validated.
  void choose_customer() {
    char code[16];
    std::snprintf(code, sizeof code, "%s", header_.customer);
    slcust_rec shown{};
    // Here 1 means a customer was chosen; other results leave the form as it was.
    if (customer_browse(customer_handle_, code, "", 2, 0, "", 0, 0, 0, &shown) != 1) return;
    const int handle = FileHandle(slcust_file_no, held_read_instance);
    Customer chosen;
    const int status = read_customer_status(handle, code, lockflag::lock, &chosen);
    // Nothing is rewritten, so the lock is given back as soon as the read succeeds. The failed
    // outcomes below return before any field or the kept customer changes.
    if (status == dbstatus::ok) dbi_unlock(handle, 0);
    if (status == dbstatus::locked) {
      fpopmsg("record_locked", trimmed_right(code).c_str(), 0);
      return;
    }
    if (status == dbstatus::missing) {
      fpopmsg("no_such_record", trimmed_right(code).c_str(), 0);
      return;
    }
    if (status != dbstatus::ok) {
      customer_unreadable(status);
      return;
    }
    // The customer and its status change together and only after a good read, so a refused look-up
    // leaves the earlier country in force.
    customer_ = chosen;
    customer_status_ = status;
    // Must come before the lines are copied, because it places the postcode among the address
    // lines of the row.
    postcode_address(&chosen.row, "OP");
    const char* lines = reinterpret_cast<const char*>(&chosen.row) + offsetof(slcust_rec, name);
    for (int line = 0; line < 5; ++line) put(header_.address[line], field_text(lines + 34 * line, 32).c_str());
    put(extension_.ship_to, chosen.extension.geo_code);
    put(extension_.ship_to_in_city, chosen.extension.in_city_ind);
  }

  // A general address becomes the order-acceptance address: its name and
  // address lines with the sixth line as the postcode, placed as a
  // customer's postcode is.
  void choose_order_acceptance() {
    char code[16] = "";
    // This browse reports a choice with -1, unlike customer_browse, which uses 1.
    if (gen_address_browse(code) != -1) return;
    ceaddr_rec row{};
    ceaddr_xstruct extension{};
    if (read_general_address(code, &row, &extension) != dbstatus::ok) {
      fpopmsg("no_such_record", trimmed_right(code).c_str(), 0);
      return;
    }
    // postcode_address works on a customer row, so the general address is first laid out as one in
    // this scratch row.
    slcust_rec arranged{};
    const char* lines = reinterpret_cast<const char*>(&row) + offsetof(ceaddr_rec, name);
    char* target = reinterpret_cast<char*>(&arranged) + offsetof(slcust_rec, name);
    for (int line = 0; line < 5; ++line) std::snprintf(target + 34 * line, 34, "%s", field_text(lines + 33 * line, 32).c_str());
    // The sixth source line starts at 5 * 33 = 165 and goes to the postcode column, not to an
    // address line.
    std::snprintf(arranged.postcode, sizeof arranged.postcode, "%s", field_text(lines + 33 * 5, 32).c_str());
    postcode_address(&arranged, "OP");
    for (int line = 0; line < 5; ++line)
      std::snprintf(oa_line(extension_, line), oa_line_bytes, "%s", field_text(target + 34 * line, 32).c_str());
    put(extension_.order_acceptance, extension.geo_code);
    put(extension_.ord_acc_in_city, extension.in_city_ind);
  }

  // The checks of F9 in order: the field to go back to, 0 when all pass.
  int check() {
    // The store, division and customer tax codes may be left blank, but one that is filled in must
    // exist. They are checked before the country test, so they apply to customers abroad too.
    if (!blank(extension_.store_code)) {
      ceaddr_rec row{};
      ceaddr_xstruct extension{};
      if (read_general_address(extension_.store_code, &row, &extension) != dbstatus::ok) {
        fpopmsg("bad_store_code", trimmed_right(extension_.store_code).c_str(), 0);
        return field::store_code;
      }
    }
    if (!blank(extension_.division_code) && !narrative_check("009", extension_.division_code, 1, 1))
      return field::division_code;
    if (!blank(extension_.customer_tax_ind) && !narrative_check("005", extension_.customer_tax_ind, 1, 1))
      return field::customer_tax_ind;
    // Whether the addresses are validated is the customer's country: a
    // customer that could not be read does not pass for one abroad.
    if (customer_status_ != dbstatus::ok && customer_status_ != dbstatus::missing) {
      customer_unreadable(customer_status_);
      return field::ship_to_first;
    }
    const char* country = SysKeyValue("COUNTRY", "10");
    // Both sides are trimmed so that padding does not make equal countries differ. A different
    // country returns 0 at once, and F9 is accepted without validating either address.
    if (trimmed_right(customer_.extension.country_ind) != trimmed_right(country ? country : "")) return 0;
    // The first line is left out and the fifth is passed as the postcode line. ValidAddress gets
    // the tax-code buffer itself, and a code still blank afterwards refuses the address.
    validate(header_.address[1], header_.address[2], header_.address[3], header_.address[4], extension_.ship_to);
    if (blank(extension_.ship_to)) {
      fpopmsg("bad_ship_to", 0);
      return field::ship_to_first;
    }
    // The order-acceptance address is optional and is validated only when something was entered
    // for it.
    if (order_acceptance_given()) {
      validate(oa_line(extension_, 1), oa_line(extension_, 2), oa_line(extension_, 3), oa_line(extension_, 4),
               extension_.order_acceptance);
      if (blank(extension_.order_acceptance)) {
        fpopmsg("bad_order_acpt", 0);
        return field::order_acceptance_first;
      }
    }
    return 0;
  }

  static void customer_unreadable(int status) {
    fpopmsg("file_error", "slcust.m", std::to_string(status).c_str(), 0);
  }

  // A tax code alone counts as given, so five blank lines with a code are still validated.
  bool order_acceptance_given() {
    for (int line = 0; line < 5; ++line)
      if (!blank(oa_line(extension_, line))) return true;
    return !blank(extension_.order_acceptance);
  }

  void validate(const char* line2, const char* line3, const char* line4, const char* postcode_line, char* tax_code) {
    char postcode[11];
    char postcode_extension[5];
    char work[65];
    // Must run first: it splits the postcode line, by the POSTCODE setting, into the two parts
    // that ValidAddress takes.
    SetPostCode(postcode_line, postcode_setting_.c_str(), postcode, postcode_extension);
    ValidAddress(line2, line3, line4, postcode, postcode_extension, tax_code, -1, work);
  }

  ophead_rec header_;
  ophead_xstruct extension_;
  int customer_handle_;
  std::string postcode_setting_;
  Customer customer_;
  int customer_status_ = dbstatus::missing;  // of the read that gave customer_
};

// Mode other than -1: the ship-to lines shown until F1.
void show_ship_to(ophead_rec header) {
  // The header came in by value, so nothing done to these buffers reaches the caller's order.
  for (int line = 0; line < 5; ++line)
    AccessScreen(bindkind::display, nullptr, nullptr, line + 1, "address", line + 1, header.address[line], "S32", 0, 0);
  newput(5);
  fkeys(fmsg("f1_abandon", 0), 0);
  allowkey(fkey::abandon, 0);
  getkey(1);
  fkeys(0);
}

}  // namespace

int ship_to_address_entry(ophead_rec* header, ophead_xstruct* extension, int customer_handle, int mode) {
  char saved[APPSTATE_SIZE];
  // Saved before setapp changes the state; both modes run on to restapp below, so an early return
  // added between them would leave the caller in the order_entry state.
  saveapp(saved);
  setapp("op", "order_entry", 10);
  openform(kForm);
  useform(kForm);
  // The display mode returns this value, and edit replaces it in mode -1.
  int result = -1;
  if (mode == -1) {
    AddressForm form(*header, *extension, customer_handle);
    result = form.edit(header, extension);
  } else {
    show_ship_to(*header);
  }
  fkeys(0);
  closform(kForm);
  restapp(saved);
  return result;
}
