/* An application in C that embeds MirelBASIC through mirel.h: it sets
 * variables before a run, answers host commands, calls a FUNCTION and a SUB
 * with arguments, and stops endless loops from a second thread and from a
 * signal handler. Run by the tests: it checks what it sees and exits 1 when
 * something differs. */
#include <mirel.h>
#include <pthread.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>

static const char SOURCE[] =
    "' Set by the host before the run: WHO$, LIMIT%\n"
    "PRINT \"Hallo \"; WHO$\n"
    "TOTAL& = LIMIT% * 2\n"
    "FOUND% = SEARCH(\"Nadel\")\n"
    "FIELD$ = GETUSERFIELDVALUE(\"Name\")\n"
    "SETSIZE 12\n"
    "END\n"
    "\n"
    "FUNCTION ADD#(A#, B%)\n"
    "  ADD# = A# + B%\n"
    "END FUNCTION\n"
    "\n"
    "FUNCTION REPEAT$(T$, BYVAL N%)\n"
    "  R$ = \"\"\n"
    "  FOR I% = 1 TO N%\n"
    "    R$ = R$ + T$\n"
    "  NEXT I%\n"
    "  REPEAT$ = R$\n"
    "END FUNCTION\n"
    "\n"
    "SUB FOREVER\n"
    "  PRINT \"los\"\n"
    "  DO\n"
    "    K& = K& + 1\n"
    "  LOOP\n"
    "END SUB\n";

static int failures = 0;

static void expect(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "embed_c: %s\n", what);
    ++failures;
  }
}

/* The screen text, and a flag the stopping thread waits for. */
static char screen[4096];
static atomic_int printed = 0;

static void on_output(void* context, const char* text, size_t length) {
  (void)context;
  size_t used = strlen(screen);
  if (used + length < sizeof screen) memcpy(screen + used, text, length), screen[used + length] = 0;
  atomic_store(&printed, 1);
}

/* The host's commands: SEARCH finds 7 matches, GETUSERFIELDVALUE gives a
 * text, SETSIZE is noted. */
static char commands[512];

static int on_command(void* context, int number, mirel_command* call) {
  (void)context;
  char line[128];
  snprintf(line, sizeof line, "%d(%d:%c)", number, mirel_command_count(call),
           mirel_command_count(call) ? mirel_command_type(call, 0) : '-');
  strncat(commands, line, sizeof commands - strlen(commands) - 1);
  if (number == 1117 && strcmp(mirel_command_text(call, 0), "Nadel") == 0)
    mirel_command_return_number(call, 7);
  if (number == 2020) mirel_command_return_text(call, "Grüße");
  if (number == 1402 && mirel_command_number(call, 0) != 12) return 5;
  return 0;
}

static void on_diagnostic(void* context, int code, int line, int column, const char* text) {
  (void)context;
  fprintf(stderr, "embed_c: diagnostic %d at %d:%d: %s\n", code, line, column, text);
}

/* Stops the program once it has printed. */
static void* stopper(void* program) {
  while (!atomic_load(&printed)) {
    struct timespec pause = {0, 1000000};
    nanosleep(&pause, NULL);
  }
  mirel_stop((mirel_program*)program);
  return NULL;
}

static mirel_program* signalled;

static void on_alarm(int signal) {
  (void)signal;
  mirel_stop(signalled);
}

int main(void) {
  mirel_program* p = mirel_compile("embed_c.bas", SOURCE, on_diagnostic, NULL);
  expect(p != NULL, "the program did not compile");
  if (!p) return 1;
  mirel_set_output(p, on_output, NULL);
  mirel_set_commands(p, on_command, NULL);

  /* Variables set before the run. */
  expect(mirel_load(p) == 0, "loading");
  expect(mirel_set_text(p, "WHO$", "Welt") == 0, "setting WHO$");
  expect(mirel_set_number(p, "LIMIT%", 21) == 0, "setting LIMIT%");
  expect(mirel_set_number(p, "LIMIT%", 40000) == 6, "LIMIT% = 40000 overflows");
  expect(mirel_set_number(p, "WHO$", 1) == 13, "a number for WHO$");
  expect(mirel_set_number(p, "NOBODY", 1) == 2002 &&
             strcmp(mirel_error_text(p), "Undefinierte Variable: NOBODY") == 0,
         "an unknown variable");
  int code = mirel_run(p);
  expect(code == 0, mirel_error_text(p));
  expect(strcmp(screen, "Hallo Welt\n") == 0, "screen text");
  expect(strcmp(commands, "1117(6:F)2020(1:F)1402(1:I)") == 0, commands);
  double number = 0;
  const char* text = NULL;
  expect(mirel_get_number(p, "TOTAL&", &number) == 0 && number == 42, "TOTAL&");
  expect(mirel_get_number(p, "FOUND%", &number) == 0 && number == 7, "FOUND% from SEARCH");
  expect(mirel_get_text(p, "FIELD$", &text) == 0 && strcmp(text, "Grüße") == 0, "FIELD$");

  /* Procedures called by name with arguments. */
  mirel_value args[2] = {{MIREL_NUMBER, 1.5, NULL}, {MIREL_NUMBER, 2, NULL}};
  mirel_value result;
  expect(mirel_call(p, "ADD", args, 2, &result) == 0 && result.type == MIREL_NUMBER &&
             result.number == 3.5,
         "ADD(1.5, 2)");
  mirel_value repeat[2] = {{MIREL_TEXT, 0, "ab"}, {MIREL_NUMBER, 3, NULL}};
  expect(mirel_call(p, "REPEAT$", repeat, 2, &result) == 0 && result.type == MIREL_TEXT &&
             strcmp(result.text, "ababab") == 0,
         "REPEAT$(\"ab\", 3)");
  expect(mirel_call(p, "ADD", args, 1, &result) == 1025, "ADD with one argument");
  expect(mirel_call(p, "ADD", repeat, 2, &result) == 13, "ADD with a text");
  expect(mirel_call(p, "NOSUCH", NULL, 0, &result) == 901 &&
             strcmp(mirel_error_text(p), "Unterprogramm NOSUCH nicht gefunden") == 0,
         "an unknown procedure");

  /* An endless SUB stopped from a second thread. */
  screen[0] = 0;
  atomic_store(&printed, 0);
  pthread_t thread;
  pthread_create(&thread, NULL, stopper, p);
  expect(mirel_call(p, "FOREVER", NULL, 0, &result) == MIREL_STOPPED, "FOREVER stopped");
  pthread_join(thread, NULL);
  expect(strcmp(screen, "los\n") == 0, "FOREVER's screen text");
  mirel_close(p);

  /* An endless main program stopped from a signal handler. */
  signalled = mirel_compile("loop.bas", "DO\n  N& = N& + 1\nLOOP\n", on_diagnostic, NULL);
  expect(signalled != NULL, "loop.bas did not compile");
  if (signalled) {
    signal(SIGALRM, on_alarm);
    struct itimerval in50ms = {{0, 0}, {0, 50000}};
    setitimer(ITIMER_REAL, &in50ms, NULL);
    expect(mirel_run(signalled) == MIREL_STOPPED, "loop.bas stopped");
    expect(mirel_get_number(signalled, "N&", &number) == 0 && number > 0, "loop.bas ran");
    mirel_close(signalled);
  }

  printf("%s\n", failures ? "embed_c: FAILED" : "embed_c: ok");
  return failures ? 1 : 0;
}
