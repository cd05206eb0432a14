// The C interface's document host handle: documents opened from files or
// memory, read back and saved, and attached to programs so that their host
// commands act on them.
#include <filesystem>
#include <new>

#include "common/error_codes.h"
#include "host/document/show_document.h"
#include "host/embed/api_state.h"
#include "host/formats/format.h"

struct mirel_document_host {
  // Shared with the programs it is attached to.
  std::shared_ptr<mirel::host::DocumentHostLink> link;
  // One buffer serves title, text and show, so a pointer handed out by any of them ends with the
  // next successful read on this handle, or with its close.
  std::string text;  // what the last title, text or show gave (UTF-8)

  mirel::document::DocumentHost& documents() { return link->documents(); }
};

namespace {

using mirel::ERR_BAD_INDEX;
using mirel::ERR_ILLEGAL_CALL;
using mirel::ERR_OUT_OF_MEMORY;

// Inclusive upper bound for both layout sizes; negative sizes are refused too.
constexpr int MAX_LAYOUT = 32767;

// Runs `work` on the host's documents; memory running out is 991 and
// changes nothing the work had not finished.
template <typename Work>
int guarded(mirel_document_host* documents, Work work) {
  // The null handle is refused here, before `work` runs, so callers that pass through need no
  // check of their own.
  if (!documents) return ERR_ILLEGAL_CALL;
  try {
    return work(documents->documents());
  } catch (const std::bad_alloc&) {
    return ERR_OUT_OF_MEMORY;
  }
}

// One of the texts read back, kept in the handle.
template <typename Make>
int readBack(mirel_document_host* documents, const char** text, Make make) {
  // The caller's pointer is set to an empty string before anything can fail, so after a null
  // handle or lack of memory it still points at readable text.
  if (!text) return ERR_ILLEGAL_CALL;
  *text = "";
  return guarded(documents, [&](mirel::document::DocumentHost& host) {
    // The new text is complete before the swap. If building it throws, the handle keeps its old
    // text, although the caller's pointer is already the empty string.
    std::string made = make(host.current());
    documents->text.swap(made);
    *text = documents->text.c_str();
    return 0;
  });
}

}  // namespace

extern "C" {

mirel_document_host* mirel_document_host_new(int line_width, int page_lines) {
  if (line_width < 0 || line_width > MAX_LAYOUT || page_lines < 0 || page_lines > MAX_LAYOUT)
    return nullptr;
  try {
    mirel::document::HostSettings settings;
    // Zero means "not given" and leaves the default from HostSettings in place.
    if (line_width) settings.layout.lineWidth = line_width;
    if (page_lines) settings.layout.pageLines = page_lines;
    auto* documents = new mirel_document_host;
    documents->link = std::make_shared<mirel::host::DocumentHostLink>(settings);
    return documents;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// This drops one share of the link. A program that has it attached keeps the documents alive until
// it is detached or destroyed.
void mirel_document_host_close(mirel_document_host* documents) { delete documents; }

int mirel_document_open(mirel_document_host* documents, const char* path) {
  if (!path) return ERR_ILLEGAL_CALL;
  return guarded(documents, [&](mirel::document::DocumentHost& host) {
    return host.openInPlaceOfUntitled(path);
  });
}

int mirel_document_open_text(mirel_document_host* documents, const char* title, const char* text) {
  return guarded(documents, [&](mirel::document::DocumentHost& host) {
    // Null text and null title count as empty. The text ends at its first zero byte, unlike the
    // counted bytes of mirel_document_open_bytes.
    return host.openBytesInPlaceOfUntitled(text ? text : "", "text.txt", title ? title : "");
  });
}

int mirel_document_open_bytes(mirel_document_host* documents, const char* name, const void* bytes,
                              size_t length) {
  // Null bytes are accepted only with length 0, which opens an empty document.
  if (!name || (!bytes && length)) return ERR_ILLEGAL_CALL;
  return guarded(documents, [&](mirel::document::DocumentHost& host) {
    std::string_view data(static_cast<const char*>(bytes), bytes ? length : 0);
    // The title is the last path component: "letters/a.txt" gives "a.txt", while the name goes on
    // in full.
    std::string title = std::filesystem::path(name).filename().string();
    return host.openBytesInPlaceOfUntitled(data, name, title);
  });
}

int mirel_document_count(const mirel_document_host* documents) {
  return documents ? int(documents->link->documents().documents().size()) : 0;
}

int mirel_document_current(const mirel_document_host* documents) {
  // No handle gives -1, because 0 is a usable index.
  return documents ? int(documents->link->documents().currentIndex()) : -1;
}

int mirel_document_select(mirel_document_host* documents, int index) {
  return guarded(documents, [&](mirel::document::DocumentHost& host) {
    // The sign is tested before the cast, since size_t(-1) would be a huge index. An index that
    // select refuses gives the same error.
    return index >= 0 && host.select(size_t(index)) ? 0 : int(ERR_BAD_INDEX);
  });
}

int mirel_document_title(mirel_document_host* documents, const char** title) {
  return readBack(documents, title, [](const mirel::document::Document& doc) { return doc.title; });
}

int mirel_document_text(mirel_document_host* documents, const char** text) {
  return readBack(documents, text, [](const mirel::document::Document& doc) {
    std::string out;
    mirel::formats::writePlainUtf8(doc, out);
    return out;
  });
}

int mirel_document_show(mirel_document_host* documents, const char** text) {
  return readBack(documents, text, [](const mirel::document::Document& doc) {
    return mirel::document::showDocument(doc);
  });
}

int mirel_document_save(mirel_document_host* documents, const char* path) {
  return guarded(documents, [&](mirel::document::DocumentHost& host) {
    // Null and empty paths both mean a plain save of the current document; any other path saves it
    // under that path.
    if (!path || !*path) return host.saveDocument(host.currentOpen());
    return host.saveDocumentAs(host.currentOpen(), path);
  });
}

int mirel_set_documents(mirel_program* program, mirel_document_host* documents) {
  if (!program || program->active) return ERR_ILLEGAL_CALL;
  // The program gets a share of the same link, so both sides work on one set of documents. Null
  // detaches the program's present host.
  program->link.documents = documents ? documents->link : nullptr;
  return 0;
}

}  // extern "C"
