// Legal-paper settings of the system key "LEGALPAPER": the legal-paper mode
// (1 "INVOICE", 2 "COMMERCIAL", else 0) and the Indian legal paper ("INDIA").
#pragma once

int LegalPaperMode();
int LegalPaperIndia();
