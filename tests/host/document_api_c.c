/* mirel.h compiled as C (C11, pedantic): the document host from open to
 * save, with a command callback that hands commands on. A C++ construct in
 * the header fails this file's build; a wrong answer exits 1. */
#include <mirel.h>
#include <stdio.h>
#include <string.h>

/* Checks add to one counter instead of aborting, so a single run can report several wrong answers,
   and main turns the count into the exit status. main gives a one-line document to a program that
   replaces a word, while the callback declines the command so that the document host carries it
   out. A missing host or program ends the test early, since the later calls need both. */
static int failures = 0;

static void expect(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "document_api_c: %s\n", what);
    ++failures;
  }
}

static int handed_on = 0;

static int hand_on(void* context, int number, mirel_command* call) {
  (void)context;
  (void)number;
  (void)call;
  ++handed_on;
  /* Returning 0 would count as an answer, and the text would stay "alpha beta". */
  return MIREL_NOT_HANDLED;
}

int main(int argc, char** argv) {
  const char* saved = argc > 1 ? argv[1] : "document_api_c.txt";
  mirel_document_host* documents = mirel_document_host_new(0, 0);
  expect(documents != NULL, "no document host");
  if (!documents) return 1;
  expect(mirel_document_open_text(documents, "memo", "alpha beta\n") == MIREL_OK, "open_text");
  mirel_program* p = mirel_compile("c.bas", "N% = REPLACE(\"beta\", \"gamma\")\n", NULL, NULL);
  expect(p != NULL, "compile");
  if (!p) return 1;
  expect(mirel_set_documents(p, documents) == 0, "set_documents");
  mirel_set_commands(p, hand_on, NULL);
  expect(mirel_run(p) == 0, "run");
  expect(handed_on == 1, "the callback saw REPLACE");
  const char* text = NULL;
  /* strcmp runs only after a result of 0, so a text still NULL is not read. */
  expect(mirel_document_text(documents, &text) == 0 && strcmp(text, "alpha gamma\n") == 0,
         "text after the run");
  expect(mirel_document_count(documents) == 1 && mirel_document_current(documents) == 0,
         "count and current");
  expect(mirel_document_select(documents, 1) == 9, "select outside");
  expect(mirel_document_save(documents, saved) == 0, "save");
  const char* title = NULL;
  /* strstr lets the path have folders in front of the title. */
  expect(mirel_document_title(documents, &title) == 0 && strstr(saved, title) != NULL,
         "title after save");
  expect(mirel_document_open(NULL, saved) == 5, "NULL host");
  mirel_close(p);
  mirel_document_host_close(documents);
  remove(saved);
  printf("%s\n", failures ? "document_api_c: FAILED" : "document_api_c: ok");
  return failures ? 1 : 0;
}
