// The order enquiry program: start-up, the menu of selection modes, the
// selection screen and the end of the run.
#include "src/orderentry/enquiry/order_enquiry.h"

#include <cstdio>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/salestax/salestax.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/audit/archive/module_archive.h"
#include "src/common/browses/customer_browse.h"
#include "src/common/units/unit_table_handles.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderentry/enquiry/enquiry_lists.h"
#include "src/orderentry/enquiry/enquiry_order_run.h"
#include "src/orderentry/enquiry/enquiry_run.h"
#include "src/orderlines/browses/order_browse.h"
#include "src/orderlines/browses/order_item_browse.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Takes an order enquiry from its start to its end. order_enquiry resets the shared run, reads the
// settings, opens the tables and then follows one of three paths: an order named in the argument
// is shown at once, a calling program's order is shown before its state is put back, or
// choose_mode and selection_screen alternate until the menu is left. Each path sets the run's mode
// and key before handing the run to enquiry_order_run, or to enquiry_order_lists after F7.
constexpr const char* version_text = "6.165.1.6";
constexpr const char* order_enquiry_source = "order_enquiry";

// Gates both the connecting and the disconnecting of the tax handles, so a run without the feature
// does neither.
bool order_enquiry_sales_tax() { return UsingProject("DA0263") != 0; }

// The letter steers the look-up and the checks, the prompt is a message name for fmsg, and the
// field and format describe the key to AccessScreen.
struct selection_mode {
  char mode;
  const char* prompt;
  const char* field;
  const char* format;
};

// The rows stand in menu order, because order_enquiry takes modes[option - 1]: option 3 is row 2,
// the customer mode. fill_captions lists its captions in the same order, so a row moved here has
// to move there too.
constexpr selection_mode modes[] = {
    {'o', "order_number", "order_number", "S10"},
    {'a', "order_alpha", "order_alpha", "S8"},
    {'c', "customer_number", "customer_number", "S8"},
    {'p', "product_code", "product", "S20"},
};

// The application state of the program that started the enquiry.
char saved_state[APPSTATE_SIZE];

// The end of a run started by another program: the application state as
// it was.
void return_to_caller() { restapp(saved_state); }

void fill_captions(enquiry_run* run) {
  const char* keys[] = {"order_number", "order_alpha", "customer_number", "item_code"};
  // At most 20 characters are kept, the width of the S20 field the menu shows them in.
  for (int i = 0; i < 4; ++i) std::snprintf(run->captions[i], sizeof run->captions[i], "%.20s", fmsg(keys[i], 0));
  run->key[0] = '\0';
}

// The menu of the four selection modes: the chosen option, 0 after F1.
int choose_mode(enquiry_run* run) {
  closform("newmain");
  openform("ord_enq_menu");
  useform("ord_enq_menu");
  for (int i = 0; i < 4; ++i) {
    usefield(i + 1, "option_name", i + 1, run->captions[i], "S20");
    putarray("ord_enq_menu", "option_name", i + 1, run->captions[i], 0);
  }
  fkeys(fmsg("list_19s", 0), 0);
  allowkey(fkey::abandon, fkey::accept, fkey::confirm, 0);
  WRecordSourceLocation("MENU", order_enquiry_source, __LINE__);
  const int chosen = menu(4, 1, 0);
  closform("ord_enq_menu");
  // The abandon key overrides whatever menu returned; the 0 lies outside 1 to 4 and makes
  // order_enquiry leave.
  return *Getgotkey() == fkey::abandon ? 0 : chosen;
}

// The look-up of the mode; the key becomes the choice (or empty).
void key_lookup(enquiry_run* run, const selection_mode& mode, char* key) {
  char work[ophead_size] = {};
  char number[24] = {};
  const int handle = enquiry_header_handle();
  switch (mode.mode) {
    case 'o': {
      std::snprintf(number, sizeof number, "%s", key);
      // Answer 3 searches by the customer's order number, and every other answer falls to the
      // search by order number.
      const bool by_customer_order = pcselbrw(fmsg("order_number", 0), fmsg("customer_order", 0), 0) == 3;
      const int got = by_customer_order ? order_browse_by_cust_order(handle, number, work)
                                        : order_browse_by_number(handle, number, work);
      // The 24 is the size of selection_screen's key, which arrives here as a bare pointer, so the
      // two sizes must change together.
      std::snprintf(key, 24, "%s", got == fkey::accept ? number : "");
      break;
    }
    case 'a': {
      std::snprintf(number, sizeof number, "%s", key);
      if (order_browse_by_alpha(handle, number, work) == fkey::accept) {
        const ophead_rec* chosen = reinterpret_cast<const ophead_rec*>(work);
        // The key becomes the alpha code and not the number the browse gave back. That number goes
        // into exact_order_no, so the run still knows which order was picked.
        std::snprintf(key, 24, "%.8s", chosen->cust_alpha);
        std::snprintf(run->exact_order_no, sizeof run->exact_order_no, "%.10s", number);
        run->exact_order = true;
      } else {
        key[0] = '\0';
      }
      break;
    }
    case 'c': {
      slcust_rec customer{};
      if (!customer_browse(FileHandle(slcust_file_no, 1), key, fmsg("customers", 0), 0, 0, "", 0, 0, 0, &customer))
        key[0] = '\0';
      break;
    }
    default:
      // A product, a customer's product code or a service.
      if (product_service_browse(nullptr, key) != fkey::accept) key[0] = '\0';
      break;
  }
}

// The selection screen of a mode until the operator leaves it or a run
// ends with the stay-in-mode flag cleared.
void selection_screen(enquiry_run* run, const selection_mode& mode) {
  run->mode = mode.mode;
  // Declared outside the loop, so the last key is still in the field when the screen opens again.
  char key[24] = {};
  do {
    closform("newmain");
    openform("newmain");
    useform("newmain");
    putfield("newmain", "prompt", fmsg(mode.prompt, 0), 0);
    // Cleared for each new selection, so an order picked by alpha code in an earlier round does
    // not carry over.
    run->exact_order = false;
    int got = fkey::lookup;
    for (;;) {
      fkeys(fmsg(mode.mode == 'o' ? "list_129" : "list_1279", 0), 0);
      setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f7, 1, fkey::accept, 1, 0);
      AccessScreen(bindkind::input, nullptr, nullptr, 1, mode.field, 0, key, mode.format, 0, 0);
      WRecordSourceLocation("GET", order_enquiry_source, __LINE__);
      get(1, 1, 1);
      setkeys(0);
      got = *Getfnkey();
      if (got == fkey::abandon) {
        key[0] = '\0';
        run->stay_in_mode = false;
        closform("newmain");
        return;
      }
      if (got == fkey::lookup) {
        // A look-up only fills the field: the operator still has to accept the key or press F7.
        key_lookup(run, mode, key);
        continue;
      }
      // The check stands before both ways out of the loop, so F7 needs a valid customer code just
      // as accept does.
      if (mode.mode == 'c' && !customer_code_valid(key)) continue;
      // setkeys enables F7 in every mode, so the order-number mode, which has no list of orders,
      // has to ignore it here.
      if (got == fkey::f7 && mode.mode == 'o') continue;
      if (got == fkey::f7 || got == fkey::accept) break;
    }
    std::snprintf(run->key, sizeof run->key, "%s", key);
    closform("newmain");
    if (got == fkey::f7) {
      popup(fmsg("searching", 0), 0);
      enquiry_order_lists(run);
    } else {
      enquiry_order_run(run);
    }
  } while (run->stay_in_mode);
}

// The handles are not kept: the calls are made for the opening alone, before the header is drawn.
void open_tables() {
  FileHandle(ophead_file, 1);
  FileHandle(opdet_file, 1);
  FileHandle(opdet_file, 2);
  FileHandle(slcust_file_no, 1);
}

// Ends a run that could not open its tables: back to a caller, else the end
// with the status (a setting the run cannot work with ends it as failed).
void leave_unopened(const enquiry_run& run, int status = exit_status::done) {
  // The status counts only for a run that was not called; a called one just gets its state back.
  if (run.called) {
    return_to_caller();
    return;
  }
  finish(status);
}

// The archive set the operator confirms, its order tables opened; false
// when he leaves or the set is refused.
bool open_archive_set(char* directory, char* set_name) {
  ArchiveSettings("op", directory, set_name);
  // Leaving the question ends quietly, while a refused set is named in a message; order_enquiry
  // treats both alike.
  if (!AskArchiveSet("op", directory, set_name, 1)) return false;
  if (enquiry_use_archive(directory, set_name)) return true;
  fpopmsg("archive_set_refused", set_name, 0);
  return false;
}

// Leaves the run from the menu.
void leave(const enquiry_run& run) {
  // The hooks and the tax disconnect come first because finish does not return.
  ustuff_exit_hook1();
  ustuff_exit_hook2();
  if (order_enquiry_sales_tax()) DisconnectTAXHandles();
  if (run.called) {
    return_to_caller();
    return;
  }
  finish(0);
}

}  // namespace

bool order_enquiry(const char* argument, const char* called_order) {
  // Has to come before setapp, since restapp later puts back what is saved here.
  saveapp(saved_state);
  setapp("op", "order_enquiry", 10);
  enquiry_run& run = enquiry();
  // The run outlives this call, so it is reset whole; settings read before this line would be
  // lost.
  run = enquiry_run{};
  enquiry_settings(&run, called_order);
  // Only the exact text asks for an archive set. Other non-empty text is an order number, and null
  // or empty text leaves both flags false.
  run.archive = argument && std::strcmp(argument, "ARCHIVE") == 0;
  run.direct = argument && *argument && !run.archive;
  char directory[ARCHIVE_DIRECTORY_SIZE] = {}, set_name[ARCHIVE_SET_NAME_SIZE] = {};
  if (run.archive) {
    if (!open_archive_set(directory, set_name)) {
      leave_unopened(run);
      return true;
    }
  } else if (LegalPaperMode()) {
    // Asked of live runs only; a key without a value counts as not installed.
    const char* ledger = SysKeyValue("PL_INSTAL", "10");
    if (!ledger || std::strcmp(ledger, "YES") != 0) {
      fpopmsg("need_AP", 0);
      leave_unopened(run, exit_status::failed);
      return true;
    }
  }
  open_tables();
  if (!run.called) blkscn();
  header(version_text, "", run.archive ? fmsg("archive_set_name", 0) : "", run.archive ? set_name : "");
  if (order_enquiry_sales_tax()) ConnectTAXHandles();
  fill_captions(&run);

  if (run.direct) {
    run.mode = 'o';
    std::snprintf(run.key, sizeof run.key, "%.23s", argument);
    enquiry_order_run(&run);
    if (order_enquiry_sales_tax()) DisconnectTAXHandles();
    // The one path that can return false. The others return true even when an order is not found
    // or the tables stay unopened.
    return run.orders_shown > 0;
  }
  for (;;) {
    if (run.called) {
      closform("newmain");
      run.mode = 'o';
      // An unknown order is told instead of run, and either way the caller's state is restored, so
      // a called run never reaches the menu.
      if (order_exists(run.called_order)) {
        std::snprintf(run.key, sizeof run.key, "%s", run.called_order);
        enquiry_order_run(&run);
      } else {
        fpopmsg("ordnotfound", run.called_order, 0);
      }
      return_to_caller();
      return true;
    }
    const int option = choose_mode(&run);
    // Besides ending the run after F1, this keeps the index into modes within its four rows.
    if (option < 1 || option > 4) {
      leave(run);
      return true;
    }
    closform("newmain");
    selection_screen(&run, modes[option - 1]);
  }
}
