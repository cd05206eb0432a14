#!/usr/bin/env bash
# The library libmrhost.so stays apart from the mirel command: none of its
# folders includes a header of host/mirel/ or host/debugger/, the library
# does not link readline (only the command opens it), and it exports exactly
# the functions that host/embed/mirel.h declares, nothing of its insides.
#   library_boundary.sh SOURCE_DIR LIBMRHOST
set -u
source_dir=$1
library=$2
status=0
crossing=$(grep -rn '"host/\(mirel\|debugger\)/' "$source_dir/host/loader" "$source_dir/host/inspect" \
  "$source_dir/host/embed")
if [ -n "$crossing" ]; then
  echo "the library includes headers of the mirel command:"
  echo "$crossing"
  status=1
fi
if readelf -d "$library" | grep -q 'NEEDED.*readline'; then
  echo "$library links readline"
  status=1
fi
exported=$(nm -D --defined-only "$library" | awk '{print $3}' | sort)
declared=$(grep -o '^MIREL_API [^(]*(' "$source_dir/host/embed/mirel.h" |
  sed 's/($//; s/.*[ *]//' | sort)
if [ -z "$declared" ]; then
  echo "no function declared in mirel.h"
  status=1
fi
outside=$(comm -23 <(echo "$exported") <(echo "$declared"))
if [ -n "$outside" ]; then
  echo "$library exports what mirel.h does not declare:"
  echo "$outside" | c++filt
  status=1
fi
missing=$(comm -13 <(echo "$exported") <(echo "$declared"))
if [ -n "$missing" ]; then
  echo "$library does not export what mirel.h declares:"
  echo "$missing"
  status=1
fi
exit $status
