# Invoice entry: the invoice an automatic credit note credits.
form acn_from_invoice
  text   10 10 "Credit the invoice"
  field  invoice_number 10 40 10
end
