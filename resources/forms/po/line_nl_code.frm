# The windows of a purchase line's nominal coding: the VAT postings of a
# coding row, and the non-recoverable VAT shared over the rows.
form vat_glcodes
  text   4 3 "Goods"
  field  goods_account 4 20 16
  field  goods_acc_value 4 40 20
  text   5 3 "VAT"
  field  vat_account 5 20 16
  field  vat_acc_value 5 40 20
  text   6 3 "Debit"
  field  debit_account 6 20 16
  field  debit_acc_value 6 40 20
  text   7 3 "Credit"
  field  credit_account 7 20 16
  field  credit_acc_value 7 40 20
end
form apport_nonrecvat
  text   4 3 "Non-recoverable VAT"
  array  nonrecvat 5 3 20 10
end
# The coding screen of a purchase line: a page of rows, each an account and
# a value, with job columns or (main_pa) project columns, and VAT columns.
form main
  text   3 2 "Product"
  field  product 3 12 20
  text   3 36 "Category"
  field  nlcat 3 46 3
  text   4 2 "Line value"
  field  line_value 4 14 20
  field  calc_type 4 46 16
  field  icms_amount 5 2 40
  text   7 2 "Account"
  text   7 19 "Value"
  field  job_code_title 7 41 10
  field  exp_code_title 7 52 10
  text   7 63 "VAT"
  text   7 67 "Inc"
  array  accounts 8 2 16 5
  array  values 8 19 20 5
  array  job_code 8 41 10 5
  array  exp_code 8 52 10 5
  array  vat_code 8 63 3 5
  array  vat_inc 8 68 1 5
end
form main_pa
  text   3 2 "Product"
  field  product 3 12 20
  text   3 36 "Category"
  field  nlcat 3 46 3
  text   4 2 "Line value"
  field  line_value 4 14 20
  field  calc_type 4 46 16
  field  icms_amount 5 2 40
  text   7 2 "Account"
  text   7 19 "Value"
  text   7 41 "VAT"
  text   7 45 "Inc"
  array  accounts 8 2 16 5
  array  values 8 19 20 5
  array  vat_code 8 41 3 5
  array  vat_inc 8 46 1 5
  text   14 2 "Project"
  text   14 23 "Expense/revenue"
  array  pa_proj_code 15 2 20 5
  array  pa_exprev_code 15 23 20 5
end
