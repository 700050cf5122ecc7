# Posting a batch of sales-ledger invoices: the batch and, once posted,
# the totals.
form post_batch
  text    4 10 "Post invoice batch"
  field  batch_no 4 40 6
  field  nlfile_msg 5 10 60
  field  slper_nlper_diff 6 10 60
  field  jcfile_msg 7 10 60
  field  slper_jcper_diff 8 10 60
  text   10 10 "Invoices read"
  field  no_of_records 10 40 10
  text   11 10 "Invoice amount (net)"
  field  total_inv_amount 11 40 20
  text   12 10 "VAT"
  field  total_vat 12 40 20
  text   13 10 "Total amount"
  field  total_amount 13 40 20
  text   14 10 "Invoices in error"
  field  no_of_errors 14 40 10
  text   15 10 "Accounts missing"
  field  accounts_missing 15 40 10
  text   16 10 "Sales tax"
  field  total_tax 16 40 20
  text   17 10 "Nominal distribution lines"
  field  nl_dist_lines 17 40 10
end
