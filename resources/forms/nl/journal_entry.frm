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
