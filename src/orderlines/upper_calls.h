// Routines of higher subsystems that the order lines call: the owner of each
// provides it when the program starts, so this folder names no folder above
// it. A call no owner provided ends the run, naming it
// (platform/core/run/registered_call.h).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/run/registered_call.h"

struct LinkBrowse;
struct LinkedList;
struct bundle_despatch_args;
struct line_ctx;
struct opdet_rec;
struct opdet_xstruct;
struct ophead_rec;
struct ophead_xstruct;
struct optrnsd_rec;
struct order_ctx;
struct row_store_turns;
struct section_browse_row;
struct stock_context;
struct stock_rec;

struct OrderlinesUpperCalls {
  // The stock roll of the stock key (22 characters), the version the system
  // keys choose, run for the application and program. Provided by MRP
  // (mr_stock_roll_choose).
  RegisteredCall<void(const char* application, const char* program, const char* stock_key)> stock_roll{
      "the stock roll of a product"};
  // The trial-kit enquiry of the product for the quantity (a text), run for
  // the application and program. Provided by MRP (trial_kit_enquiry).
  RegisteredCall<int(const char* application, const char* program, const char* product_key,
                     const char* quantity_text)>
      trial_kit_enquiry{"the trial-kit enquiry of a product"};
  // The discounts' routines of line entry: customer product look-ups, unit
  // windows, configurations, section look-ups, discounts, free lines, bundles
  // and last prices (src/discounts/). Provided by discounts.
  RegisteredCall<int(char* buffer)> custinf_browse_by_cu_code{"the look-up of customer product information"};
  RegisteredCall<const char*(const stock_rec* stock, double* selling_qty, const char* selling_unit, double factor,
                             const char* op, int stock_decimals, int selling_decimals, double multiple)>
      op_mult_units{"the multiple-unit window"};
  RegisteredCall<void(const stock_rec* stock, double* stock_qty, int decimals)> op_selling_units{
      "the selling-unit window"};
  RegisteredCall<const char*(const stock_rec* stock, double* selling_qty, const char* selling_unit, double factor,
                             const char* op, int stock_decimals, int selling_decimals, double multiple)>
      stock_qty_entry{"the stock-quantity window"};
  RegisteredCall<int(section_browse_row* row, LinkBrowse* browse, LinkedList* list, int oporigx, int opsect,
                     const char* line_key, opdet_rec* line, int mode)>
      section_browse{"the look-up of an order's sections"};
  RegisteredCall<int(order_ctx* order, line_ctx* line)> is_config_code{"whether a line's product is a configuration"};
  RegisteredCall<int(int action)> disc_recalc_switch{"the switch of discount recalculation"};
  RegisteredCall<void()> line_discounts_entry_begin{"the discounts of a line's entry begun"};
  RegisteredCall<void()> line_discounts_entry_end{"the discounts of a line's entry ended"};
  RegisteredCall<bool()> line_discounts_store{"the discounts of a line stored"};
  RegisteredCall<bool(order_ctx* order, line_ctx* line)> line_discount_calc{"the discounts of a line"};
  RegisteredCall<int(order_ctx* order, const line_ctx* line, int document_flags, int* back_orders)>
      line_discounts_remove{"the discounts of a line removed"};
  RegisteredCall<int(order_ctx* order, line_ctx* line, stock_context* stock, const row_store_turns* turns)>
      credit_line_compare{"the comparison of a credit line"};
  RegisteredCall<opdet_rec*(opdet_rec* line)> line_negate_amounts{"the sign of a line's quantities changed"};
  RegisteredCall<int(order_ctx* order, line_ctx* line, stock_context* work)> free_line_quantity_step{
      "the history-quantity step of a free line"};
  RegisteredCall<int(order_ctx* order, const char* entity_key, const char* default_warehouse, int* created, int batch,
                     int* line_counter, line_ctx* line, int order_level)>
      free_qty_lines_create{"the free lines of a line made"};
  RegisteredCall<int(const char* entity_key, int order_level, int document_flags, int* back_orders, order_ctx* order)>
      free_qty_lines_delete{"the free lines of a line erased"};
  RegisteredCall<int(order_ctx* order, line_ctx* line, stock_context* work)> linestep_config_header{
      "the configuration header step"};
  RegisteredCall<int(order_ctx* order, line_ctx* line, stock_context* work)> linestep_config_quantity{
      "the configuration quantity step"};
  RegisteredCall<int(order_ctx* order, line_ctx* line, stock_context* work)> linestep_config_check{
      "the configuration check step"};
  RegisteredCall<int(order_ctx* order, line_ctx* line, stock_context* work)> linestep_config_display{
      "the configuration display step"};
  RegisteredCall<int(order_ctx* order, line_ctx* line, stock_context* stock)> bundle_explode{
      "the explosion of a bundle"};
  RegisteredCall<int(std::uint32_t mode, int handle, opdet_rec* bundle_line, double previous, double previous_ordered,
                     order_ctx* order, line_ctx* line, stock_context* stock, int show, bundle_despatch_args* despatch)>
      bundle_allocate{"the allocation of a bundle"};
  RegisteredCall<int(order_ctx* order, const opdet_rec& bundle)> bundle_components_copy_dates{
      "the dates of a bundle copied to its components"};
  RegisteredCall<int(order_ctx* order, const opdet_rec& bundle,
                     const std::function<void(opdet_rec&, opdet_xstruct&)>& change)>
      bundle_components_each{"a change of each component of a bundle"};
  RegisteredCall<void(const char* customer, const char* product, int decimals)> last_price_browse{
      "the last prices window"};
  RegisteredCall<bool()> last_price_on{"whether last prices are kept"};
  // The release's routines of line entry: transport plans and replanning, back
  // orders and part sections, despatch groups, back-to-back suppliers, the
  // stock-record lock and the demand-supply rows (src/release/). Provided by
  // release.
  RegisteredCall<int(const char* customer, const char* plan_key)> transport_plan_entry{"the transport plan of a line"};
  RegisteredCall<bool(const char* bundle_line_key, const char* bundle_ref, order_ctx* order, line_ctx* line,
                      ophead_rec* header)>
      bundle_components_backorder{"the back order of a bundle's components"};
  RegisteredCall<bool(order_ctx* order, line_ctx* line, ophead_rec* header, char* bundle_ref)> part_line_backorder{
      "the back order of a part line"};
  RegisteredCall<void(order_ctx* order, line_ctx* line, ophead_rec* header, char* bundle_ref)> part_section_remove{
      "the removal of a part's section"};
  RegisteredCall<bool(const char* line_key, const char* part_text, const char* section, char* despatch_no,
                      char* group_status, char* pick_list)>
      despatch_group_of_line{"the despatch group of a line"};
  RegisteredCall<int(int oporigx, const opdet_rec& line, char* link_text)> line_section_releasable{
      "whether a line's section may be released"};
  RegisteredCall<bool(const stock_rec& stock)> stock_has_valid_supplier{"whether a stock row has a valid supplier"};
  RegisteredCall<const char*(const stock_rec* stock)> stock_default_supplier{"the default supplier of a stock row"};
  RegisteredCall<int(int handle, const char* key, void* row, const char* interact)> lock_stock_record{
      "the stock-record lock of release"};
  RegisteredCall<bool(const ophead_rec& header, const ophead_xstruct* header_ext, const opdet_rec& line,
                      const opdet_xstruct& line_ext, double previous_quantity, int change_code)>
      write_opdmsup_row{"the demand-supply row of a line"};
  RegisteredCall<int(const opdet_rec& line, optrnsd_rec* row, int rounded, int allocated)> line_transport_quantities{
      "the transport quantities of a line"};
  RegisteredCall<const char*(const ophead_rec& header, const char* line_number)> transport_detail_key{
      "the key of a line's transport demand"};
  RegisteredCall<bool(const char* key)> mark_transport_replan{"the replanning mark of a transport plan"};
  RegisteredCall<bool(char* status)> send_back_for_replanning{"a transport plan sent back for replanning"};
  RegisteredCall<bool(const char* key, char* status)> withdraw_transport_plan{"the withdrawal of a transport plan"};
  // Whether the document code "ds" names a despatch document rather than a
  // warehouse (src/orderentry/shipping/no_ds_warehouse.h). Provided by order
  // entry.
  RegisteredCall<int(const char* code)> no_ds_warehouse{"the despatch-document warehouse check"};
};

// The calls; owners provide their own entry.
OrderlinesUpperCalls& orderlines_upper_calls();
