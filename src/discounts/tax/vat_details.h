// The VAT details window of an order line.
#pragma once

// Shows the texts on form "svat_details" (supplementary VAT, core value or
// tax surcharge layouts) or "vat_details"; without Indian legal paper the
// excise fields are empty.
void show_svat_details(const char* vat_ind, const char* vat, const char* gross, const char* vat_pc,
                       const char* svat, const char* svat_pc, const char* icms_tax_rate,
                       const char* icms_disc_rate, const char* icms_tax_amt,
                       const char* icms_disc_amt, const char* excise_rate,
                       const char* excise_amount, const char* excise_included,
                       const char* assess_value, const char* sec_goods_value);
