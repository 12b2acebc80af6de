#!/usr/bin/env bash
# Sourced by the scripts that compare the files a run left with what a case expects of them.
# Needs $examples_dir, the examples folder.
: "${examples_dir:?the sourcing script sets examples_dir}"

# expect_content FILE PATH CONTENT: adds to $bad when the file PATH (FILE in messages) does not
# hold what CONTENT names: "empty" (no bytes); @/FILE (the bytes of the file /FILE);
# EXAMPLE:N (the first N bytes of the example file EXAMPLE); otherwise the example file CONTENT.
# EXAMPLE and CONTENT are paths below $examples_dir and may begin with @.
expect_content() {
  local file=$1 path=$2 content=$3 example
  if [ "$content" = empty ]; then
    [ ! -s "$path" ] || bad="$bad $file is not empty;"
  elif [ "${content#@/}" != "$content" ]; then
    cmp -s "${content#@}" "$path" || bad="$bad $file differs;"
  elif [ "${content%:*}" != "$content" ]; then
    example=${content#@}
    head -c "${content##*:}" "$examples_dir/${example%:*}" | cmp -s - "$path" ||
      bad="$bad $file differs;"
  else
    cmp -s "$examples_dir/${content#@}" "$path" || bad="$bad $file differs;"
  fi
}
