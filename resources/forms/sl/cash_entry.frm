# Posting a batch of sales-ledger cash receipts: the batch, the nominal
# notes and, once posted, the totals.
form cash_posting
  text    4 10 "Post cash batch"
  field  batch_no 4 40 6
  field  nlfile_msg 6 10 60
  field  slper_nlper_diff 7 10 60
  field  cbfile_msg 8 10 60
  field  slper_cbper_diff 9 10 60
  text   10 10 "Cash items read"
  field  no_of_records 10 40 10
  text   11 10 "Cash"
  field  total_cash 11 40 20
  text   12 10 "Discount"
  field  total_disc 12 40 20
  text   13 10 "Exchange differences"
  field  total_exch_diff 13 40 20
  text   14 10 "Total posted"
  field  total_posted 14 40 20
  text   15 10 "Cash items in error"
  field  no_of_errors 15 40 10
  text   17 10 "Print remittance advices (Y/N)"
  field  printrem 17 42 1
end
# The first cheque or payment-order number of a refund batch.
form main
  text    6 10 "First cheque number"
  field  cheqno 6 40 10
end
