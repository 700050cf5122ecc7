# The transfer files of a company.
form ascii_file_br_form
  text    2  2 "Transfer files"
  array  name 4 2 17 15
end
