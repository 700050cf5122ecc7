// Entering the fixed-asset templates of order lines.
#include "src/datafile/access/told_after.h"
#include "src/orderlines/fa_templates/fa_templates_enter.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/fixed_field.h"
#include "platform/core/output/messages.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/assets/fixed_assets/fa_settings.h"
#include "src/assets/fixed_assets/fa_template_entry.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/fa_templates/fa_adjustment_component.h"
#include "src/orderlines/fa_templates/fa_templates.h"
#include "src/orderlines/fa_templates/fa_templates_copy.h"
#include "src/orderlines/fa_templates/fa_templates_product.h"
#include "src/orderlines/fa_templates/fa_templates_reduce.h"
#include "src/orderlines/fa_templates/fa_templates_required.h"
#include "src/orderlines/line_store/line_store_key.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/stock_key.h"
#include "platform/globals/globals.h"

namespace {

// Takes the user through the fixed-asset templates of an order line, one for each unit of its
// quantity. One entry point serves a line and another a component, which is wrapped in a temporary
// line; both use the product's integration flag to decide whether templates are wanted, then hand
// over to the same entry loop. That loop goes through the linked templates first and then new
// ones, and leaves count, flag and type in the extension in memory; storing it is left to the
// caller. With flag Y, giving up the entry refuses the line; with V it does not.
bool is_blank(const char* text, std::size_t size) {
  for (std::size_t i = 0; i < size && text[i]; ++i)
    if (text[i] != ' ') return false;
  return true;
}

// The line's template key: the key its store gives it.
void template_line_key(const order_ctx& order, const line_ctx& line, char* key) {
  fill_fixed_field(key, fa_line_key_length + 1, "%-14.14s", line_store_key_of(order, line).c_str());
}


void prepare_request(const order_ctx& order, const line_ctx& line, const char* line_key, char type,
                     fa_entry_request* request) {
  *request = fa_entry_request{};
  // The 14-character key is split: the first ten characters go to the invoice number, the last
  // four to the line number.
  std::snprintf(request->line_no, sizeof request->line_no, "%.4s", line_key + 10);
  std::snprintf(request->invoice_no, sizeof request->invoice_no, "%.10s", line_key);
  std::snprintf(request->account, sizeof request->account, "%.8s", order.header->customer);
  request->source[0] = '9';
  request->template_type[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(type)));
  // Needs the type set just above, since the type decides between price and cost.
  request->value = fa_line_unit_value(order, line, request->template_type[0]);
  if (SysKeyYes("OPFATAUTOD", "")) request->automatic_dates = -1;
}

}  // namespace

// Type D takes the net price, other types the cost. The amount is converted by the order's rate
// only when the customer has a currency. For example, cost 12.50 with rate 4 and operator "/"
// gives 3.125, which two decimals round to 3.13.
double fa_line_unit_value(const order_ctx& order, const line_ctx& line, char type) {
  fa_context context;
  load_fa_settings(&context);
  double value = type == 'D' ? line.line.net_price : line.line.cost;
  if (order.customer && !is_blank(order.customer->currency, sizeof order.customer->currency) && order.rate) {
    // A rate of 0 counts as 1, which also keeps the division below from dividing by zero.
    const double rate = order.rate->rate != 0 ? order.rate->rate : 1;
    value = order.rate->currency_operator[0] == '/' ? value / rate : value * rate;
  }
  const double scale = std::pow(10.0, context.value_decimals);
  return std::round(value * scale) / scale;
}

int fa_template_type_menu(char* type) {
  static const char* const options[3] = {"additions", "adjustments", "disposals"};
  static const char types[3] = {'N', 'A', 'D'};
  constexpr const char* form = "template_type_menu";
  openform(form);
  for (int i = 0; i < 3; ++i) putarray(form, "type", i + 1, fmsg(options[i], 0), 0);
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  const int chosen = menu(3, 1, 0);
  closform(form);
  // Leaving the menu without a choice returns 0 with type untouched. Otherwise the choice counts
  // from 1, so 2 gives A; type needs room for two characters.
  if (chosen < 1 || chosen > 3) return 0;
  type[0] = types[chosen - 1];
  type[1] = '\0';
  return 1;
}

int line_fa_templates_enter(order_ctx* order, line_ctx* line, char type, double quantity) {
  char line_key[fa_line_key_length + 1];
  template_line_key(*order, *line, line_key);
  fa_entry_request request;
  prepare_request(*order, *line, line_key, type, &request);
  opdet_xstruct& ext = line->line_ext;
  // The stored count is believed only while the flag is Y.
  int count = ext.templates_attached[0] == 'Y' ? ext.no_templates : 0;
  int accepted = 0;
  char entry_mode[32] = {};
  SysKeyCopy("OPFATMPENT", entry_mode);
  const bool copies_asked = entry_mode[0] == 'G';
  opdettp_rec link{};
  bool more_links = fa_link_read(line_key, true, &link);
  // Links that cannot be read are no "no templates": new ones would be
  // entered beside them.
  if (!more_links && !fa_links_ended()) {
    tell_system_error_after_transaction(*Geterrcode());
    return 0;
  }
  // With quantity 5 and two links, the first two rounds open the linked templates and the other
  // three enter new ones.
  for (int handled = 0; handled < quantity; ++handled) {
    char number[fa_template_no_length + 1] = {};
    const bool existing = more_links;
    if (existing) std::snprintf(number, sizeof number, "%.8s", link.template_no);
    accepted = fa_template_entry(number, &request);
    if (!accepted) break;
    if (existing) {
      // The next link is read only after the current template was accepted. A failed read must not
      // pass for the end of the links, or the next round would enter a new template beside an
      // existing one.
      more_links = fa_link_read(line_key, false, &link);
      if (!more_links && !fa_links_ended()) {
        tell_system_error_after_transaction(*Geterrcode());
        accepted = 0;
        break;
      }
    } else {
      // The entry stored the new template with the line's link to it.
      ++count;
      if (request.template_type[0] == 'A') fa_adjustment_component(number);
      if (request.template_type[0] == 'N' && copies_asked) {
        // At quantity 5 with handled 1, up to 3 copies may be asked for. If 2 are made, handled
        // becomes 3 and the loop's step makes it 4, leaving one round.
        const int copies = fa_templates_copy(number, line_key, static_cast<int>(quantity) - handled - 1);
        count += copies;
        handled += copies;
      }
    }
  }
  // Also reached when the entry was broken off, so templates stored before that are still counted.
  ext.no_templates = count;
  if (count > 0) {
    ext.templates_attached[0] = 'Y';
    ext.template_type[0] = request.template_type[0];
  }
  // The answer to the last entry; 0 as well when the quantity is 0 and no round ran.
  return accepted;
}

int line_fa_templates_step(order_ctx* order, line_ctx* line) {
  if (!UsingDA0476() || (order->mode & order_mode::credit_note)) return 1;
  char stock_key[23];
  set_stock_key(stock_key, line->line.warehouse, line->line.product);
  const char flag = product_fa_integration(stock_key);
  opdet_xstruct& ext = line->line_ext;
  // Standard orders and quotations only record the flag; no templates are entered for them.
  if (order->mode & (order_mode::standard_order | order_mode::quotation)) {
    ext.fa_integration[0] = flag;
    ext.templates_attached[0] = 'N';
    return 1;
  }
  if ((flag != 'Y' && flag != 'V') || is_blank(ext.order_type, sizeof ext.order_type)) return 1;
  ext.fa_integration[0] = flag;
  // Templates are counted in whole units, so 2.5 ordered asks for 3.
  const double quantity = std::round(line->line.qty_ordered);
  // A line whose quantity was lowered must first lose its surplus; if that fails the line is
  // refused, even with flag V.
  if (fa_templates_excess(quantity, line) && !fa_templates_reduce(quantity, line)) return 0;
  if (ext.templates_attached[0] == 'Y' && ext.no_templates >= quantity) return 1;
  if (flag == 'V' && !fa_templates_required(stock_key)) return 1;
  char type[2] = {ext.template_type[0], '\0'};
  // A line that already has templates keeps their type, so the menu is shown only for the first
  // ones.
  if (ext.templates_attached[0] != 'Y' && !fa_template_type_menu(type)) return flag == 'V' ? 1 : 0;
  const int entered = line_fa_templates_enter(order, line, type[0], quantity);
  return entered || flag == 'V' ? 1 : 0;
}

bool component_fa_templates(order_ctx* order, opdet_rec* component, opdet_xstruct* extension) {
  char stock_key[23];
  set_stock_key(stock_key, component->warehouse, component->product);
  const char flag = product_fa_integration(stock_key);
  if (flag != 'Y' && flag != 'V') return true;
  if (flag == 'V' && !fa_templates_required(stock_key)) return true;
  char type[2] = {};
  if (!fa_template_type_menu(type)) return flag == 'V';
  // The entry loop works on a line, so the component and its extension are lent to a temporary one
  // and the extension is copied back afterwards.
  line_ctx work{};
  work.line = *component;
  work.line_ext = *extension;
  const bool orders = (order->mode & order_mode::sales_order) != 0;
  // Sales orders count the ordered quantity, other modes the despatched one.
  const double quantity = std::round(orders ? component->qty_ordered : component->qty_despatched);
  const int entered = line_fa_templates_enter(order, &work, type[0], quantity);
  *extension = work.line_ext;
  // Set after the copy back, which would otherwise overwrite it.
  extension->fa_integration[0] = flag;
  return entered || flag == 'V';
}
