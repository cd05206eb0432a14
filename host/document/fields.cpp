/*
 * Works out the text that fields show. updateFields lays the document out once, then walks the
 * field objects in document order and stores a value in each one that is not fixed. Statistics
 * fields are counted over the whole document; the others get their text from fieldValue, which
 * changes nothing itself. The order matters, because a set field fills the map of variables that
 * get fields further on read.
 */
#include "host/document/fields.h"

#include <cstdio>

#include "host/document/calculate.h"
#include "host/document/navigation.h"
#include "host/document/text.h"

namespace mirel::document {

namespace {

// Gives local time, not UTC. The formats passed in here produce about ten characters, well inside
// the buffer.
std::string formatTime(std::time_t now, const char* format) {
  std::tm parts{};
  localtime_r(&now, &parts);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, format, &parts);
  return buffer;
}

std::string baseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string statistics(const Document& doc, const Layout& layout, int format) {
  long count = 0;
  switch (format) {
    case 0: {
      std::vector<Line> lines = layoutLines(doc, layout);
      // Pages count from 0 in the layout, so the last line's page plus one is the number of pages.
      count = lines.back().page + 1;
      break;
    }
    case 1:
      count = long(doc.paragraphs.size());
      break;
    case 2:
      for (int32_t p = 0; p < int32_t(doc.paragraphs.size()); ++p)
        for (int32_t i = 0; i < doc.paragraphs[p].length(); ++i)
          count += isStartOfWord(doc, {p, i});
      break;
    // Format 3 and unknown formats alike count characters; paragraph marks are not part of
    // length() and add nothing.
    default:
      for (const Paragraph& p : doc.paragraphs) count += p.length();
  }
  return std::to_string(count);
}

}  // namespace

std::string fieldValue(const Document& doc, const Field& field, int32_t page, std::time_t now,
                       const std::map<std::string, std::string>& variables) {
  switch (field.type) {
    case FIELD_DATE:
      return formatTime(now, field.format == 1   ? "%d.%m.%Y"
                             : field.format == 2 ? "%m/%d/%Y"
                                                 : "%Y-%m-%d");
    case FIELD_TIME:
      return formatTime(now, field.format == 1 ? "%H:%M" : "%H:%M:%S");
    case FIELD_FILENAME:
      // A document with no path yet shows its title in all the file name formats.
      if (field.format == 1) return doc.path.empty() ? doc.title : doc.path;
      if (field.format == 2) {
        std::string name = doc.path.empty() ? doc.title : baseName(doc.path);
        size_t dot = name.find_last_of('.');
        // Cuts at the last dot only, so "report.tar.gz" gives "report.tar"; a name such as
        // ".profile", whose only dot comes first, stays whole.
        return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
      }
      return doc.path.empty() ? doc.title : baseName(doc.path);
    case FIELD_PAGENUMBER:
      return std::to_string(page);
    case FIELD_AUTHOR:
      return doc.info[INFO_AUTHOR];
    case FIELD_DOCINFO:
      return field.format >= 1 && field.format <= INFO_COUNT ? doc.info[field.format] : "";
    case FIELD_USER:
      for (const UserField& u : doc.userFields)
        if (u.name == field.name) return u.value;
      return "";
    case FIELD_SET:
      return field.content;
    // A variable that no earlier set field has filled shows as empty text.
    case FIELD_GET: {
      auto it = variables.find(field.name);
      return it == variables.end() ? "" : it->second;
    }
    case FIELD_FORMULA: {
      double v;
      return calculate(field.content, v) ? formatNumber(v) : "** error **";
    }
    case FIELD_HIDDENTEXT:
    case FIELD_HIDDENPARA:
    case FIELD_SETREF:
      return "";
    // Statistics fields are handled in updateFields; one passed straight to this function would
    // show its content.
    default:
      return field.content;
  }
}

void updateFields(Document& doc, const Layout& layout, std::time_t now) {
  std::vector<Line> lines = layoutLines(doc, layout);
  std::map<std::string, std::string> variables;
  for (int32_t p = 0; p < int32_t(doc.paragraphs.size()); ++p)
    for (const ObjectAnchor& anchor : doc.paragraphs[p].anchors()) {
      const int32_t i = anchor.offset;
      if (doc.objects[size_t(anchor.object)].kind != TextObject::FIELD) continue;
      Field& f = doc.objects[size_t(anchor.object)].field;
      if (f.type == FIELD_DOCSTAT && !f.fixed) {
        f.value = statistics(doc, layout, f.format);
        continue;
      }
      int32_t page = lines[lineOf(lines, {p, i})].page + 1;
      if (!f.fixed) f.value = fieldValue(doc, f, page, now, variables);
      // Done for fixed set fields too, so later get fields read the value that was kept.
      if (f.type == FIELD_SET) variables[f.name] = f.value;
    }
}

}  // namespace mirel::document
