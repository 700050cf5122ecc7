// The access families of the project tables and the two ledger link tables.
#include "src/tables/projects/project_tables.h"

#include "src/datafile/extensions/extension.h"

// Defines the access families one table a line, from a name, its file number and a word for the
// extension tables that its reads, rewrites and writes select first: every active one for all, no
// such selection for none. prsx has a macro of its own because its read, rewrite and write are
// written out in prsx_layout.cpp. The functions at the end serve prbh together with one chosen
// extension table: each selects it, makes a single file call and returns that call's result.
DEFINE_TABLE_FAMILY(prad, 329, none)
DEFINE_TABLE_FAMILY(prav, 331, none)
DEFINE_TABLE_FAMILY(prda, 330, none)
DEFINE_TABLE_FAMILY(prdv, 332, none)
DEFINE_TABLE_FAMILY(prco, 385, all)
DEFINE_TABLE_FAMILY(prbt, 334, none)
DEFINE_TABLE_FAMILY(prbd, 346, none)
DEFINE_TABLE_FAMILY(prbl, 411, none)
DEFINE_TABLE_FAMILY(prbc, 345, none)
DEFINE_TABLE_FAMILY(prbx, 392, none)
DEFINE_TABLE_FAMILY(prbh, 333, none)
DEFINE_TABLE_FAMILY(prer, 335, all)
DEFINE_TABLE_FAMILY(preg, 351, none)
DEFINE_TABLE_FAMILY(prig, 336, none)
DEFINE_TABLE_FAMILY(prid, 337, none)
DEFINE_TABLE_FAMILY(prnp, 338, none)
DEFINE_TABLE_FAMILY(prpj, 339, all)
DEFINE_TABLE_FAMILY(prpj_global, 596, all)
DEFINE_TABLE_FAMILY(prpt, 340, all)
DEFINE_TABLE_FAMILY(prsh, 341, none)
DEFINE_TABLE_FAMILY(prsc, 364, none)
DEFINE_TABLE_FAMILY(prts, 342, none)
DEFINE_TABLE_FAMILY(prtv, 343, none)
DEFINE_TABLE_FAMILY(prvt, 344, none)
DEFINE_TABLE_FAMILY(prjx, 352, none)
DEFINE_TABLE_KEEPING(prsx, 410)
DEFINE_TABLE_FAMILY(prja, 393, none)
DEFINE_TABLE_FAMILY(prpi, 353, none)
DEFINE_TABLE_FAMILY(prih, 386, none)
DEFINE_TABLE_FAMILY(prsi, 367, none)
DEFINE_TABLE_FAMILY(prcb, 382, none)
DEFINE_TABLE_FAMILY(prtr, 354, all)
DEFINE_TABLE_FAMILY(prar, 387, all)
DEFINE_TABLE_FAMILY(prsj, 355, none)
DEFINE_TABLE_FAMILY(prsg, 356, none)
DEFINE_TABLE_FAMILY(prst, 357, none)
DEFINE_TABLE_FAMILY(prse, 358, none)
DEFINE_TABLE_FAMILY(prbj, 359, none)
DEFINE_TABLE_FAMILY(prbg, 360, none)
DEFINE_TABLE_FAMILY(prbs, 361, none)
DEFINE_TABLE_FAMILY(prbe, 362, none)
DEFINE_TABLE_FAMILY(prbo, 363, none)
DEFINE_TABLE_FAMILY(prcog, 982, all)
DEFINE_TABLE_FAMILY(prseg, 1041, none)
DEFINE_TABLE_FAMILY(prsgg, 1040, none)
DEFINE_TABLE_FAMILY(prsjg, 1039, none)
DEFINE_TABLE_FAMILY(prstg, 1042, none)
DEFINE_TABLE_FAMILY(prus, 1113, none)
DEFINE_TABLE_FAMILY(prusg, 1114, none)
DEFINE_TABLE_FAMILY(prusp, 1115, none)
DEFINE_TABLE_FAMILY(pruspa, 1116, none)
DEFINE_TABLE_FAMILY(prgp, 1117, none)
DEFINE_TABLE_FAMILY(prgpa, 1118, none)
DEFINE_TABLE_FAMILY(prpja, 1120, none)
DEFINE_TABLE_FAMILY(prcpj, 1121, none)
DEFINE_TABLE_FAMILY(prspj, 1122, none)
DEFINE_TABLE_FAMILY(plsuppu, 1124, none)
DEFINE_TABLE_FAMILY(slcustz, 1123, none)
DEFINE_TABLE_FAMILY(prpjx2, 1119, none)

namespace {
// Must stay equal to the number given to the prbh family above, as both sets of routines work on
// the same table.
constexpr int prbh_file = 333;
constexpr int prbhx_file = 1138;
}  // namespace

// Takes no extension record; the selection alone ties prbhx to the delete.
int prbh_deletex(int instance, const char* key) {
  FXSelect(prbh_file, prbhx_file);
  return FileDeletex(prbh_file, instance, -1, key, -1);
}

int prbh_readx(void* record, void* xstruct, int lock, int instance, char mode, int key_no, char* key) {
  // The mode comes as one character but FileReadx takes text, so 'N' is passed as the string "N".
  const char letter[2] = {mode, '\0'};
  // The call below names only 333, so the extension table has to be selected before it.
  FXSelect(prbh_file, prbhx_file);
  return FileReadx(prbh_file, instance, -1, letter, key_no, key, lock, record, xstruct, 0, 0, 0);
}

// Both records go down in one call, so the caller must supply the extension record as well as the
// table's own.
int prbh_rewritex(void* record, void* xstruct, int instance) {
  FXSelect(prbh_file, prbhx_file);
  return FileRewritex(prbh_file, instance, -1, record, xstruct, nullptr, 0, 0);
}

// The selection is made again here, as in the other forms, so none depends on which ran before.
int prbh_writex(void* record, void* xstruct, int instance, int write_flag) {
  FXSelect(prbh_file, prbhx_file);
  return FileWritex(prbh_file, instance, -1, record, xstruct, write_flag, 0, 0);
}
