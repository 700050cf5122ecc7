// The layout of the instalment pages.
#include "src/cheques/terms/terms_page_layout.h"

#include "src/datafile/settings/using_da.h"

terms_layout terms_page_layout() { return UsingDA0417() ? cash_terms_layout : plain_terms_layout; }
