// The settings of back-to-back purchase ordering, read from the system keys
// once per run.
#pragma once

#include <string>

struct topo_settings {
  std::string stock_directory;        // "STFILESDD"
  std::string po_directory;           // "POFILESDD"
  std::string pl_directory;           // "PLFILESDD"
  std::string order_directory;        // "OPFILESDD"
  std::string supplier_selection;     // "STSUPPSEL"
  std::string qty_decimals;           // "STQTYDEC"
  std::string copied_comment_codes;   // "OPPODCOPY": codes of sales comments copied onto the orders
  char po_cost_type = ' ';            // "POCOSTTYPE"
  char stock_cost_type = ' ';         // "STCOSTTYPE"
  char buyer_authorisation = ' ';     // "POBUYAUTH": "A" takes the authoriser from the stock items
  int purchase_unit_mode = 0;         // "POMULTUNIT": -1 BUY, 1 MULTIPLE or YES, else 0
  int sales_unit_mode = 0;            // "OPMULTUNIT": -1 SELL, 1 MULTIPLE or YES, else 0
  int purchase_pricing = 0;           // 1 when "POPRICING" starts with "P"
  int nominal_category = 0;           // 1 when "PONLCAT" is "YES"
  int value_decimals = 0;             // "STVALDEC"
  int order_address = 0;              // 1 when "OPPOADDR" is "YES": the sales order's address delivers
};

// The settings of the run, read at the first call.
const topo_settings& newtopo_settings();

// The same settings for the per-line ordering, which copies no comments.
const topo_settings& optopo_settings();
