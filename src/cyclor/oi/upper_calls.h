// Routines of higher subsystems that the order-input library calls: the owner
// of each provides it when the program starts, so this folder names no folder
// above it. A call no owner provided ends the run, naming it
// (platform/core/run/registered_call.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/run/registered_call.h"

// Declares a table of calls through which the order-input library reaches routines that belong to
// higher subsystems, without including their headers. Each entry fixes a signature and carries a
// phrase naming the routine. Owners fill the entries and callers use them through the one instance
// that oi_upper_calls returns, so an entry has to be provided before its first use. The record
// types are only declared here because the signatures use them by pointer or reference; code that
// looks inside a record must include its definition.
struct bundle_despatch_args;
struct currency_ctx;
struct line_ctx;
struct opdet_rec;
struct opdet_xstruct;
struct opdetl_rec;
struct ophead_rec;
struct ophead_xstruct;
struct opheadl_rec;
struct oporigx_rec;
struct order_ctx;
struct orig_part_row_rec;
struct stock_context;
struct stock_rec;
struct stock_settings_rec;

// The phrases are default member initialisers, so an entry can be named even before its owner has
// provided it. Work on the reference from oi_upper_calls and not on a copy, since entries provided
// to a copy would not reach other callers.
struct OiUpperCalls {
  // The order lines' routines of original orders, line storage and keys, line
  // pages, sections, transaction codes and stock of lines
  // (src/orderlines/original_orders/, line_store/, line_keys.h, line_pages.h,
  // order_line_pages.h, sections/, coding/transaction_codes.h, stock/,
  // confirm_f9.h, fa_templates/fa_templates.h). Provided by the order lines.
  RegisteredCall<int(orig_part_row_rec* part, int opdet_handle, int oporigx_handle, int opsect_handle, char* line_key, opdet_rec* line, opdet_xstruct* line_ext, int amend_check)>
      orig_line_pick{"the choice of an original line's part"};
  RegisteredCall<int(int ophead_handle, const char* number, ophead_rec* header, int lock)> orig_order_header_read{
      "the read of an original order's header"};
  // The order of the file handles differs between entries: here it is ophead, oporigx, opdet,
  // opsect, while orig_line_pick takes opdet before oporigx. All are plain ints, so the compiler
  // does not notice a swap.
  RegisteredCall<bool(int ophead_handle, int oporigx_handle, int opdet_handle, int opsect_handle, const char* part_line_key, const char* original_line_key, opdet_rec* line, char* line_key, char* next_key, char* marker, opdet_xstruct* line_ext)>
      orig_line_after_part_gone{"the original line after one of its parts went"};
  // The key is a writable char pointer, so pass an array and not a string literal or the c_str of
  // a string.
  RegisteredCall<int(int read_type, int key_no, int handle, char* key, oporigx_rec* row)> origx_read{
      "the read of an original-order link"};
  RegisteredCall<int(int oporigx_handle, char* number, int quiet)> orig_order_resolve{
      "the original order of an order number"};
  // Nothing tells the routine how large out is; the caller must supply a buffer big enough for
  // what the owner writes.
  RegisteredCall<int(int handle, const char* line_key, char* out)> orig_link_of_line{
      "the original order and section of a line"};
  // The original line's key comes in as const, while line_key, next_key and marker are writable
  // buffers passed without their sizes.
  RegisteredCall<int(const char* original_line_key, int oporigx_handle, int opdet_handle, opdet_rec* line, char* line_key, char* next_key, char* marker, opdet_xstruct* line_ext)>
      orig_line_sum{"the sum of an original line's parts"};
  RegisteredCall<void(int first, int last, int show_margin, int line_handle, char header_status, const ophead_rec* header, currency_ctx* currency, char* cursor, int after_line, int unit_mode, int toggle, int oporigx_handle, int current_cost)>
      orig_lines_page{"a page of original lines"};
  RegisteredCall<int(const order_ctx* order, const opdet_rec& line, const char* section, int kind)> orig_link_store{
      "the original-order link of a stored line"};
  // oi_erase_line compares the result of a function with this name and argument list to
  // line_step::stored, so the int is a step code and should not be tested as a plain yes or no.
  RegisteredCall<int(order_ctx* order, line_ctx* line, stock_context* stock)> linestep_store_last{
      "the last line-entry step"};
  // Returns the key as a std::string, so unlike the entries that write into a char pointer it
  // needs no buffer from the caller.
  RegisteredCall<std::string(const order_ctx& order, const line_ctx& line)> line_store_key_of{
      "the key of a line's store"};
  RegisteredCall<int(const char* order_no)> last_line_number{"the number of an order's last line"};
  RegisteredCall<int(order_ctx* order, line_ctx* line)> line_insert_write{"the write of a new line under its key"};
  RegisteredCall<int(const char* form, int line_handle, const ophead_rec* header)> order_line_pages{
      "the page count of an order's lines"};
  RegisteredCall<void(const char* form, int page, int pages)> show_page_count{"the page count of the line array"};
  // Writes its answer through pages and starts from a given number of lines; order_line_pages
  // instead returns its count and takes the line file's handle and the header.
  RegisteredCall<void(const char* form, int lines, int page, int* pages)> line_page_count{
      "the pages of a count of lines"};
  RegisteredCall<int(const char* line_key)> line_fa_templates_drop{"the fixed-asset templates of a line dropped"};
  RegisteredCall<void(int status)> stock_error_exit{"the end of a run on a failed stock read"};
  RegisteredCall<int(const char* message_key)> confirm_f9{"a confirmation with F9"};
  RegisteredCall<void(int handle, const char* order_no, char* code)> last_section_code{
      "the last section code of an order"};
  RegisteredCall<void(const char* mask, const char* markers, char* code)> next_section_code{"the next section code"};
  // Here opsect comes before oporigx, the reverse of orig_line_pick.
  RegisteredCall<void(int opsect, int oporigx, const char* code, const char* line_key, opdet_rec* line)> section_entry{
      "the section window of a line"};
  RegisteredCall<int(const char* directory, const char* code)> tranco_valid{"the check of a transaction code"};
  RegisteredCall<int(const char* directory, char* code, const char* title)> tranco_browse{
      "the look-up of transaction codes"};
  // Several flags and the decimals are neighbouring ints, and ask and no_ask are separate
  // arguments, so check each position against this signature when changing a call.
  RegisteredCall<int(const char* line_key, int stock_handle, stock_rec* stock, int period, int ask, int update, double quantity, int decimals, const char* demand_mode, const char* due_date, int no_ask, const std::int32_t* period_dates, int preset, bool asked)>
      update_period_demand{"the period demand of a stock row"};
  RegisteredCall<void(const stock_rec* stock, double quantity, stock_settings_rec* entry)> apply_stock_costs{
      "the cost of a stock movement"};
  // The discounts' routines of bundles, configurations, line discounts, free
  // lines, section charges, cost elements, customer product codes and line tax
  // (src/discounts/). Provided by discounts.
  RegisteredCall<int(order_ctx* order, line_ctx* line, stock_context* stock)> bundle_lines_delete{
      "the deletion of a bundle's lines"};
  RegisteredCall<int(std::uint32_t mode, int handle, opdet_rec* bundle_line, double previous, double previous_ordered, order_ctx* order, line_ctx* line, stock_context* stock, int show, bundle_despatch_args* despatch)>
      bundle_allocate{"the allocation of a bundle"};
  RegisteredCall<double(const char* elements)> cost_by_elements{"the cost by cost elements"};
  RegisteredCall<bool(const char* key, int flag)> opheadsc_delete{"the order-scheme rows of a line erased"};
  RegisteredCall<int(const char* entity_key, int order_level, int document_flags, int* back_orders, order_ctx* order)>
      free_qty_lines_delete{"the free lines of a line erased"};
  RegisteredCall<void(const char* line_key)> line_discount_charges_delete{"the discount charges of a line erased"};
  RegisteredCall<int(char* product)> config_browse_pick{"the configuration look-up"};
  RegisteredCall<int(const char* customer, char* product)> customer_product_browse{
      "the look-up by the customer's product code"};
  // Codes, rates and amounts travel through non-const pointers, as do the header, the line and its
  // extension, so a caller must expect them to be changed. Pass copies where the originals have to
  // survive.
  RegisteredCall<void(char* vat_code, double* vat_rate, char* svat_code, double* svat_rate, double* svat_amount, ophead_rec* header, opdet_rec* line, double order_goods, double* goods, double* vat_amount, double* net_value, int decimals, int settlement_vat, int settlement_excluded, int split_order_discount, double* line_total, opheadl_rec* lp_header, opdetl_rec* lp_line, int keep_unrounded, opdet_xstruct* line_ext, double* excise_amount, double* excise_rate_out, double* assessable_value, double* core_value, int document_kind)>
      line_tax_amounts{"the tax amounts of a line"};
  // Fifteen texts told apart only by position. oi_line_value_texts passes them in exactly this
  // order, so a change here must be made there and in the owner's routine together; a swap would
  // compile and show figures under the wrong label.
  RegisteredCall<void(const char* vat_ind, const char* vat, const char* gross, const char* vat_pc, const char* svat, const char* svat_pc, const char* icms_tax_rate, const char* icms_disc_rate, const char* icms_tax_amt, const char* icms_disc_amt, const char* excise_rate, const char* excise_amount, const char* excise_included, const char* assess_value, const char* sec_goods_value)>
      show_svat_details{"the VAT details window"};
  // The release's order links and demand-supply rows
  // (src/release/order_links.h, demand_supply.h). Provided by release.
  RegisteredCall<int(const char* directory, int key_number, const char* prefix)> has_order_xref{
      "the cross-references of an order"};
  RegisteredCall<int(const char* key, int side)> has_b2b_link{"the back-to-back link of a line"};
  RegisteredCall<int(const ophead_rec& header, const opdet_rec& line)> line_back_to_back{
      "whether a line is supplied back-to-back"};
  // The line extension is a reference and must exist, whereas the header extension is a pointer.
  RegisteredCall<bool(const ophead_rec& header, const ophead_xstruct* header_ext, const opdet_rec& line, const opdet_xstruct& line_ext, double previous_quantity, int change_code)>
      write_opdmsup_row{"the demand-supply row of a line"};
};

// The calls; owners provide their own entry.
OiUpperCalls& oi_upper_calls();
