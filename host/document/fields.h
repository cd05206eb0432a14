// What fields show. Dates and times come from the host's clock, so that
// tests can fix them; a page number is the page the field stands on.
//
// Formats: a date field 0 "YYYY-MM-DD", 1 "DD.MM.YYYY", 2 "MM/DD/YYYY";
// a time field 0 "HH:MM:SS", 1 "HH:MM"; a file name field 0 the name,
// 1 the whole path, 2 the name without extension; a document info field
// the item as GETDOCINFO numbers it; a statistics field 0 pages,
// 1 paragraphs, 2 words, 3 characters.
#pragma once
#include <ctime>

#include "host/document/document.h"
#include "host/document/layout.h"

namespace mirel::document {

// Recomputes every field that is not fixed, from the first to the last
// (a "set" field gives its variable the value later "get" fields read).
void updateFields(Document& doc, const Layout& layout, std::time_t now);

// The value of one field as it would show at `page` (1-based).
std::string fieldValue(const Document& doc, const Field& field, int32_t page, std::time_t now,
                       const std::map<std::string, std::string>& variables);

}  // namespace mirel::document
