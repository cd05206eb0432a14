// Where movements land: characters, words, sentences and paragraphs. A
// word is a run of letters and digits; a sentence ends after '.', '!' or
// '?' followed by a blank, or at its paragraph's end.
#pragma once
#include "host/document/document.h"

namespace mirel::document {

// One character on; the end of a paragraph steps to the next one's start.
Position nextChar(const Document& doc, Position p);
Position prevChar(const Document& doc, Position p);

// The start of the next word (or the paragraph's end when none follows in
// it; from a paragraph's end, the next paragraph's first word).
Position nextWord(const Document& doc, Position p);
// The start of this word, or of the one before.
Position prevWord(const Document& doc, Position p);
// The end of the word p is in or before (p when there is none).
Position wordEnd(const Document& doc, Position p);
bool isStartOfWord(const Document& doc, Position p);
bool isEndOfWord(const Document& doc, Position p);
// The word that holds p or ends at it; empty at a blank.
Range wordAt(const Document& doc, Position p);

Position nextSentence(const Document& doc, Position p);
Position prevSentence(const Document& doc, Position p);
// The end of the sentence p is in: just after its terminator, or the
// paragraph's end.
Position sentenceEnd(const Document& doc, Position p);

}  // namespace mirel::document
