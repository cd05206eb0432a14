/* An application in C that runs a macro on a document: it opens a text
 * from memory, attaches the document host to the macro, answers one host
 * command itself (GETUSERFIELDVALUE, from its own data) and leaves the
 * others to the document host, then prints the document with its
 * attribute marks. Run by the tests: it exits 1 when the document is not
 * what it should be. */
#include <mirel.h>
#include <stdio.h>
#include <string.h>

static const char LETTER[] =
    "Dear NAME,\n"
    "your order has been sent.\n";

/* Replaces the placeholder with the customer's name and sets it bold. */
static const char MACRO[] =
    "Who$ = GETUSERFIELDVALUE(\"Customer\")\n"
    "IF SEARCH(\"NAME\") THEN\n"
    "  INSERTSTRING Who$\n"
    "  GOLEFT LEN(Who$), 1\n"
    "  SETBOLD 1\n"
    "END IF\n";

static const char EXPECTED[] =
    "document: letter\n"
    "selection: 1:17-1:5\n"
    "---\n"
    "Standard: Dear [bold|Ada Lovelace],\n"
    "Standard: your order has been sent.\n";

/* GETUSERFIELDVALUE comes from the application; the rest is the document's. */
static int on_command(void* context, int number, mirel_command* call) {
  (void)context;
  if (number != 2020) return MIREL_NOT_HANDLED;
  if (strcmp(mirel_command_text(call, 0), "Customer") == 0)
    mirel_command_return_text(call, "Ada Lovelace");
  return 0;
}

static void on_diagnostic(void* context, int code, int line, int column, const char* text) {
  (void)context;
  fprintf(stderr, "embed_document: diagnostic %d at %d:%d: %s\n", code, line, column, text);
}

int main(void) {
  mirel_document_host* documents = mirel_document_host_new(0, 0);
  mirel_program* macro = mirel_compile("letter.bas", MACRO, on_diagnostic, NULL);
  int code = documents && macro ? mirel_document_open_text(documents, "letter", LETTER) : 1;
  if (code == 0) code = mirel_set_documents(macro, documents);
  mirel_set_commands(macro, on_command, NULL);
  if (code == 0) code = mirel_run(macro);
  if (code) fprintf(stderr, "embed_document: error %d: %s\n", code, mirel_message_text(code, NULL));

  const char* shown = "";
  if (code == 0) mirel_document_show(documents, &shown);
  fputs(shown, stdout);
  int same = strcmp(shown, EXPECTED) == 0;
  if (!same) fprintf(stderr, "embed_document: expected\n%s", EXPECTED);
  mirel_close(macro);
  mirel_document_host_close(documents);
  return code == 0 && same ? 0 : 1;
}
