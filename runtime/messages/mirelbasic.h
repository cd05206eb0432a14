// MIRELBASIC: the host's BASIC object. The run time supplies its message
// members; the host derives from it for everything else. The host hands the
// argument of a diagnostic or run-time error to SETERRTEXT, then asks
// GETERRTEXT for the German text of the code (Windows-1252 bytes).
#pragma once
#include "common/visibility.h"
#include "platform/core_string.h"
#include "runtime/messages/message_texts.h"

class MIREL_EXPORT MIRELBASIC {
 public:
  MIRELBASIC();
  virtual ~MIRELBASIC();

  // The message argument: the text that replaces "%s" (null is empty).
  virtual void SETERRTEXT(const char* text);

  // The text of `code`, valid until the next call. A code with a message
  // gives its text with the first "%s" replaced by the message argument; any
  // other code gives "Fehler " and the code in decimal. Never null.
  const char* GETERRTEXT(short code);

  // The language GETERRTEXT gives its texts in; German unless set.
  void SETLANGUAGE(mirel::messages::MessageLanguage language) { language_ = language; }
  mirel::messages::MessageLanguage LANGUAGE() const { return language_; }

 protected:
  corekit::CoreString messageArgument;
  corekit::CoreString messageText;

 private:
  mirel::messages::MessageLanguage language_ = mirel::messages::MessageLanguage::GERMAN;
};
