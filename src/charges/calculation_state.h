// The state of the charge calculation in progress: its parameters, the
// scheme being processed and the work lists it was given. One calculation at
// a time; rule texts read the text fields as internal variables.
#pragma once

struct LinkedList;

struct CGGlobal {
  char OptionName[21];
  char CalculationEntity[21];    // dictionary table name, "sop_order_detail"
  char EntityQualifier[6];       // "OPORD"
  char EntityKey[41];
  LinkedList* EntityList;
  LinkedList* ClassList;
  LinkedList* SchemeList;
  LinkedList* RepositoryList;
  LinkedList* OwnSchemeList;     // built by the calculation when none was given
  char EffectiveDate[9];         // dd/mm/yy
  char Year[5];
  char Period[3];
  char CurrencyType[3];
  int CalculationMode;
  char Account[9];               // customer or supplier
  char Item[21];                 // order or invoice number
  char LineOrOrder[2];           // "L" or "O"
  char BaseCurrency[4];
  char TransactionCurrency[4];
  char SystemDate[11];
  char ChargeClass[5];           // of the scheme being processed
  char ChargeScheme[5];
  char PrintingGroup[5];
};

extern CGGlobal cgglob;

// Puts back the option name, calculation entity, entity qualifier and entity
// key of a copy taken before they were replaced for another table's row.
void cg_restore_entity(const CGGlobal& saved);

// Non-zero while a calculation may still show its first "missing_unit_conv"
// pop-up; the calculation sets it at its start, the first pop-up clears it.
extern int cg_unit_warning;
