#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what an application
# sees there: the files, the relative run paths, the mirel command running
# from the prefix, examples/embed, examples/embed-c and examples/embed-document built outside the
# source tree with pkg-config and with find_package(MirelBASIC), and, when
# dpkg-deb is there, the Debian package's files and dependencies.
#   install_test.sh SOURCE_DIR BUILD_DIR CMAKE CPACK MAKE_PROGRAM
set -u
source_dir=$1
build_dir=$2
cmake=$3
cpack=$4
make_program=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
status=0
fail() {
  echo "install test: $*"
  status=1
}

"$cmake" --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; exit 1; }

for file in bin/mirel lib/libmrhost.so lib/libmrdoc.so lib/libmrcomp.so lib/libmrrun.so lib/libmrplatform.so lib/libmrformats.so \
  include/mirel.h include/mirel_embed.h lib/pkgconfig/mirelbasic.pc \
  lib/cmake/MirelBASIC/MirelBASICConfig.cmake lib/cmake/MirelBASIC/MirelBASICConfigVersion.cmake; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
# Nothing of the tests comes along.
extra=$(cd "$prefix" && find . -type f | grep -v -E '^\./(bin/mirel|lib/lib(mrhost|mrdoc|mrcomp|mrrun|mrplatform|mrformats)\.so|include/mirel(_embed)?\.h|lib/pkgconfig/mirelbasic\.pc|lib/cmake/MirelBASIC/MirelBASICConfig(Version)?\.cmake)$')
[ -z "$extra" ] || fail "installed besides the engine: $extra"

# Run paths relative to the binary, none into the build folder. The mirel
# command holds the engine and loads none of its libraries: no run path;
# at start it loads the C library and the document host's PCRE2 (libzip
# and libxml2 come with libmrformats.so when an ODT or DOCX file is used).
runpath() { readelf -d "$1" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p'; }
[ -z "$(runpath "$prefix/bin/mirel")" ] ||
  fail "bin/mirel has the run path '$(runpath "$prefix/bin/mirel")'"
needed=$(readelf -d "$prefix/bin/mirel" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
  grep -v -E '^(libc|libm|libpcre2-32|ld-linux.*)\.so')
[ -z "$needed" ] || fail "bin/mirel loads more than the C library and the document host's PCRE2 at start: $needed"
for library in "$prefix"/lib/*.so; do
  path=$(runpath "$library")
  case "$path" in
    *"$build_dir"*) fail "$library has the run path '$path'" ;;
  esac
done

# The installed command runs a program.
out=$(env -u LD_LIBRARY_PATH "$prefix/bin/mirel" run "$source_dir/examples/hello.bas" 2>&1)
[ "$out" = "$(cat "$source_dir/examples/hello.out")" ] || fail "installed mirel printed: $out"
# ... and finds libmrformats.so in its lib folder for ODT and DOCX.
printf 'INSERTSTRING "Inhalt"\nPRINT SAVEFILEAS("%s/a.odt"); SAVEFILEAS("%s/a.docx"); OPENFILE("%s/a.odt")\n' \
  "$work" "$work" "$work" >"$work/formats.bas"
out=$(env -u LD_LIBRARY_PATH "$prefix/bin/mirel" run "$work/formats.bas" 2>&1)
[ "$out" = " 1  1  1 " ] || fail "installed mirel cannot save or open ODT and DOCX: $out"

# The examples, copied out of the source tree, against the prefix.
cp -r "$source_dir/examples/embed" "$source_dir/examples/embed-c" \
  "$source_dir/examples/embed-document" "$work/"
export LC_ALL=C.UTF-8
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
flags=$(pkg-config --cflags --libs mirelbasic) || fail "pkg-config does not know mirelbasic"
c++ -std=c++17 -o "$work/embed_demo_pc" "$work/embed/embed_demo.cpp" $flags -Wl,-rpath,"$prefix/lib" ||
  fail "embed_demo does not build with pkg-config"
cc -std=c11 -D_POSIX_C_SOURCE=200809L -o "$work/embed_c_pc" "$work/embed-c/embed_c.c" $flags \
  -lpthread -Wl,-rpath,"$prefix/lib" || fail "embed_c does not build with pkg-config"
cc -std=c11 -o "$work/embed_document_pc" "$work/embed-document/embed_document.c" $flags \
  -Wl,-rpath,"$prefix/lib" || fail "embed_document does not build with pkg-config"
for program in embed_demo_pc embed_c_pc embed_document_pc; do
  [ -x "$work/$program" ] || continue
  env -u LD_LIBRARY_PATH "$work/$program" >"$work/run.log" 2>&1 ||
    { cat "$work/run.log"; fail "$program failed"; }
done
for example in embed embed-c embed-document; do
  if ! "$cmake" -S "$work/$example" -B "$work/build-$example" -G Ninja \
    -DCMAKE_MAKE_PROGRAM="$make_program" -DCMAKE_PREFIX_PATH="$prefix" \
    >"$work/cmake.log" 2>&1 ||
    ! "$cmake" --build "$work/build-$example" >>"$work/cmake.log" 2>&1; then
    cat "$work/cmake.log"
    fail "$example does not build with find_package(MirelBASIC)"
    continue
  fi
  case $example in
    embed) binary=$work/build-$example/embed_demo ;;
    *) binary=$work/build-$example/$(echo "$example" | tr - _) ;;
  esac
  env -u LD_LIBRARY_PATH "$binary" >"$work/run.log" 2>&1 ||
    { cat "$work/run.log"; fail "$example built with CMake failed"; }
done

# The Debian package.
if command -v dpkg-deb >/dev/null; then
  (cd "$work" && "$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/deb" \
    >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
  deb=$(ls "$work"/deb/*.deb 2>/dev/null | head -1)
  if [ -n "$deb" ]; then
    listing=$(dpkg-deb -c "$deb")
    for file in usr/bin/mirel usr/lib/libmrhost.so usr/lib/libmrdoc.so usr/lib/libmrcomp.so usr/lib/libmrrun.so \
      usr/lib/libmrplatform.so usr/lib/libmrformats.so usr/include/mirel.h usr/include/mirel_embed.h \
      usr/lib/pkgconfig/mirelbasic.pc usr/lib/cmake/MirelBASIC/MirelBASICConfig.cmake; do
      grep -q " \./$file\$" <<<"$listing" || fail "the package lacks $file"
    done
    depends=$(dpkg-deb -f "$deb" Depends)
    for package in libffi8 libreadline8; do
      grep -q "$package" <<<"$depends" || fail "the package does not depend on $package: $depends"
    done
  else
    fail "cpack made no .deb"
  fi
fi
exit $status
