/*
 * Computes the position a movement lands on, without changing the document or the cursor. The
 * functions take a position that is valid in the document and classify the characters around it
 * through wordAtIndex and blankAtIndex; the sentence functions share sentenceStarts, which rescans
 * the paragraph at each call. When there is nowhere further to go, the movements return the
 * document's end or the position they were given.
 */
#include "host/document/navigation.h"

#include <vector>

#include "host/document/text.h"

namespace mirel::document {

namespace {

// Indexes outside the paragraph, -1 included, answer false. The loops below rely on this to stop
// at the text's edges without tests of their own.
bool wordAtIndex(const Paragraph& para, int32_t i) {
  return i >= 0 && i < para.length() && isWordChar(para.code(i));
}

bool blankAtIndex(const Paragraph& para, int32_t i) {
  return i >= 0 && i < para.length() &&
         (isBlank(para.code(i)) || para.code(i) == HARD_SPACE || para.code(i) == LINE_BREAK);
}

bool terminator(char32_t c) { return c == '.' || c == '!' || c == '?'; }

// Offsets where the paragraph's sentences start, the first is 0.
std::vector<int32_t> sentenceStarts(const Paragraph& para) {
  std::vector<int32_t> starts{0};
  const int32_t n = para.length();
  // For "Hi. Ok?! Yes" the starts are 0, 4 and 9. A run such as "?!" counts as one terminator, and
  // the point in "3.14" splits nothing because no blank follows it.
  for (int32_t i = 0; i < n; ++i) {
    if (!terminator(para.code(i))) continue;
    int32_t k = i + 1;
    while (k < n && terminator(para.code(k))) ++k;
    if (k < n && !blankAtIndex(para, k)) continue;
    while (k < n && blankAtIndex(para, k)) ++k;
    // Blanks that run to the paragraph's end start no sentence.
    if (k < n) starts.push_back(k);
    i = k - 1;
  }
  return starts;
}

}  // namespace

Position nextChar(const Document& doc, Position p) {
  if (p.offset < doc.paragraphs[p.paragraph].length()) return {p.paragraph, p.offset + 1};
  if (p.paragraph + 1 < int32_t(doc.paragraphs.size())) return {p.paragraph + 1, 0};
  return p;
}

Position prevChar(const Document& doc, Position p) {
  if (p.offset > 0) return {p.paragraph, p.offset - 1};
  if (p.paragraph > 0) return {p.paragraph - 1, doc.paragraphs[p.paragraph - 1].length()};
  return p;
}

Position nextWord(const Document& doc, Position p) {
  const Paragraph* para = &doc.paragraphs[p.paragraph];
  if (p.offset >= para->length()) {
    if (p.paragraph + 1 >= int32_t(doc.paragraphs.size())) return p;
    p = {p.paragraph + 1, 0};
    para = &doc.paragraphs[p.paragraph];
    while (blankAtIndex(*para, p.offset)) ++p.offset;
    return p;
  }
  // In "foo, bar", offset 0 leads to the comma at 3, and from there to "bar" at 5.
  if (wordAtIndex(*para, p.offset))
    while (wordAtIndex(*para, p.offset)) ++p.offset;
  else if (!blankAtIndex(*para, p.offset))
    ++p.offset;  // a punctuation mark is a word of its own
  while (blankAtIndex(*para, p.offset)) ++p.offset;
  return p;
}

Position prevWord(const Document& doc, Position p) {
  if (p.offset == 0) return prevChar(doc, p);
  const Paragraph& para = doc.paragraphs[p.paragraph];
  while (p.offset > 0 && blankAtIndex(para, p.offset - 1)) --p.offset;
  // Once the blanks are skipped, a punctuation mark just before is a stop of its own, which
  // mirrors nextWord.
  if (p.offset > 0 && !wordAtIndex(para, p.offset - 1)) return {p.paragraph, p.offset - 1};
  while (p.offset > 0 && wordAtIndex(para, p.offset - 1)) --p.offset;
  return p;
}

Position wordEnd(const Document& doc, Position p) {
  const Paragraph& para = doc.paragraphs[p.paragraph];
  while (wordAtIndex(para, p.offset)) ++p.offset;
  return p;
}

bool isStartOfWord(const Document& doc, Position p) {
  const Paragraph& para = doc.paragraphs[p.paragraph];
  return wordAtIndex(para, p.offset) && !wordAtIndex(para, p.offset - 1);
}

bool isEndOfWord(const Document& doc, Position p) {
  const Paragraph& para = doc.paragraphs[p.paragraph];
  return wordAtIndex(para, p.offset - 1) && !wordAtIndex(para, p.offset);
}

// Grows from p in both directions, so in "foo bar" offset 3 gives [0, 3). The range is empty only
// when neither neighbour is a word character.
Range wordAt(const Document& doc, Position p) {
  const Paragraph& para = doc.paragraphs[p.paragraph];
  Position a = p, b = p;
  while (wordAtIndex(para, a.offset - 1)) --a.offset;
  while (wordAtIndex(para, b.offset)) ++b.offset;
  return {a, b};
}

Position nextSentence(const Document& doc, Position p) {
  for (int32_t s : sentenceStarts(doc.paragraphs[p.paragraph]))
    if (s > p.offset) return {p.paragraph, s};
  if (p.paragraph + 1 < int32_t(doc.paragraphs.size())) return {p.paragraph + 1, 0};
  return {p.paragraph, doc.paragraphs[p.paragraph].length()};
}

// From inside a sentence this gives that sentence's own start; from a start, the one before. The
// list always holds 0, so back() is valid even for an empty paragraph.
Position prevSentence(const Document& doc, Position p) {
  std::vector<int32_t> starts = sentenceStarts(doc.paragraphs[p.paragraph]);
  for (auto it = starts.rbegin(); it != starts.rend(); ++it)
    if (*it < p.offset) return {p.paragraph, *it};
  if (p.paragraph == 0) return p;
  starts = sentenceStarts(doc.paragraphs[p.paragraph - 1]);
  return {p.paragraph - 1, starts.back()};
}

Position sentenceEnd(const Document& doc, Position p) {
  const Paragraph& para = doc.paragraphs[p.paragraph];
  for (int32_t s : sentenceStarts(para))
    if (s > p.offset) {
      int32_t end = s;
      while (end > p.offset && blankAtIndex(para, end - 1)) --end;
      return {p.paragraph, end};
    }
  return {p.paragraph, para.length()};
}

}  // namespace mirel::document
