// Dictionary definitions of the extension tables of the order header, order
// line, customer, stock item, VAT code, warehouse, works-order header and
// fixed-asset template
// rows: the base row's key, then the columns.
#include "src/datafile/extension_tables.h"

#include "platform/core/dictionary.h"
#include "src/datafile/table_directory.h"

#include <iterator>
#include <string>
#include <vector>

namespace {

using dictionary::ColumnDef;

// Describes a text column by its name, byte offset and byte length. The three helpers differ in
// the second value they give ColumnDef, 1 here against 5 in amount and 3 in number, so the helper
// picked in a table entry decides how the column is declared. Offsets count from the start of the
// extension row with the base key included: in table 179 the key fills bytes 0 to 11, so
// partial_release starts at 12.
ColumnDef text(const char* name, int offset, int length) { return {name, 1, offset, length}; }
// The length is a parameter because the entries use two widths: 24 for stax_amount, stax_amountf
// and chq_value, and 8 for the other amounts. The width moves whatever follows, so it has to agree
// with the next offset or the record length: in table 533 stax_amount starts at 24 and runs for 24
// bytes, which gives the record length of 48. The fifth value, 2, is passed by this helper alone;
// text and number leave it out.
ColumnDef amount(const char* name, int offset, int length) { return {name, 5, offset, length, 2}; }
// The length is fixed at 4, so the column after it starts four bytes on: no_templates at 22 is
// followed by cn_contract_number at 26. The offset need not be a multiple of four, as
// number_in_pack at 35 and value_dp at 19 show. Rows are packed without padding, so a plain struct
// with aligned integers would not match these layouts.
ColumnDef number(const char* name, int offset) { return {name, 3, offset, 4}; }

// An extension table keyed by the text of its base row's key in its first bytes.
dictionary::TableDefinition extension_table(int file, const char* base, int record_length, int key_width,
                                            std::vector<ColumnDef> columns) {
  // FileName ends the run for a number outside the directory, so a mistyped file number in an
  // entry below stops the program while the registrations are being built. It reads the filedef
  // array directly and not the name index, so FileInit need not have been called before. The name
  // is held as a string because it is used twice below, once whole and once without its ending.
  const std::string file_name = FileName(file);
  // FileKeyDir gives null for a table that has no directory key. The pointer is kept so that it
  // can be tested below, where null turns into an empty text; handing the null straight on to a
  // string would be undefined behaviour.
  const char* directory_key = FileKeyDir(file);
  // The key column is added here, so the entries below list only their own columns and start them
  // at key_width. It goes to the front to keep the columns in offset order, and its name must stay
  // the same as the part name in the key definition below. For an order header extension it covers
  // bytes 0 to 11, and for a stock item extension bytes 0 to 23.
  columns.insert(columns.begin(), text("base_key", 0, key_width));
  // The dictionary name is the file name less its last two characters, so "ophead.m" would give
  // "ophead"; this relies on names that end in a dot and one letter. The base name goes into the
  // description text and nowhere else, so it neither selects the file nor sets the key width. The
  // one key, i_base_key, consists of the base_key column alone, which makes its width the
  // key_width of the entry. The columns are moved out here and must not be used afterwards.
  return {file, file_name.substr(0, file_name.size() - 2), file_name, directory_key ? directory_key : "",
          std::string("Extension columns of ") + base, 'S', record_length, std::move(columns),
          {{"i_base_key", {"base_key"}, true}}, {}};
}

// These objects are built during static initialisation, in the order listed. Each entry gives the
// file number, the base table, the record length, the key width and the columns. The columns
// follow each other without gaps, the first starting at the key width and the last ending at the
// record length. In table 895 that runs 12 + 4 = 16, + 8 = 24, + 8 = 32, + 2 = 34, + 2 = 36. The
// numbers are passed on as written, so widening a column means moving every later offset and the
// record length as well. Entries with the same base table share one key width, such as 16 for
// "opdet.m".
const dictionary::Registration registrations[] = {
    dictionary::Registration(extension_table(179, "ophead.m", 14, 12, {
        text("partial_release", 12, 2),
    })),
    dictionary::Registration(extension_table(207, "ophead.m", 16, 12, {
        text("vat_register", 12, 4),
    })),
    dictionary::Registration(extension_table(252, "ophead.m", 34, 12, {
        text("excise_type", 12, 11),
        text("use_type", 23, 11),
    })),
    dictionary::Registration(extension_table(262, "ophead.m", 17, 12, {
        text("payment_category", 12, 5),
    })),
    dictionary::Registration(extension_table(533, "ophead.m", 48, 12, {
        text("stax_code", 12, 12),
        amount("stax_amount", 24, 24),
    })),
    dictionary::Registration(extension_table(634, "ophead.m", 36, 12, {
        text("order_type", 12, 12),
        text("channel_number", 24, 12),
    })),
    dictionary::Registration(extension_table(663, "ophead.m", 73, 12, {
        text("acn_from_order", 12, 12),
        text("acn_created", 24, 12),
        text("from_acn", 36, 12),
        text("auto_inv_created", 48, 12),
        text("return_reason", 60, 11),
        text("match_items", 71, 2),
    })),
    dictionary::Registration(extension_table(869, "ophead.m", 28, 12, {
        amount("tot_surcharge", 12, 8),
        amount("tot_assess_value", 20, 8),
    })),
    dictionary::Registration(extension_table(872, "ophead.m", 20, 12, {
        amount("advance_amnt", 12, 8),
    })),
    dictionary::Registration(extension_table(947, "ophead.m", 34, 12, {
        text("check_no", 12, 22),
    })),
    dictionary::Registration(extension_table(895, "ophead.m", 36, 12, {
        text("alt_currcode", 12, 4),
        amount("alt_rate1", 16, 8),
        amount("alt_rate2", 24, 8),
        text("alt_op1", 32, 2),
        text("alt_op2", 34, 2),
    })),
    dictionary::Registration(extension_table(939, "ophead.m", 36, 12, {
        amount("stax_amountf", 12, 24),
    })),
    dictionary::Registration(extension_table(1015, "ophead.m", 228, 12, {
        text("ship_to", 12, 12),
        text("order_acceptance", 24, 12),
        text("store_code", 36, 11),
        text("division_code", 47, 11),
        text("customer_tax_ind", 58, 11),
        text("ord_acc_in_city", 69, 2),
        text("ship_to_in_city", 71, 2),
        text("oa_address", 73, 155),
    })),
    dictionary::Registration(extension_table(1001, "ophead.m", 22, 12, {
        text("calc_date", 12, 10),
    })),
    dictionary::Registration(extension_table(1026, "ophead.m", 46, 12, {
        text("postcode", 12, 34),
    })),
    dictionary::Registration(extension_table(1034, "ophead.m", 16, 12, {
        text("planning_level", 12, 2),
        text("planning_status", 14, 2),
    })),
    dictionary::Registration(extension_table(155, "opdet.m", 123, 16, {
        text("contracted", 16, 2),
        text("contract_number", 18, 16),
        text("coverage_group", 34, 11),
        text("model_number", 45, 11),
        text("serial_number", 56, 21),
        text("usage_type", 77, 11),
        text("temp_system_number", 88, 11),
        text("main_component", 99, 2),
        text("system_number", 101, 11),
        text("to_system_number", 112, 11),
    })),
    dictionary::Registration(extension_table(180, "opdet.m", 18, 16, {
        text("partial_release", 16, 2),
    })),
    dictionary::Registration(extension_table(196, "opdet.m", 38, 16, {
        text("customer_order_no", 16, 22),
    })),
    dictionary::Registration(extension_table(253, "opdet.m", 63, 16, {
        text("use_code", 16, 11),
        text("excise_code", 27, 4),
        text("excise_included", 31, 2),
        text("excise_exempt", 33, 2),
        number("number_in_pack", 35),
        amount("excise_amount", 39, 8),
        amount("excise_rate", 47, 8),
        amount("assessed_value", 55, 8),
    })),
    dictionary::Registration(extension_table(307, "opdet.m", 18, 16, {
        text("attach_comment_to", 16, 2),
    })),
    dictionary::Registration(extension_table(503, "opdet.m", 68, 16, {
        text("dtanald", 16, 12),
        text("dtanale", 28, 12),
        text("dtanalf", 40, 12),
        amount("dtpick", 52, 8),
        amount("dttrpick", 60, 8),
    })),
    dictionary::Registration(extension_table(506, "opdet.m", 24, 16, {
        amount("assess_value", 16, 8),
    })),
    dictionary::Registration(extension_table(548, "opdet.m", 49, 16, {
        amount("customs_rate", 16, 8),
        text("gl_customs_acc", 24, 17),
        amount("cost_for_customs", 41, 8),
    })),
    dictionary::Registration(extension_table(633, "opdet.m", 90, 16, {
        text("fa_integration", 16, 2),
        text("templates_attached", 18, 2),
        text("template_type", 20, 2),
        number("no_templates", 22),
        text("cn_contract_number", 26, 16),
        text("cn_system_number", 42, 12),
        text("cn_component_number", 54, 12),
        text("cn_new_main_comp", 66, 12),
        text("order_type", 78, 12),
    })),
    dictionary::Registration(extension_table(664, "opdet.m", 29, 16, {
        text("update_stk", 16, 2),
        text("return_reason", 18, 11),
    })),
    dictionary::Registration(extension_table(875, "opdet.m", 40, 16, {
        amount("surcharge_perc", 16, 8),
        amount("surcharge", 24, 8),
        amount("assessable_value", 32, 8),
    })),
    dictionary::Registration(extension_table(1038, "bmwoh.m", 28, 12, {
        text("sales_order_line", 12, 16),
    })),
    dictionary::Registration(extension_table(1033, "opdet.m", 20, 16, {
        text("planning_required", 16, 2),
        text("planning_status", 18, 2),
    })),
    dictionary::Registration(extension_table(1016, "opdet.m", 41, 16, {
        text("ship_from", 16, 12),
        text("product_tax_ind", 28, 11),
        text("ship_from_ici", 39, 2),
    })),
    dictionary::Registration(extension_table(181, "slcust.m", 12, 10, {
        text("partial_release", 10, 2),
    })),
    dictionary::Registration(extension_table(199, "slcust.m", 53, 10, {
        text("excise_type", 10, 11),
        text("use_type", 21, 11),
        text("tax_reg_no", 32, 21),
    })),
    dictionary::Registration(extension_table(218, "slcust.m", 14, 10, {
        text("vat_register", 10, 4),
    })),
    dictionary::Registration(extension_table(265, "slcust.m", 45, 10, {
        text("forbid_dates", 10, 3),
        text("charge_exempt", 13, 2),
        amount("maximum_value", 15, 8),
        text("payment_category", 23, 5),
        text("bank_country", 28, 4),
        text("bank_sorting_code", 32, 11),
        text("cop_credit_check", 43, 2),
    })),
    dictionary::Registration(extension_table(1029, "slcust.m", 165, 10, {
        text("working_days", 10, 8),
        text("start_time_window", 18, 12),
        text("end_time_window", 30, 12),
        text("def_transport_priori", 42, 4),
        text("def_vehicle_type", 46, 6),
        text("ban_vehicle_type", 52, 90),
        text("def_plan_level", 142, 2),
        text("def_bookin_time", 144, 6),
        text("calendar", 150, 4),
        text("plan_zone", 154, 11),
    })),
    dictionary::Registration(extension_table(304, "slcust.m", 14, 10, {
        text("intcat", 10, 4),
    })),
    dictionary::Registration(extension_table(526, "slcust.m", 34, 10, {
        text("stax_code", 10, 12),
        text("wtax_code", 22, 12),
    })),
    dictionary::Registration(extension_table(529, "slcust.m", 21, 10, {
        text("hierarchy_code", 10, 11),
    })),
    dictionary::Registration(extension_table(576, "slcust.m", 21, 10, {
        text("output_format", 10, 11),
    })),
    dictionary::Registration(extension_table(594, "slcust.m", 22, 10, {
        text("channel_number", 10, 12),
    })),
    dictionary::Registration(extension_table(643, "slcust.m", 23, 10, {
        text("internal", 10, 2),
        text("location", 12, 11),
    })),
    dictionary::Registration(extension_table(873, "slcust.m", 136, 10, {
        text("cst_reg_no", 10, 31),
        text("cst_reg_date", 41, 11),
        text("sst_reg_no", 52, 31),
        text("sst_reg_date", 83, 11),
        text("et_reg_no", 94, 31),
        text("et_reg_date", 125, 11),
    })),
    dictionary::Registration(extension_table(874, "slcust.m", 18, 10, {
        amount("min_adv_req", 10, 8),
    })),
    dictionary::Registration(extension_table(891, "slcust.m", 16, 10, {
        text("alt_currcode", 10, 4),
        text("print_base_curr", 14, 2),
    })),
    dictionary::Registration(extension_table(1192, "slcust.m", 16, 10, {
        text("bacs_prev", 10, 3),
        text("bacs_next", 13, 3),
    })),
    dictionary::Registration(extension_table(1013, "slcust.m", 28, 10, {
        text("geo_code", 10, 12),
        text("country_ind", 22, 4),
        text("in_city_ind", 26, 2),
    })),
    dictionary::Registration(extension_table(1093, "slcust.m", 23, 10, {
        text("show", 10, 2),
        text("country", 12, 11),
    })),
    dictionary::Registration(extension_table(1181, "slcust.m", 268, 10, {
        text("ck_status", 10, 12),
        text("next_call", 22, 10),
        text("ck_memo", 32, 104),
        text("ck_contact", 136, 22),
        text("ck_tel", 158, 22),
        text("ck_fax", 180, 22),
        text("chq_promised", 202, 30),
        amount("chq_value", 232, 24),
        text("chq_currency", 256, 12),
    })),
    dictionary::Registration(extension_table(153, "stock.m", 35, 24, {
        text("model_number", 24, 11),
    })),
    dictionary::Registration(extension_table(194, "stock.m", 48, 24, {
        text("excise_included", 24, 2),
        text("excise_type", 26, 11),
        text("use_type", 37, 11),
    })),
    dictionary::Registration(extension_table(480, "stock.m", 130, 24, {
        text("stanald", 24, 11),
        text("stanale", 35, 11),
        text("stanalf", 46, 11),
        text("delivery_qty_tol", 57, 31),
        text("call_off_qty_tol", 88, 31),
        text("consumer_unit", 119, 11),
    })),
    dictionary::Registration(extension_table(507, "stock.m", 32, 24, {
        amount("assess_value", 24, 8),
    })),
    dictionary::Registration(extension_table(551, "stock.m", 32, 24, {
        amount("reserved_qty", 24, 8),
    })),
    dictionary::Registration(extension_table(601, "stock.m", 26, 24, {
        text("fa_integration", 24, 2),
    })),
    dictionary::Registration(extension_table(629, "stock.m", 84, 24, {
        text("plan", 24, 22),
        text("approved", 46, 2),
        text("revision", 48, 12),
        amount("percent", 60, 8),
        amount("batpass", 68, 8),
        amount("qtypass", 76, 8),
    })),
    dictionary::Registration(extension_table(829, "stock.m", 78, 24, {
        text("stesupdt", 24, 10),
        text("stsup2", 34, 24),
        text("stsup2dt", 58, 10),
        text("stesup2dt", 68, 10),
    })),
    dictionary::Registration(extension_table(832, "stock.m", 36, 24, {
        text("material_category", 24, 12),
    })),
    dictionary::Registration(extension_table(1000, "stock.m", 32, 24, {
        amount("exp_days", 24, 8),
    })),
    dictionary::Registration(extension_table(889, "stock.m", 47, 24, {
        text("orig_stkey", 24, 23),
    })),
    dictionary::Registration(extension_table(1090, "stock.m", 37, 24, {
        text("recover", 24, 2),
        text("structure", 26, 11),
    })),
    dictionary::Registration(extension_table(1153, "stock.m", 38, 24, {
        amount("proj_res_qty", 24, 8),
        text("po_review", 32, 2),
        text("so_review", 34, 2),
        text("wo_review", 36, 2),
    })),
    dictionary::Registration(extension_table(202, "cevat.m", 55, 4, {
        text("round_rule", 4, 4),
        text("line_code", 8, 4),
        text("ledger", 12, 1),
        text("pending_account", 13, 17),
        text("contra_account", 30, 17),
        amount("non_recov_rate", 47, 8),
    })),
    dictionary::Registration(extension_table(310, "stkwh.m", 23, 4, {
        text("currency", 4, 4),
        text("company", 8, 9),
        text("central_local", 17, 2),
        number("value_dp", 19),
    })),
    dictionary::Registration(extension_table(645, "pouser.m", 13, 9, {
        text("location_check", 9, 2),
        text("prod_grp_check", 11, 2),
    })),
    dictionary::Registration(extension_table(624, "fatemp.m", 126, 10, {
        text("fat_module", 10, 4),
        text("fat_orderkey", 14, 16),
        text("fat_approved", 30, 2),
        text("fat_disp_date", 32, 10),
        amount("fat_proceeds", 42, 8),
        text("fat_contract", 50, 16),
        text("fat_system", 66, 12),
        text("fat_component", 78, 12),
        text("fat_model_no", 90, 12),
        text("fat_serial_no", 102, 22),
        text("fat_template_type", 124, 2),
    })),
};

}  // namespace

// The count comes from the size of the array, so it follows by itself when an entry is added or
// removed, and it says nothing about what each registration did. The array has internal linkage
// and cannot be named from other source files, which leaves this function as the way to refer to
// this one. Such a reference matters when the code is linked from a static library: a linker
// normally takes an object file from it only to resolve a symbol, and without that the
// registrations above would not be built.
int ExtensionTablesRegistered() { return static_cast<int>(std::size(registrations)); }
