// The state of one invoice print-and-post run: its mode and arguments, the
// settings read at its start, its open tables, the current order, line and
// customer rows, the document counters with their spools, the run totals and
// the other run-wide fields. Every routine of the run takes the record as
// its first argument and reads and writes its fields directly. The fields
// that only one helper's routines use are kept in that helper's section at
// the end.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/output/spool.h"
#include "src/common/units/alt_units.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/pricing/nominal/nominal_coding.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slinv_table.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "src/invoicing/print/print_state.h"
#include "src/invoicing/loop/document_rows.h"
#include "src/orderentry/invoice/print_fields/doc_print_fields.h"
#include "src/tax/registers/tax_register_rows.h"
#include "src/datafile/list/linked_list.h"
#include "src/discounts/tax/vat_analysis.h"
#include "src/invoicing/driver/line_texts.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/excise/excise.h"
#include "src/pricing/currency/currency_conversion.h"

// The 176-byte parameter record of a batch run, read whole from the file the
// caller names. Texts are NUL-padded; ranges are inclusive and compared as
// text.
struct invoice_run_params {
  char customer_from[10];
  char customer_to[10];
  char order_from[12];
  char order_to[12];
  char territory_from[8];  // order header byte 304
  char territory_to[8];
  char class_from[8];      // order header byte 312
  char class_to[8];
  char region_from[8];     // order header byte 320
  char region_to[8];
  char anal_from[3][11];   // analysis codes 1 to 3 (header bytes 478, 489, 500)
  char anal_to[3][11];
  char consolidate[2];     // "Y": consolidate first
  char sort_letter[2];     // sort of the print-order list
  unsigned char anal_index[3][4];  // 32-bit indexes 0 to 2 of the sort columns
  char back_to_back[2];    // "B" all, "N" or "Y" by header byte 511
};
static_assert(sizeof(invoice_run_params) == 176);

// A spool file of the run: its stream and number, open once a document of
// its kind went to it.
struct invoice_spool {
  FILE* stream = nullptr;
  int number = 0;
  bool opened = false;
};

// A document kind's count beside its spools.
struct invoice_kind_spools {
  invoice_spool invoices;
  invoice_spool credit_notes;
};

struct invoice_run {
  // --- Mode and arguments.
  bool instant = false;            // "INSTANT": one order named by the caller
  char batch_name[11] = "";
  char despatch_date[13] = "";
  char invoice_date[13] = "";
  char order_no[11] = "";          // the current order number
  std::string param_file;          // the parameter file of a batch run (kept whole: a path)
  invoice_run_params run_params{};
  char doc_mode[11] = "";          // the seventh argument when it begins with "R"
  int vpn_on = -1;                 // VAT-protocol numbering; "NO_VPN" turns it off
  double credit_rate = 0;          // handed to the numbering of every document
  bool da0611_on = false;          // automatic credit-note journal
  bool consolidating = false;      // batch run with "OPCONINV" and parameter byte 158 "Y"
  char page_def[32] = "";          // the page definition the operator chose

  // --- Current rows.
  ophead_rec head{};
  ophead_xstruct head_x{};
  opheadl_rec lp_head{};
  opdet_rec line{};
  opdet_xstruct line_x{};
  opdetl_rec lp_line{};
  slcust_rec cust{};
  slcust_xstruct cust_x{};
  char inv_no[11] = "";            // the number of the current document
  int is_credit = 0;               // -1 while the document is a credit note

  // --- Open tables (-1 when closed).
  int h_sysdir = -1;
  int h_ophead = -1;
  bool own_ophead = false;         // the run opened h_ophead (batch mode) and closes it
  int h_opdet = -1;
  int h_slcust = -1;
  int h_work = -1;                 // the invoice work table
  int h_batch = -1;                // the batch table held for the run
  int h_project = -1;              // project work table
  int h_fixed_asset = -1;          // fixed-asset work table
  int h_nl_anal = -1;              // nominal-analysis work table
  int h_slanal = -1;               // slanal.m beside it
  int h_opcos = -1;
  int h_stock = -1;
  int h_opserv = -1;
  int h_vat_register = -1;
  int h_isstat = -1;
  int h_sohead = -1;
  int h_sodet = -1;
  int h_sosdet = -1;
  int h_lp_head = -1;              // legal-paper header extension table
  int h_lp_line = -1;              // legal-paper line extension table
  int h_tax_exempt = -1;
  int h_cerephl = -1;
  int h_cerepdl = -1;
  int h_currency = -1;             // Indian legal paper
  int h_oporigx = -1;
  int h_opsect = -1;
  // Under DA0515 the line memos and the queue rows of the MMI cost, opened
  // by file number on the first line of the run that needs them (-1 when
  // the company has none).
  bool mmi_tables_open = false;
  int h_mmi_memos = -1, h_mmi_queues = -1, h_mmi_customs = -1;
  std::string work_path;           // paths of the work tables, deleted at the end
  std::string batch_path;
  std::string batch_lock;  // the run lock that holds the batch for the run
  std::string project_path;
  std::string fixed_asset_path;
  std::string nl_anal_path;
  std::string journal_path;        // automatic credit-note journal work file

  // --- Document counters and their spools.
  int inv_count = 0, crn_count = 0;
  int edi_inv_count = 0, edi_crn_count = 0;
  int dd_inv_count = 0, dd_crn_count = 0;
  int np_inv_count = 0, np_crn_count = 0;
  int error_count = 0;
  int fa_report_count = 0;         // lines integrated with the fixed assets
  int fa_report_headings = 0;      // the integration report's heading still to print
  invoice_kind_spools ordinary;    // invoices and credit notes printed
  invoice_kind_spools edi;
  invoice_kind_spools direct_debit;
  invoice_kind_spools not_printed;
  invoice_spool fa_report;

  // --- Run totals.
  double tot_inv_value = 0, tot_inv_vat = 0, tot_inv_amount = 0;
  double tot_crn_value = 0, tot_crn_vat = 0, tot_crn_amount = 0;
  double tot_cost = 0;
  double tot_edi_inv = 0, tot_edi_crn = 0;
  double tot_np_inv = 0, tot_np_crn = 0;
  double tot_dd_inv = 0, tot_dd_crn = 0;
  double tot_cop = 0;
  double tot_inv_excise = 0, tot_crn_excise = 0;   // Indian legal paper
  double tot_inv_tax = 0, tot_crn_tax = 0;         // sales tax in local currency (DA0460)
  double tot_inv_taxf = 0, tot_crn_taxf = 0;       // and in the document currency (DA0525)
  double tot_surcharge = 0;                        // DA0690

  // --- Other run fields.
  int sl_item_written = 0;         // 1 once a sales-ledger row was written
  int doc_rows_written = 0;        // the current document's sales-ledger rows written
  int refused_count = 0;           // documents refused and rolled back
  bool rerun_required = false;
  bool letters_due = false;
  char eff_date[13] = "";           // period-end date; the document date of a batch run
  int lp_rep_flag = -1;
  char ec_code_pairs[11][4] = {};  // EC code pairs of the document (reset at its start)
  char special_1[31] = "", special_2[31] = "", end_1[31] = "", end_2[31] = "";
  char tax_text[4][66] = {};       // sales-tax descriptions (DA0263)
  int country_ind = 0;             // last sales-tax country indicator
  bool account_code_errors = false;
  int schedule_error = 0;          // delivery-schedule error indication of the run
  bool had_lines = false;          // the instant order had lines to print
  std::string tail_message;        // print message of the instant run's log tail
  bool reprint = false;            // the document was a reprint

  // --- Settings.
  bool da0370_on = false, da0467_on = false;
  int cur_rec_dec = 0;
  int cust_lang = 0;
  char comp_lang[6] = "";
  std::string op_dir, sl_dir;
  int is_on = 0;
  std::string is_dir;
  char sl_period2[3] = "", sl_year2[3] = "";
  std::string st_dir, spool_dir, work_dir;
  char def_vat_code[4] = "";
  double def_vat_rate = 0;
  char vat_nl_code[32] = "";
  std::string cheq_lang;
  std::string sl_curr_type;
  int exch_no_round = 0;
  int zero_vat = 0;
  char cos_mode[4] = "NO";
  int stat_ord = 0;
  char serv_cos[4] = "YES";
  int jc_vat = -1;
  int so_inv_by_order = 0;
  std::string nl_on, nl_dir;
  nl_coding nl_codes{};            // the nominal coding context while the run validates codes
  bool nl_codes_open = false;
  char company = ' ';              // company letter of a multi-company run
  int consolidate = 0;
  std::string pend_vat_nl, cont_vat_nl;            // DA0370: pending and contra VAT accounts
  std::string pend_vat_default, cont_vat_default;  // those of the default VAT code's ledger row
  std::string lp_ipi_contra, lp_icms_contra, lp_disc_contra;
  bool projects_on = false;
  std::string cred_cat;
  int sl_post = 0;                 // the run posts its sales-ledger invoices
  int smt_disc = 0;
  std::string nl_goods, nl_sales, nl_disc, nl_stock, nl_cost;
  char vat_round[12] = "NONE";     // "BASE", "TRANSACTION" or "NONE" (DA0370)
  int nl_anal = 0;
  char disc_vat_type[11] = "";
  char disc_excise_code[11] = "";
  int split_vat = 0;
  int split_disc = 0;
  int stock_on = -1;
  int multi_unit = 0;
  int pl_price = 0;
  int so_on = 0;
  std::string so_dir;
  int eo_on = 0;
  char eo_dir[32] = "";
  char eo_inv_ref[10] = "STATEMENT";
  char comp_addr[6][33] = {};
  char tax_addr[6][81] = {};
  int qty_dec = 0, val_dec = 0, local_dec = 0;
  char qty_fmt[16] = "%20.0f";
  char val_fmt[16] = "%20.0f", val_fmt_left[16] = "%-20.0f";
  char loc_fmt[16] = "%20.0f", loc_fmt_left[16] = "%-20.0f";
  char page_def_default[32] = "";  // "OPTECHPAGE"
  int sett_disc = -1;
  int sett_gross = 0;
  int crn_own_series = 0;
  std::string sl_period;
  int no_unit_conv = 0;
  distribution_units dist_units{}; // DA0743: the units with their decimals; quantities: the line's
  char cn_batch_info = 'N', in_batch_info = 'N';
  std::string base_curr, sl_year, sl_rate_type;
  bool legal_paper = false;        // legal-paper mode
  bool indian_legal_paper = false;
  bool letters_on = false;         // payment-letters module installed

  // --- fields of B (order loop, numbering, document start, kinds)
  // Numbering of the document.
  int invoice_count = 0, credit_count = 0;  // documents that will need each kind of number
  char last_no[12] = "";           // value of the series record being advanced
  char inv_range_type[12] = "", crn_range_type[12] = "";
  char inv_range_code[12] = "", crn_range_code[12] = "";
  char range_date[12] = "";        // document date handed to the number ranges
  char range_customer[10] = "";
  char range_batch[12] = "";
  char range_row[24] = "";         // range detail the range service returned
  int series_numbering = 0;        // -1: the number came from the series records
  // Start of the document: dates, register, customer, addresses, currency.
  char doc_inv_date[12] = "";
  char due_date[12] = "";
  char doc_credit_ref[31] = "";
  char sett_date[12] = "";
  char tier_dates[3][11] = {};
  char tier_date_texts[3][11] = {};
  char vat_reg_kind = 'N';         // "N" normal, "P" or "C" (DA0370)
  char doc_vat_reg[4] = "", doc_normal_reg[4] = "";
  ceregs_rec vat_reg_row{};
  char vat_nl_default[32] = "";    // vat_nl_code as the run set it up
  char cust_vat_reg[17] = "", cust_vat_exempt[17] = "";
  char doc_registrations[12][32] = {};  // DA0689: invoice account's six, then the customer's six
  doc_print_rec doc_addresses{};
  char inv_address[5][34] = {};
  char inv_postcode[34] = "";
  statement_block stmt_block{};
  char tax_addresses[3][98] = {};  // DA0263: statement, delivery, invoice
  char doc_curr[4] = "   ";        // blank: the home currency
  char conv_date[12] = "", doc_rate_date[12] = "";
  char rate_period[3] = "", rate_year[3] = "";
  int doc_dec = 0;
  char doc_fmt[16] = "%20.0f", doc_fmt_left[16] = "%-20.0f";
  double doc_rate = 0;
  currency_conversion doc_conversion{};  // DA0659: the document currency into the home currency
  double inv_excise_base = 0;      // Indian legal paper
  tail_value_set tail_texts{};
  // Kind and output of the document, pages.
  int edi_doc = 0, edi_reprint = 0;
  int edi_inv_spool = 0, edi_crn_spool = 0;
  int dd_doc = 0, not_printed_doc = 0;
  int spool_count = 0;
  FILE* doc_spool = nullptr;
  FILE* instant_spool = nullptr;
  int instant_spool_no = 0;
  int page_count_inv = 0, page_count_crn = 0;
  int doc_page = 0;
  // Where the document in hand began on its spool and on the fixed-asset
  // report (with that report's heading state): a document refused is taken
  // off both again.
  SpoolMark doc_mark;
  SpoolMark fa_report_mark;
  int fa_report_headings_at_mark = 0;
  int continued = 0;
  char edi_credit_ref[11] = "", edi_credit_date[7] = "";
  // Payment letters of the document.
  double letter_vat_total = 0;
  double letter_charges = 0;
  slcust_rec letter_cust{};        // the statement account that decides on letters
  int bank_fields = 0;             // a page-header form has a bank field

  // --- fields of C (document driver, valuation, totals, VAT)
  // Document set-up, terms and line loop (document driver).
  int serial_ranges = 0;           // -1: serial-number ranges print on the document
  char terms_text[23] = "";        // description of the document's payment terms
  char terms1[41] = "", terms2[41] = "";  // payment-terms texts of the header (letters module)
  char pay_cat_row[40] = {};       // payment category row kept for the header sections
  char pay_type_row[63] = {};      // payment type row (DA0417)
  int comment_only = 0;            // -1: the header is comment-only ("Y" at byte 541)
  int di_comment = 0;              // -1 while the line is a comment of warehouse "di"
  int overflow_pending = 0;        // last technical-text print reached the page end
  char batch_info = 'N';           // cn_batch_info or in_batch_info by document kind
  double doc_lines_total = 0;      // despatched value of the order's lines
  double doc_order_lines_total = 0;    // value of all the order's lines, for the EC
  bool doc_order_lines_read = false;   // statistics' discount share: read once a document
  double tax_form_amount = 0;      // tax-register total of the document (Indian legal paper)
  double dist_amounts[5] = {};     // distribution-unit totals (DA0743)
  char charge_field_list[97] = {};
  LinkedList credit_serial_list{}; // last cost-queue position per product (credit notes)
  // Current line valuation.
  stock_rec stock{};
  stock_xstruct stock_x{};
  char stock_unit[11] = "";
  double ln_value = 0, ln_goods = 0, ln_gross = 0, ln_cost = 0;
  double ln_vat = 0, ln_vat_rate = 0, ln_vat2 = 0, ln_vat2_rate = 0;
  char ln_vat_code[5] = "", ln_vat2_code[5] = "";
  double ln_disc_amt = 0, ln_disc_amt_tr = 0, ln_disc_amt_pr = 0;
  double ln_excise = 0, ln_excise_base = 0;  // excise of the line and its base (Indian legal paper)
  double ln_core_value = 0;        // value that carries the second VAT (DA0483)
  // The surcharge row of the line's excise code (DA0690), read once a line
  // for its posting and its print: whether it was read, for which code, the
  // read's status and the row.
  bool ln_surcharge_read = false;
  char ln_surcharge_code[4] = "";
  int ln_surcharge_status = 0;
  ceexcod_xstruct ln_surcharge{};
  invoice_line_texts ln_text{};
  // Document totals, order discount and VAT.
  double inv_goods = 0, inv_vat = 0, inv_gross = 0, inv_cost = 0, inv_excise = 0;
  double total_weight = 0;
  double disc_goods = 0, disc_vat = 0, disc_gross = 0, disc_settled = 0;
  char disc_vat_code[5] = "";
  double disc_vat_rate = 0, supp_vat_rate = 0;
  char disc_vat_nl[32] = "";       // VAT account of the discount's code
  char disc_supp_code[5] = "";     // supplementary VAT code of the discount's code
  double disc_supp_vat = 0;
  double disc_excise = 0, disc_excise_rate = 0;
  bool disc_excise_exempt = false;
  vat_analysis_entry vat_analysis[vat_analysis_entries] = {};
  double contra_total = 0;
  LinkedList letter_vat_list{};    // VAT code, goods, goods, VAT, VAT for the letters
  double extra_tax = 0, extra_tax_fc = 0;  // additional tax of the document (DA0460, DA0525)
  char stax_desc[3][31] = {};            // descriptions of the document's three sales-tax codes (DA0460)
  double loc_goods = 0, loc_vat = 0, loc_cost = 0, loc_excise = 0;
  char advance_text[21] = "", balance_text[21] = "";  // advance payment and balance (DA0688)


  // --- fields of D (postings, sales-ledger rows, balances, analysis)
  // The current posting, filled before each post_add.
  char post_nl[32] = "";
  char post_type[2] = "G";
  char post_vat[4] = "";
  double post_amount = 0;
  char post_ec_nature[2] = " ";
  char post_ec_flag[2] = "N";
  // The EC nature and flag of the document: those of its first posted line
  // (EC trade), which the order discount's goods posting carries too.
  char doc_ec_nature[2] = " ";
  char doc_ec_flag[2] = "N";
  bool doc_ec_taken = false;
  char post_anal[3][12] = {};      // analysis codes of the posting (with nl_anal)
  char post_job[11] = "", post_job2[11] = "";
  char post_project[21] = "", post_cost_code[21] = "", post_project_ref[31] = "";
  int project_pending = 0;         // -1: the next entry takes the project codes
  char post_template[11] = "";     // fixed-asset template of the posting (DA0476)
  double post_declared = 0;        // declared value waiting for its goods entry (DA0483)
  double fa_amount = 0;            // amount spread over the line's asset templates
  // The current sales-ledger row of the document and its companion rows.
  slinv_rec sl_inv_row{};
  slinv_xstruct sl_inv_x{};
  std::vector<slinv_xstruct> sl_rows_x;  // the extension columns of the document's rows, by sequence
  sl_proj_row_rec sl_proj_row{};   // project and cost codes of the row's entries
  sl_proj_row_rec sl_proj_work{};  // the project work row read back while posting
  char nl_anal_row[360] = {};      // three analysis codes of 11 a posting line, at 30 + 33 i
  char tfa_row[150] = {};          // fixed-asset marker row (DA0476)
  char entry_ec_flag[10][2] = {}, entry_ec_nature[10][2] = {};
  int sl_inv_seq = 0;              // rows written for the current document
  char last_ec_head[25] = "";      // key of the last EC head written
  int ec_state_error = 0;          // -1 once a document's EC state codes failed their check
  double doc_home_gross = 0;       // home-currency gross of the last posted document
  slinv_rec sl_last_row{};         // the document's last row as written to slinv.m
  char doc_icms_contra[17] = "", doc_disc_contra[17] = "", doc_ipi_contra[17] = "";
  // Customer updates and sales history.
  int main_account = 0;            // -1 while the statement account is updated
  char cust_account[11] = "";
  double disc_pct = 0;             // order discount spread over the lines, in percent

  // --- fields of E (print field sets and sections)
  invoice_print_state print;

  // --- fields of F (sales-ledger posting files and posting run)

  // --- fields of G (payment letters, charges, remittances)
  char remit_name[16] = "";        // remittance file of the run's letters ("pap<process>.t"), printed at the end

  // --- fields of H (selection, consolidation, schedules, EDI)
  bool ship_invoice_check = false; // "OPSHIPINV" "YES": only shipped orders are invoiced
  int h_consol_work = -1;          // batch-information work table of the consolidation
  std::string consol_work_path;
  int h_eo_head = -1;              // the day's EDI head table "eoH" + ddmmyy
  int h_eo_det = -1;               // the day's EDI detail table "eoD" + ddmmyy
  int h_eostatic = -1;             // EDI partner table eostatic.m
  int eo_static_ok = 0;            // -1 when eostatic.m opened
  int eo_head_exists = 0;          // -1 once the document's head row was already in the file
  char eo_vat_codes[10][4] = {};   // the document's EDI VAT codes (blank slot: free)
  int eo_vat_counts[10] = {};      // detail rows per code

  // --- fields of A (run frame, totals, print services)
  bool tax_connected = false;      // the run connected the sales-tax library
  LinkedList* charge_classes = nullptr;  // the charge classes the charge engine may write (DA0514, DA0263)
  int saved_sysdir = -1;           // the caller's held sysdir.m, adopted again at the end
};
