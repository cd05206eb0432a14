// The input dialogs of INPUT and LINE INPUT: a text (the screen text
// gathered since the last message box, then the prompt) above an input
// field, with OK ("OK") and Cancel ("Abbruch"). INPUTICONDIALOG adds the
// icon that goes with the kind of the next message box. Both run through
// the platform's input box, which the host's console answers.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/console_sink.h"
#include "platform/input_box.h"

namespace panekit {
class WINDOW;
}

// Dialog templates: the large ones for a text of 4 lines or more.
constexpr uint16_t TEMPLATE_INPUT_SMALL = 30011;
constexpr uint16_t TEMPLATE_INPUT_LARGE = 30012;
constexpr uint16_t TEMPLATE_INPUT_ICON_SMALL = 30013;
constexpr uint16_t TEMPLATE_INPUT_ICON_LARGE = 30014;

// The template for a dialog showing `screenText` (its lines end with CR or
// CR LF), with or without an icon.
uint16_t inputDialogTemplate(std::string_view screenText, bool withIcon);

class INPUTDIALOG {
 public:
  INPUTDIALOG(panekit::WINDOW* parent, uint16_t templateId, std::string_view caption,
              std::string_view text);
  virtual ~INPUTDIALOG() = default;

  // The dialog's text begins with the screen text `id` gathered.
  void setScreenText(panekit::ScreenTextId id) { box_.setScreenText(id); }
  // True for OK, with the typed line in line(); false for Cancel.
  bool execute() { return box_.execute(); }
  const corekit::CoreString& line() const { return box_.line(); }
  uint16_t templateId() const { return templateId_; }

 protected:
  INPUTDIALOG(panekit::WINDOW* parent, uint16_t templateId, std::string_view caption,
              std::string_view text, panekit::IconStyle icon);

 private:
  uint16_t templateId_;
  panekit::INPUTBOX box_;
};

class INPUTICONDIALOG : public INPUTDIALOG {
 public:
  INPUTICONDIALOG(panekit::WINDOW* parent, uint16_t templateId, std::string_view caption,
                  std::string_view text, panekit::IconStyle icon)
      : INPUTDIALOG(parent, templateId, caption, text, icon) {}
};
