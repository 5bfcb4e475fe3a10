#!/bin/sh
# Lists every include by which a source file reaches a folder above its own, and fails when
# there is one: each folder uses only those below it. Usage: check_layers.sh SOURCE_ROOT
#
# The layers, lowest first; folders that share a rank (random and grammar) may use each other.
# Any other folder (tests, tools, bench) sits above them all.
LAYERS='platform:1 base:2 random:3 grammar:3 script:4 ruledb:5 generator:6 sheet:7 frontend:8
runtimes:9 app:10'
# The script engine's character variables and built-ins reach characters and rule data by
# design: these files alone may include generator and ruledb headers.
REACHES_UP='script/variables.cpp script/builtins.cpp script/builtins.h'

root=${1:?usage: check_layers.sh SOURCE_ROOT}
cd "$root" || exit 2
files=
for layer in $LAYERS; do
  folder=${layer%:*}
  [ -d "$folder" ] || continue
  for f in "$folder"/*.h "$folder"/*.cpp; do
    [ -f "$f" ] && files="$files $f"
  done
done
[ -n "$files" ] || { echo "no source folders under $root" >&2; exit 2; }

# shellcheck disable=SC2086  # the file names hold no blanks
awk -v layers="$LAYERS" -v reachesUp="$REACHES_UP" '
BEGIN {
  n = split(layers, entries, /[ \n]+/)
  for (i = 1; i <= n; i++) {
    split(entries[i], pair, ":")
    rank[pair[1]] = pair[2] + 0
  }
  n = split(reachesUp, names, " ")
  for (i = 1; i <= n; i++) allowedUp[names[i]] = 1
  ABOVE_ALL = 1000
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
  path = $0
  sub(/^[^"]*"/, "", path)
  sub(/".*$/, "", path)
  slash = index(path, "/")
  if (slash == 0) next
  to = substr(path, 1, slash - 1)
  from = substr(FILENAME, 1, index(FILENAME, "/") - 1)
  toRank = (to in rank) ? rank[to] : ABOVE_ALL
  if (toRank <= rank[from]) next
  if ((FILENAME in allowedUp) && (to == "generator" || to == "ruledb")) next
  printf "%s:%d: includes \"%s\" (%s is below %s)\n", FILENAME, FNR, path, from, to
  upward++
}
END {
  if (upward) {
    printf "%d upward includes\n", upward > "/dev/stderr"
    exit 1
  }
}' $files
