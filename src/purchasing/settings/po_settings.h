// The purchasing settings of the run: directories, decimals, cost types,
// numbering and pricing options, loaded from system keys once; and whether
// requisitions are in use.
#pragma once

#include <cstdint>

// Flags hold "Y" or "N" unless stated otherwise.
struct po_settings {
  char po_data_dir[31];      // "POFILESDD"
  char pl_data_dir[31];      // "PLFILESDD"
  char st_data_dir[31];      // "STFILESDD"
  char work_dir[31];         // "WORKDD"
  char nl_data_dir[31];      // "NLFILESDD"
  char calc_free_qty[31];    // "STCALCFQTY"
  char default_service[21];  // "PODEFSERV", exactly 20 characters
  std::int32_t qty_decimals;     // "STQTYDEC"
  std::int32_t weight_decimals;  // "STWEIGHTDP"
  std::int32_t value_decimals;   // "STVALDEC"
  std::int32_t local_decimals;   // "LOCALDEC"
  std::int32_t copy_si;          // 1 when "POCOPYSI" is "YES"
  char po_cost_type;             // "POCOSTTYPE"
  char st_cost_type;             // "STCOSTTYPE"
  char pricing;                  // "P" or "S"
  char req_numbering;            // "N" asked, "Y" the "POLASTREQ" series, "C" with "POREQSEQ"
  char show_desc;                // "POSHOWDESC"
  char nl_category;              // "PONLCAT"
  char multi_unit;               // "POMULTUNIT" "MULTIPLE" or "YES" with stock installed
  char nl_installed;             // "NL_INSTAL"
  char st_installed;             // "ST_INSTAL"
  std::uint8_t negative_reqs;    // 1 when "PONEGREQ" is "YES"
  char period_code;              // "POPERCODE"
  char delete_completed;         // "PODELCOMP"
  char st_ledger[9];             // "POSTLEDGER"
  char urgent_code[11];          // "POURGENT"
  char format_chars[3];          // "POFMTCHAR", "@#" when missing
  char print_po;                 // "POPRINTPO"
  char ce_data_dir[31];          // "CEFILESDD", with DA0269 only
  char base_currency[31];        // "NLBASECURR", with DA0269 only
  std::int32_t po_period;        // "POPERIOD", with DA0269 only
  std::int32_t po_year;          // "POYEAR", with DA0269 only
};

// The settings, loaded at the first call and kept for the run; the caller
// must not change them. "STPRODCONV" "YES" without multiple units of
// purchase is refused ("STPRODCONV_incomp") and ends the command.
const po_settings* load_po_settings();

// 1 when "POREQS" is "YES" (read once a run), else 0.
int po_reqs_in_use();
