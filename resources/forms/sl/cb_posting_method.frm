# The posting method of a cash-book batch.
form post_method_cb
  text   8 10 "Year"
  field  year 8 30 2
  text   9 10 "Period"
  field  period 9 30 2
  text  10 10 "Transaction date"
  field  tran_date 10 30 8
  text  12 10 "Post by batch or item (B/I)"
  field  batch_or_item 12 40 1 init "B"
end
