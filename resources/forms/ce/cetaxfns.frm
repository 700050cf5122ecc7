# The sales tax of an order: by code in the local currency, or in two currencies.
form tax_detail_display
  text    5 3 "Sales tax"
  array   taxcodemsg 7 3 51 4
end

form tax_details
  text    5 3 "Sales tax"
  field   tax_code_p 7 2 4
  field   tax_desc_p 7 7 20
  field   inv_amount_p 6 28 25
  field   inv_local_p 7 28 12
  field   inv_foreign_p 7 41 12
  field   tax_amount_p 6 54 25
  field   tax_local_p 7 54 12
  field   tax_foreign_p 7 67 12
  array   tax_code 8 2 4 3
  array   tax_desc 8 7 20 3
  array   inv_amount 8 28 12 3
  array   inv_amountf 8 41 12 3
  array   tax_amount 8 54 12 3
  array   tax_amountf 8 67 12 3
end
