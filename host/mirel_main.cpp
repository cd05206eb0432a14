// The mirel command: compile, run and inspect MirelBASIC programs.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2 || (std::strcmp(argv[1], "run") && std::strcmp(argv[1], "compile") &&
                   std::strcmp(argv[1], "disasm"))) {
    std::fprintf(stderr,
                 "usage: mirel run [options] PROGRAM\n"
                 "       mirel compile [options] SOURCE [-o MODULE.mrm]\n"
                 "       mirel disasm PROGRAM\n");
    return 64;
  }
  std::fprintf(stderr, "mirel: the compiler is not there yet; '%s' cannot run programs\n", argv[1]);
  return 64;
}
