# Writes a manual page of the suite as the reader of one system gets it, from its one source:
#
#   awk -v target=linux|windows|dos -f cmake/render_page.awk programs PAGE > OUT
#
# The source as it stands is the Linux page. What differs on another system is in blocks between
# the comment lines `.\" {SYSTEM...` and `.\" }`: a block that names linux holds plain lines, any
# other holds lines commented out by a leading `.\" ` (a line `.\"` alone is an empty line), so
# that the source reads as the Linux page wherever it is read. A block is kept for the systems it
# names and dropped for the others; the marker lines are always dropped.
#
# On DOS the page also names what DOS names: each program by its 8.3 name from the file
# `programs` (its title, `.Nm`, `.Xr`), the suite's page dosbatch(7) as DOSBATCH(7), and a plain
# file name after `Pa` or `-width` in upper case (ARRAYMAP.IN), as DOS shows it.
FNR == NR {
  dos_name[$1] = $2
  dos_title[toupper($1)] = $2
  next
}
FNR == 1 {
  dos_name["dosbatch"] = "DOSBATCH"
  dos_title["DOSBATCH"] = "DOSBATCH"
}
/^\.\\" \{/ {
  if (in_block) fail("a block inside another")
  in_block = 1
  systems = substr($0, 6)
  raw = (" " systems " ") ~ / linux /
  kept = (" " systems " ") ~ (" " target " ")
  next
}
/^\.\\" \}$/ {
  if (!in_block) fail("an end without a block")
  in_block = 0
  next
}
in_block && !kept { next }
in_block && !raw {
  if ($0 == ".\\\"") $0 = ""
  else if (substr($0, 1, 4) == ".\\\" ") $0 = substr($0, 5)
  else fail("a line not commented out in a block for " systems)
}
target == "dos" && /^\./ { $0 = dos_line($0) }
{ print }
END { if (in_block) fail("a block without its end") }

function fail(what) {
  printf "%s:%d: %s\n", FILENAME, FNR, what > "/dev/stderr"
  exit 1
}

# The macro line $1 with DOS's names.
function dos_line(line,    words, count, i, out) {
  count = split(line, words, / /)
  for (i = 2; i <= count; i++) {
    if (words[1] == ".Dt" && i == 2 && words[i] in dos_title) {
      words[i] = dos_title[words[i]]
    } else if ((words[i - 1] ~ /^\.?(Nm|Xr)$/) && words[i] in dos_name) {
      words[i] = dos_name[words[i]]
    } else if (words[i - 1] ~ /^(\.?Pa|-width)$/ &&
               words[i] ~ /^[A-Za-z0-9_]+(\.[A-Za-z0-9_]+)?$/) {
      words[i] = toupper(words[i])
    }
  }
  out = words[1]
  for (i = 2; i <= count; i++) out = out " " words[i]
  return out
}
