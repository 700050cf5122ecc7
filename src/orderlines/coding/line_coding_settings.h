// The coding settings of order lines: which nominal accounts and job codes a
// line carries and their defaults, loaded once at the start of an order
// program into the currency context, with the coding tables opened.
#pragma once

#include "src/cyclor/oi/order_context.h"

// Reads "NL_INSTAL", "SLJCPOST", "JC_INSTAL", "OPCOS" (then "OPNLSALES",
// "OPNLSTOCK", "OPNLCOST", "OPSERVCOS"), "OPNLGDS", "OPNLDISC" and
// "OPNLACCESS" through the sysdir.m handle; opens "jcmast.m" and "jcexps.m"
// (directory "JCFILESDD") when job costing is on and "opcos.m" of the order
// directory when cost-of-sales coding is on. Handles not opened are -1.
void nljc_settings_load(currency_ctx* currency, int sysdir_handle, order_files* files, const char* op_directory);
