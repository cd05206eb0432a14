#!/usr/bin/env bash
# The library libmrhost.so stays apart from the mirel command: none of its
# folders includes a header of host/mirel/ or host/debugger/, and the
# library does not link readline (only the executable does).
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
exit $status
