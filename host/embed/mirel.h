/* MirelBASIC embedded in an application: the C interface of libmrhost.so.
 *
 * A program handle holds one compiled program: compile it (from text or a
 * file) or read a module file, give it the callbacks of its host (screen
 * text, message boxes, input lines, host commands), load it, set its
 * variables, run it, call its SUBs and FUNCTIONs by name and read its
 * variables afterwards.
 *
 *   mirel_program* p = mirel_compile("demo.bas", "X = 6 * 7\n", NULL, NULL);
 *   double x;
 *   if (p && mirel_run(p) == 0 && mirel_get_number(p, "X", &x) == 0) ...
 *   mirel_close(p);
 *
 * A document host holds documents (a word processor's, without a screen)
 * that the host commands of a program act on: open a file or a text, attach
 * the host to a program with mirel_set_documents, run, read the document
 * back or save it.
 *
 * Texts are UTF-8 on this side; the engine's own character set stays
 * inside (the console's character set: UTF-8 unless the locale names
 * another). Failures are the engine's error codes (0 is success);
 * mirel_error_text names the last one. One program runs at a time in a
 * process (the engine keeps its machine in process globals), on the thread
 * that called mirel_run or mirel_call; from any other thread, or from a
 * signal handler, only mirel_stop may be called. The callbacks may read
 * and set variables, but mirel_load, mirel_run and mirel_call made while a
 * run or call is in progress are refused with 5.
 */
#ifndef MIREL_H
#define MIREL_H

#include <stddef.h>

#if defined(__GNUC__)
#define MIREL_API __attribute__((visibility("default")))
#else
#define MIREL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A compiled program with its loaded data and its host's callbacks. */
typedef struct mirel_program mirel_program;
/* One host command call, valid during the command callback only. */
typedef struct mirel_command mirel_command;
/* Open documents, one of them current, and what the host commands keep
 * between calls (clipboard, last error, what REPEAT repeats). */
typedef struct mirel_document_host mirel_document_host;

/* Codes the interface returns besides those of a program's run. */
enum {
  MIREL_OK = 0,
  /* mirel_stop stopped the program; for mirel_call also a STOP or a
     cancelled input before the procedure returned */
  MIREL_STOPPED = 9999,
  /* what a command callback returns to hand the command on to the
     program's document host (without one: 0, no result) */
  MIREL_NOT_HANDLED = -1
};

/* The kinds of a value handed to or returned from a procedure. */
typedef enum mirel_type { MIREL_NONE = 0, MIREL_NUMBER = 1, MIREL_TEXT = 2 } mirel_type;

typedef struct mirel_value {
  mirel_type type;
  double number;    /* MIREL_NUMBER */
  const char* text; /* MIREL_TEXT: zero-terminated UTF-8 */
} mirel_value;

/* A compile diagnostic: codes below 2000 are errors, the rest warnings.
 * Loading a module file reports its problem the same way, at line 0. */
typedef void (*mirel_diagnostic_fn)(void* context, int code, int line, int column,
                                    const char* text);

/* Compiles source text; `name` is the name diagnostics give the source.
 * NULL when the program has errors (each went to `diagnostic`, which may
 * be NULL). */
MIREL_API mirel_program* mirel_compile(const char* name, const char* source,
                                       mirel_diagnostic_fn diagnostic, void* context);
/* Compiles a source file. */
MIREL_API mirel_program* mirel_compile_file(const char* path, mirel_diagnostic_fn diagnostic,
                                            void* context);
/* Reads a module file (.mrm) that `mirel compile -o` or mirel_save wrote. */
MIREL_API mirel_program* mirel_open_module(const char* path, mirel_diagnostic_fn diagnostic,
                                           void* context);
/* Writes the compiled program as a module file. */
MIREL_API int mirel_save(mirel_program* program, const char* path);
/* Releases the program, its data and everything it holds. NULL does
 * nothing, and so does a call from the program's own callbacks. */
MIREL_API void mirel_close(mirel_program* program);

/* The callbacks of the host; each may be NULL (the default in brackets).
 * Screen text, with LF line ends: each line as soon as the program has
 * completed it, the rest when a box or an input shows it. [dropped] */
typedef void (*mirel_output_fn)(void* context, const char* text, size_t length);
/* A message box whose text was just written: its title (may be ""), kind
 * (0 message, 1 query, 2 warning, 3 error) and button labels. Returns the
 * 1-based button chosen. [button 1] */
typedef int (*mirel_message_box_fn)(void* context, const char* title, int kind,
                                    const char* const* buttons, int count);
/* A line for INPUT after its prompt was written: a text the host keeps
 * valid until its next callback returns, or NULL for Cancel (the program
 * then ends, as at STOP). [Cancel] */
typedef const char* (*mirel_input_fn)(void* context);
/* Host command `number` (the numbers of the host command table). Returns 0
 * or an error code the program can trap with ON ERROR, or MIREL_NOT_HANDLED
 * to let the program's document host run it (a result set before is then
 * ignored). [the document host when there is one, else 0, no result] */
typedef int (*mirel_command_fn)(void* context, int number, mirel_command* call);

MIREL_API void mirel_set_output(mirel_program* program, mirel_output_fn output, void* context);
MIREL_API void mirel_set_message_box(mirel_program* program, mirel_message_box_fn box,
                                     void* context);
MIREL_API void mirel_set_input(mirel_program* program, mirel_input_fn input, void* context);
MIREL_API void mirel_set_commands(mirel_program* program, mirel_command_fn command, void* context);
/* The format of the files the program's channels write and read, for the
 * runs and calls after this one: 0 the original system's (the default:
 * Windows-1252, each printed line ended by CR CR LF), 1 UTF-8 with LF line
 * ends, as Linux tools write them (bytes that are not UTF-8 are read as
 * Windows-1252). */
MIREL_API void mirel_set_text_files(mirel_program* program, int utf8);

/* The arguments of a host command by position, from 0. The type letter:
 * 'I' INTEGER, 'L' LONG, 'D' DOUBLE, 'C' or 'F' text, 0 past the end. */
MIREL_API int mirel_command_count(const mirel_command* call);
MIREL_API char mirel_command_type(const mirel_command* call, int index);
/* 0 for an optional argument the program left out. */
MIREL_API int mirel_command_given(const mirel_command* call, int index);
MIREL_API double mirel_command_number(const mirel_command* call, int index);
/* UTF-8, valid until the callback returns; "" for a number. */
MIREL_API const char* mirel_command_text(const mirel_command* call, int index);
/* The command's result, by its result letter: a number for I, L and D, a
 * text for C. The other kind is ignored. */
MIREL_API void mirel_command_return_number(mirel_command* call, double value);
MIREL_API void mirel_command_return_text(mirel_command* call, const char* text);

/* Confines the program's later loads, runs and calls, for programs nobody
 * has checked: file channels and file statements reach only names below
 * `folder` (relative names start there; absolute names and names leading
 * out through ".." or a symbolic link fail with 70), RUN fails with 70, and
 * a program that declares a native library (DECLARE ... LIB) is refused at
 * load with 903. NULL or "" lifts the confinement. A folder that cannot be
 * opened makes the load, run or call fail with 76. Returns 0. */
MIREL_API int mirel_set_sandbox(mirel_program* program, const char* folder);

/* Loads the program afresh: links it and gives it new, empty data. The
 * variable calls and mirel_call load it first when it is not loaded. */
MIREL_API int mirel_load(mirel_program* program);
/* Runs the main program to its end on the loaded data (loaded afresh when
 * nothing is loaded or the data has seen a run already). Returns 0 (also
 * after STOP or a cancelled input), MIREL_STOPPED after mirel_stop, or the
 * code of the error that ended it; mirel_error_line tells where. */
MIREL_API int mirel_run(mirel_program* program);
/* Calls a SUB or FUNCTION of the program by its name (without type suffix
 * or with it: ADD, GREET$) on the loaded data. Arguments are numbers for
 * INTEGER, LONG, SINGLE and DOUBLE parameters and texts for strings; each
 * goes in as a copy. A FUNCTION's result lands in `result` (may be NULL;
 * a text stays valid until the next call on the program), a SUB gives
 * MIREL_NONE. Wrong count of arguments: 1025; a text for a number or the
 * reverse: 13; a number outside an INTEGER or LONG: 6; no such procedure:
 * 901. */
MIREL_API int mirel_call(mirel_program* program, const char* name, const mirel_value* arguments,
                         int count, mirel_value* result);
/* Asks the running program to stop: it stops between two instructions
 * with MIREL_STOPPED. Safe from another thread and from a signal handler.
 * Each mirel_run and mirel_call starts without a pending stop. */
MIREL_API void mirel_stop(mirel_program* program);

/* A module variable by its BASIC name, a type suffix picking among
 * variables of one name (X, X%, N$), an array element (A(3), M(1, 2)) or a
 * record member (R.X). No such variable: 2002; an element outside the
 * array: 9; an array not dimensioned yet: 10; a number for a text or the
 * reverse: 13; a number outside an INTEGER or LONG: 6. */
MIREL_API int mirel_set_number(mirel_program* program, const char* name, double value);
MIREL_API int mirel_set_text(mirel_program* program, const char* name, const char* text);
MIREL_API int mirel_get_number(mirel_program* program, const char* name, double* value);
/* The text stays valid until the next call on the program. */
MIREL_API int mirel_get_text(mirel_program* program, const char* name, const char** text);

/* The last failure of a call on the program: its code, its message text
 * (UTF-8, "" when none), and for a run-time error the line it happened on
 * (0 otherwise). */
MIREL_API int mirel_error_code(const mirel_program* program);
MIREL_API const char* mirel_error_text(const mirel_program* program);
MIREL_API int mirel_error_line(const mirel_program* program);

/* A document host with one new document, "Untitled 1", current. Lines are
 * `line_width` characters, pages `page_lines` lines (1 to 32767; 0 gives
 * 72 and 50), as line, page and cursor column commands count them. NULL
 * for a size outside or when memory runs out. */
MIREL_API mirel_document_host* mirel_document_host_new(int line_width, int page_lines);
/* Releases the host and its documents (unsaved changes are dropped). A
 * program it is attached to keeps the documents until it is closed or
 * attached elsewhere. NULL does nothing. */
MIREL_API void mirel_document_host_close(mirel_document_host* documents);

/* Opens the file at `path` as the current document, by its extension:
 * .txt (UTF-8, or Windows-1252 when it is not UTF-8), .odt, .docx. It
 * takes the place of the untitled document the host starts with while
 * that is the only one and unchanged; otherwise it comes after the
 * others. 53 no such file, 70 not allowed, 73 a format that is not read,
 * 104 a damaged file; on failure the documents stay as they were. */
MIREL_API int mirel_document_open(mirel_document_host* documents, const char* path);
/* The same with plain text in memory: a line a paragraph (LF, CR LF or CR
 * end lines). The document has no file (mirel_document_save needs a path
 * for it); `title` names it, NULL or "" gives "Untitled N". */
MIREL_API int mirel_document_open_text(mirel_document_host* documents, const char* title,
                                       const char* text);
/* The same with the bytes of a file in memory, in the format of `name`'s
 * extension (report.docx), whose last part becomes the title. */
MIREL_API int mirel_document_open_bytes(mirel_document_host* documents, const char* name,
                                        const void* bytes, size_t length);

/* How many documents are open (at least one), and the current one's index
 * from 0 (-1 for a NULL host). mirel_document_select makes the document at
 * `index` current: 9 for an index outside, nothing changed. */
MIREL_API int mirel_document_count(const mirel_document_host* documents);
MIREL_API int mirel_document_current(const mirel_document_host* documents);
MIREL_API int mirel_document_select(mirel_document_host* documents, int index);

/* The current document read back, each text valid until the next of these
 * three calls on the host: its title (the file's name or "Untitled N");
 * its text, a line a paragraph, each ended by LF, fields as their values;
 * and the form `mirel run --show-document` writes, with attribute marks. */
MIREL_API int mirel_document_title(mirel_document_host* documents, const char** title);
MIREL_API int mirel_document_text(mirel_document_host* documents, const char** text);
MIREL_API int mirel_document_show(mirel_document_host* documents, const char** text);
/* Saves the current document to its file (`path` NULL or ""), or to
 * `path` in the format of its extension (.txt, .odt, .docx, and written
 * only .html, .htm, .md), which becomes its file. The file is replaced
 * whole or not at all. 5 for a document without a file and no path, 73
 * for a format that is not written, 53, 70, 61 ... when writing fails. */
MIREL_API int mirel_document_save(mirel_document_host* documents, const char* path);

/* Attaches the document host to the program: the host commands of its
 * later runs and calls act on the current document (after the command
 * callback, if one is set, returned MIREL_NOT_HANDLED). NULL detaches.
 * One host may serve several programs. 5 while the program runs. */
MIREL_API int mirel_set_documents(mirel_program* program, mirel_document_host* documents);

/* The message text of any error code, with `argument` for its "%s" (may be
 * NULL). The text stays valid until the next call of this function. */
MIREL_API const char* mirel_message_text(int code, const char* argument);

#ifdef __cplusplus
}
#endif

#endif /* MIREL_H */
