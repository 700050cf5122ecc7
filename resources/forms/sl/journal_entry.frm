# Posting a batch of sales-ledger journals: the batch, the nominal-ledger
# notes and, once posted, the counts.
form post_batch
  text    4 10 "Post journal batch"
  field  batch_no 4 40 6
  field  nlfile_msg 6 10 60
  field  slper_nlper_diff 7 10 60
  text   10 10 "Journals read"
  field  no_of_items 10 40 10
  text   11 10 "Total amount"
  field  total_amount 11 40 20
  text   12 10 "Journals in error"
  field  no_of_errors 12 40 10
end
