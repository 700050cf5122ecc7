# The login of a journal authoriser: the user who logs in.
form login
  text    8 20 "Authoriser login"
  text   10 20 "User"
  field  user_id 10 34 8
end
# The authoriser proposed for a journal.
form pr_defaults
  field  authoriser_txt 10 20 12
  field  authoriser 10 34 8
end
