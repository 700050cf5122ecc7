# The cash-book payment and receipt entry: the batch, its bank account and
# the documents; the distribution lines of a document; the starting cheque.
form main
  text  3  2 "Batch"
  field batch 3 20 8
  text  4  2 "Payment type"
  field get_type 4 20 1
  text  4 30 "Date"
  field get_date 4 40 8
  text  4 52 "Period"
  field period 4 60 2
  text  5  2 "Bank account"
  field account_no 5 20 16
  field account_name 5 40 31
  text  6  2 "Currency"
  field currency 6 20 10
  text  7  2 "Batch total"
  field batch_total 7 20 20
  text  7 44 "Documents"
  field batch_tally 7 54 13
  text  9  2 "Reference"
  field reference 9 20 10
  text 10  2 "Payee / payer"
  field pay_number 10 20 8
  field pay_name 10 30 31
  text 12  2 "Amount"
  field tot_amount 12 20 20
  text 13  2 "Cheque date"
  field cred_date 13 20 8
  field receipt_type_msg 13 32 12
  field receipt_type 13 46 10
  text 14  2 "Effective date"
  field effective_date 14 20 8
  text 14 32 "VAT register"
  field vat_register 14 46 3
  text 15  2 "Analysis"
  field analysis1 15 20 10
  field analysis2 15 32 10
  field analysis3 15 44 10
end
form pay_form
  field page_head 2 2 30
  array select 4 1 1 10
  text  3  2 "Nominal code"
  text  3 20 "Narrative"
  text  3 42 "Amount"
  text  3 59 "G/V"
  text  3 64 "VAT"
  array nlcode 4 2 16 10
  array narrative 4 20 20 10
  array nl_amount 4 42 15 10
  array gorv 4 60 1 10
  array vat_code 4 64 3 10
end
form project_detail
  field line_head 14 2 20
  text 15  2 "Project"
  field proj_code 15 20 20
  field proj_desc 15 42 36
  text 16  2 "Expense code"
  field exp_code 16 20 20
  field exp_desc 16 42 36
  text 17  2 "Nominal code"
  field glcode 17 20 16
  text 18  2 "Amount"
  field amount 18 20 15
  text 19  2 "VAT code"
  field vat_code 19 20 3
  text 19 30 "G/V"
  field gorv 19 36 1
  text 20  2 "Narrative"
  field narrative 20 20 20
end
form proj_desc
  field page_head 2 2 30
  text  3  2 "Project"
  text  3 24 "Description"
  text  3 62 "Amount"
  array select 4 1 1 10
  array proj_code 4 2 20 10
  array proj_desc 4 24 36 10
  array nl_amount 4 62 15 10
end
form exp_desc
  field page_head 2 2 30
  text  3  2 "Expense code"
  text  3 24 "Description"
  text  3 62 "Amount"
  array select 4 1 1 10
  array exp_code 4 2 20 10
  array exp_desc 4 24 36 10
  array nl_amount 4 62 15 10
end
form print_start
  text  2  2 "Print remittances (Y/N)"
  field rem_print 2 30 1
  text  3  2 "Starting cheque number"
  field start_cheque 3 30 10
end
form address
  field address_head 15 2 30
  text 15 2 "Address"
  array line 16 20 30 4
end
form default_eff_date
  text 16  2 "Default effective date"
  field def_eff_date 16 26 8
  text 16 36 "Year"
  field eff_year 16 41 4
  text 16 47 "Period"
  field eff_period 16 54 2
end
