// Asking the operator how many product labels to print.
#include "src/despatch/notes/labels/label_quantity.h"

#include <cstdlib>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Shows a form with the product, order and batch details at hand, lets the operator key a number
// of labels, and returns it within the permitted range. The function keys are set up just for the
// one input field and cleared again before the form closes.
constexpr const char* label_quantity_source = "src/despatch/notes/labels/label_quantity.cpp";
constexpr const char* label_quantity_form = "get_label_quantity";

}  // namespace

// The stock row is required; header, queue, quantity and unit may each be null, which leaves their
// fields blank or unset. Returns 0 when the operator abandons the form.
int ask_label_quantity(const stock_rec* stock, const ophead_rec* header, const stque_rec* queue,
                       const char* quantity, const char* unit) {
  setapp("op", "product_labels", 10);
  openform(label_quantity_form);
  putfield(label_quantity_form, "product", fit_text(stock->product, sizeof stock->product).c_str(), "warehouse",
           fit_text(stock->warehouse, sizeof stock->warehouse).c_str(), "sales_order",
           header ? fit_text(header->order_no, sizeof header->order_no).c_str() : "", "quantity",
           quantity ? quantity : "", "quantity_unit", unit ? unit : "", 0);
  if (queue)
    putfield(label_quantity_form, "batch_number", fit_text(queue->batch, sizeof queue->batch).c_str(), "lot_number",
             fit_text(queue->lot_no, sizeof queue->lot_no).c_str(), "serial_number",
             fit_text(queue->serial_no, sizeof queue->serial_no).c_str(), 0);
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  fkeys(fmsg("fkeys_19", nullptr), 0);
  char answer[8] = "";
  WRecordSourceLocation("GETFIELD", label_quantity_source, __LINE__);
  getfield(label_quantity_form, 1, 1, "label_quantity", answer, "N4.0", 0);
  setkeys(0);
  fkeys(0);
  const bool abandoned = *Getfnkey() == fkey::abandon;
  closform(label_quantity_form);
  if (abandoned) return 0;
  // An empty or non-numeric answer converts to 0, so no labels are asked for. Negative numbers
  // also become 0, and larger ones are held to label_quantity_max.
  const long count = std::strtol(answer, nullptr, 10);
  return count < 0 ? 0 : count > label_quantity_max ? label_quantity_max : static_cast<int>(count);
}
