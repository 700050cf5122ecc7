# The invoice print-and-post run ("spool_invoices"): each helper's forms in
# its own section.
# --- run frame: the run totals
form totals
  field progress_message 2 2 40
  field error 2 42 38
  field no_invoices 3 2 30
  field inv_number 3 34 20
  field no_cr_notes 4 2 30
  field cr_number 4 34 20
  field invoice_value 5 2 30
  field inv_value 5 34 20
  field invoice_vat 6 2 30
  field inv_vat 6 34 20
  field invoice_amount 7 2 30
  field inv_amount 7 34 20
  field invoice_tax 8 2 30
  field inv_tax 8 34 20
  field invoice_taxf 9 2 30
  field inv_taxf 9 34 20
  field cr_note_value 10 2 30
  field cr_value 10 34 20
  field cr_note_vat 11 2 30
  field cr_vat 11 34 20
  field cr_note_amount 12 2 30
  field cr_amount 12 34 20
  field compap_amt 13 2 30
  field cop_amount 13 34 20
  field edi_invoice_amt 14 2 30
  field edi_invamt 14 34 20
  field edi_credit_amt 15 2 30
  field edi_crnamt 15 34 20
  field prodinv_invoice_amt 16 2 30
  field prodinv_invamt 16 34 20
  field prodinv_crn_amt 17 2 30
  field prodinv_crnamt 17 34 20
  field dirdeb_invoice_amt 18 2 30
  field dirdeb_invamt 18 34 20
  field dirdeb_crn_amt 19 2 30
  field dirdeb_crnamt 19 34 20
  field credit_note_tax 20 2 30
  field cr_tax 20 34 20
  field cr_note_taxf 21 2 30
  field cr_taxf 21 34 20
  field tot_inv_excise 22 2 20
  field tot_crn_excise 22 34 20
  field tot_surcharge_prompt 23 2 30
  field tot_surcharge 23 34 20
end
# --- consolidation: the header codes that must also agree
form consolidate
  text   3  2 "Consolidate invoices: orders must also agree in"
  text   5  2 "Industrial class (Y/N)"
  field  indclass 5 36 1
  text   6  2 "Territory (Y/N)"
  field  territory 6 36 1
  text   7  2 "Region (Y/N)"
  field  region 7 36 1
  text   8  2 "Price list (Y/N)"
  field  pricelist 8 36 1
  text   9  2 "Transaction code 1 (Y/N)"
  field  tranref1 9 36 1
  text  10  2 "Transaction code 2 (Y/N)"
  field  tranref2 10 36 1
  text  11  2 "Transaction code 3 (Y/N)"
  field  tranref3 11 36 1
  field  run_in_progress 13 2 40
end
