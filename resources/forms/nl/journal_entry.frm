# The note of a journal or of one of its lines: five lines of text.
form text_entry
  text    6 10 "Journal note"
  field  text1  8 10 60
  field  text2  9 10 60
  field  text3 10 10 60
  field  text4 11 10 60
  field  text5 12 10 60
end
# The dispute of a journal line: its reason, when it was raised, comments.
form dispute_entry
  text    6 10 "Dispute"
  text    8 10 "Reason"
  field  reason_code 8 30 2
  field  reason_desc 8 34 40
  text    9 10 "Raised on"
  field  date 9 30 8
  text   10 10 "At"
  field  time 10 30 8
  field  comment1 12 10 30
  field  comment2 13 10 30
  field  comment3 14 10 30
  field  comment4 15 10 30
  field  comment5 16 10 30
end
# The inter-company details of a journal: its route, short names, mappings
# and the transactions it belongs to.
form ie_details
  text    3  2 "Inter-company details"
  field  status_text 3 30 30
  text    5  2 "Target company"
  field  orig_target_co 5 24 3
  text    6  2 "Source company"
  field  orig_source_co 6 24 3
  text    7  2 "Clearing company"
  field  iec_co 7 24 3
  text    8  2 "Short name"
  field  short_name 8 24 3
  field  target_tsn_txt 9 2 20
  field  target_tsn 9 24 3
  field  phantom_ind_txt 10 2 20
  field  phantom_ind 10 24 1
  field  phantom_co_txt 11 2 20
  field  phantom_co 11 24 3
  text    5 40 "Mapping company"
  field  mapping_co 5 64 3
  text    6 40 "Account type"
  field  account_type 6 64 3
  text    7 40 "Clearing short name"
  field  iec_short_name 7 64 3
  text    8 40 "Period, account map"
  field  period_map 8 64 2
  field  colon_txt 8 67 1
  field  account_map 8 69 4
  field  expense_map_txt 9 40 20
  field  expense_map 9 64 4
  text   13  2 "Source journal"
  field  source_journal 13 24 10
  text   14  2 "Original journal"
  field  original_journal 14 24 10
  text   15  2 "First transaction"
  field  orig_trans_seqno 15 24 10
  text   16  2 "This transaction"
  field  to_trans_seqno 16 24 10
  text   17  2 "From transaction"
  field  from_trans_seqno 17 24 10
  text   13 40 "Created, posted in"
  field  src_create_per 13 64 2
  field  src_post_per 13 68 2
end
# The authoriser of a journal and the defaults of its lines.
form pr_defaults
  field  authoriser_txt 6 2 20
  field  authoriser 6 24 8
  field  project_txt 8 2 20
  field  def_project 8 24 20
  field  proj_desc 8 46 30
  field  expense_txt 9 2 20
  field  def_expense 9 24 20
  field  exp_desc 9 46 30
  field  post_code_txt 10 2 20
  field  def_post_code 10 24 16
  field  post_code_desc 10 46 30
  field  target_proj_txt 11 2 20
  field  def_target_project 11 24 20
  field  target_proj_desc 11 46 30
end
