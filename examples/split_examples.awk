# Splits the EXAMPLES section of a manual page read as plain text (mandoc -Tascii without its
# overstrikes) into its display blocks, written without the block's indentation (that of its first
# line) to the files DIR/1, DIR/2, ..., each with a first line that tells what the block is:
# "output" when the text before it ends in "which prints" (the output of the session before),
# "file PATH" when that text ends in a DOS path and a colon (C:\FOLDER\NAME.BAT:, the file's
# lines), else "session".
#
#   awk -v dir=DIR -f examples/split_examples.awk PAGE.TXT
/^EXAMPLES/ { on = 1; next }
/^[A-Z]/ { on = 0 }
!on { next }
/^       / {
  if (!inside) {
    inside = 1
    file = dir "/" ++block
    match($0, /^ */)
    indent = RLENGTH
    if (text ~ /which prints$/) kind = "output"
    else if (match(text, /C:\\[A-Z0-9_\\]+\.[A-Z]+:$/))
      kind = "file " substr(text, RSTART, RLENGTH - 1)
    else kind = "session"
    print kind > file
  }
  print substr($0, indent + 1) >> file
  next
}
/^$/ { if (inside) print >> file; next }
{ inside = 0; text = $0 }
