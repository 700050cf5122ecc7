# The note of a journal or of one of its lines: five lines of text.
form text_entry
  text    6 10 "Journal note"
  field  text1  8 10 60
  field  text2  9 10 60
  field  text3 10 10 60
  field  text4 11 10 60
  field  text5 12 10 60
end
