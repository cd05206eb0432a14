# Turns the output of `ctest --output-on-failure` into a compact report:
# a running counter (only when `tty` is 1), then one line per group of tests
# with its passed, skipped and failed counts, the output of every failed test in
# full, and ctest's summary. A group is a unit test binary (the test name's
# prefix "AREA/"), a folder of program tests ("programs/AREA") or "fuzz".
#   ctest ... | awk -v tty=1 -v indent="  " -f scripts/test_report.awk

function group_of(name, parts, n) {
  n = split(name, parts, "/")
  if (parts[1] == "program") {
    if (parts[2] == "tests" && parts[3] == "programs" && n > 4) return "programs/" parts[4]
    return "programs/" parts[2]
  }
  return parts[1]
}

function sort_key(group) {
  if (group ~ /^programs\//) return "2" group
  if (group == "fuzz") return "1" group
  return "0" group
}

function show_counter() {
  if (tty) {
    printf "\r%s[%d/%d] tests run, %d failed", indent, done, total, failed
    fflush()
  }
}

BEGIN { done = 0; total = 0; failed = 0; capturing = 0; groups = 0; in_summary = 0 }

# "  12/1028 Test   #7: vm/Suite.Name ......   Passed    0.01 sec"
/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
  capturing = 0
  split($1, counts, "/")
  done = counts[1] + 0
  total = counts[2] + 0
  name = $0
  sub(/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: /, "", name)
  sub(/ .*/, "", name)
  group = group_of(name)
  if (!(group in passed)) {
    order[++groups] = group
    passed[group] = 0
    skipped[group] = 0
    broken[group] = 0
  }
  if ($0 ~ / +Passed +[0-9.]+ sec$/) {
    passed[group]++
  } else if ($0 ~ /\*\*\*Skipped +[0-9.]+ sec$/) {
    skipped[group]++
  } else {
    broken[group]++
    failed++
    status = $0
    sub(/^.*\*\*\*/, "", status)
    sub(/ +[0-9.]+ sec$/, "", status)
    failure[failed] = "---- " name ": " status "\n"
    capturing = failed
  }
  show_counter()
  next
}

/^ *Start +[0-9]+: / { capturing = 0; next }

/^[0-9]+% tests passed, / { capturing = 0; in_summary = 1; summary = $0; next }

in_summary && /^Total Test time/ { elapsed = $0; sub(/^.*= */, "", elapsed); next }

in_summary && /^The following tests FAILED:/ { listing = 1; next }

in_summary && listing && /^\t/ {
  entry = $0
  sub(/^\t */, "", entry)
  if (entry !~ /\(Skipped\)$/) failed_list = failed_list indent "FAILED " entry "\n"
  next
}

capturing { failure[capturing] = failure[capturing] $0 "\n"; next }

# Anything else ctest says outside a test's output (configuration errors,
# "No tests were found") is kept for the end.
!in_summary && !/^(Internal ctest changing into directory|Test project |Label Time Summary:)/ && NF > 0 {
  other = other $0 "\n"
}

END {
  if (tty && done > 0) printf "\r%" 60 "s\r", ""
  # Unit test binaries by name, then the fuzz replays, then program folders.
  for (i = 2; i <= groups; i++) {
    for (j = i; j > 1 && sort_key(order[j - 1]) > sort_key(order[j]); j--) {
      swap = order[j]; order[j] = order[j - 1]; order[j - 1] = swap
    }
  }
  width = 0
  for (i = 1; i <= groups; i++) if (length(order[i]) > width) width = length(order[i])
  for (i = 1; i <= groups; i++) {
    g = order[i]
    line = sprintf("%s%-" width "s %5d passed", indent, g, passed[g])
    if (skipped[g] > 0) line = line sprintf(", %d skipped", skipped[g])
    if (broken[g] > 0) line = line sprintf(", %d FAILED", broken[g])
    print line
  }
  for (i = 1; i <= failed; i++) printf "%s", failure[i]
  if (other != "") printf "%s", other
  if (summary != "") print indent summary (elapsed != "" ? " (" elapsed ")" : "")
  if (failed_list != "") printf "%s", failed_list
}
