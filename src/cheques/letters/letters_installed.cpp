// Whether the payment-letters module is installed.
#include "src/cheques/letters/letters_installed.h"

#include "src/datafile/settings/syskeys.h"

int cm_installed() { return SysKeyYes("CM_INSTAL", "10") ? -1 : 0; }
