/*
 * Runs message boxes, input boxes, the application object and window states without a user. A sink
 * installed for each Dialogs test records the requests and supplies scripted answers, so a test
 * sets the answer, calls execute and then compares both the result and the record. The other tests
 * need no sink, and one of them checks the answers given without any.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/input_box.h"
#include "platform/message_box.h"
#include "platform/window.h"

using namespace panekit;

namespace {

// Records what was shown and answers from a script.
class CapturingSink : public ConsoleSink {
 public:
  std::vector<MessageBoxRequest> boxes;
  // Copies, so the checks do not depend on how long a request's text lives. Both kinds of dialog
  // add to texts and captions, while boxes grows with message boxes alone, and initials and icons
  // with input boxes alone.
  std::vector<std::string> texts;
  std::vector<std::string> captions;
  std::vector<std::string> initials;
  std::vector<IconStyle> icons;
  int button = 1;
  std::vector<std::string> lines;  // answers; none left is the end of input

  int showMessageBox(const MessageBoxRequest& request) override {
    boxes.push_back(request);
    texts.emplace_back(request.text);
    captions.emplace_back(request.caption);
    return button;
  }
  bool readInputLine(const InputRequest& request, corekit::CoreString& line) override {
    texts.emplace_back(request.text);
    captions.emplace_back(request.caption);
    initials.emplace_back(request.initial);
    icons.push_back(request.icon);
    // The request is recorded before this test, so a cancelled input can be inspected too.
    if (lines.empty()) return false;
    line.assign(lines.front());
    lines.erase(lines.begin());
    return true;
  }
};

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override { setConsoleSink(&sink); }
  // The sink is a member of the fixture, so it has to be unregistered before the fixture is
  // destroyed.
  void TearDown() override { setConsoleSink(nullptr); }
  CapturingSink sink;
};

}  // namespace

TEST(MessageBoxStyle, StylesNameButtonSetsAndDefaults) {
  struct Case {
    uint32_t style;
    ButtonSet buttons;
    int defaultButton;
  };
  const Case cases[] = {
      // The styles of the output statement's button sets 1..5.
      {0x214, BUTTONS_OK, 1},
      {0x424, BUTTONS_OK_CANCEL, 2},
      {0x504, BUTTONS_YES_NO, 2},
      {0x1044, BUTTONS_YES_NO_CANCEL, 3},
      {0x484, BUTTONS_RETRY_CANCEL, 2},
      {STYLE_ABORT_RETRY_IGNORE | STYLE_DEFAULT_BUTTON3, BUTTONS_ABORT_RETRY_IGNORE, 3},
      {0, BUTTONS_OK, 1},
      {STYLE_OK | STYLE_DEFAULT_BUTTON3, BUTTONS_OK, 1},  // no third button
  };
  for (const Case& c : cases) {
    EXPECT_EQ(buttonSetOfStyle(c.style), c.buttons) << std::hex << c.style;
    EXPECT_EQ(defaultButtonOfStyle(c.style), c.defaultButton) << std::hex << c.style;
  }
  EXPECT_EQ(buttonCount(BUTTONS_YES_NO_CANCEL), 3);
  // Buttons count from 1, so 3 is the last of this set. A number past the end or an unknown set
  // has no label and gives null.
  EXPECT_STREQ(buttonLabel(BUTTONS_YES_NO_CANCEL, 3), "Abbruch");
  EXPECT_EQ(buttonLabel(BUTTONS_OK, 2), nullptr);
  EXPECT_EQ(buttonLabel(ButtonSet(9), 1), nullptr);
}

TEST(MessageBoxWithoutSink, AnswersTheFirstButton) {
  MESSAGEBOX box(BOX_QUERY, nullptr, 0x504, "Weiter?", "Frage");
  EXPECT_EQ(box.execute(), 1);
  INPUTBOX input(nullptr, "Eingabe", "Name?");
  EXPECT_FALSE(input.execute());
}

TEST_F(Dialogs, MessageBoxHandsItsTextToTheSinkAndReturnsTheButton) {
  WINDOW parent("Main");
  // The explicit length keeps the NUL inside the text; without it the string would end after
  // "Zeile 2". The 19 bytes are the 18 written characters and the literal's own closing NUL.
  std::string text("Zeile 1\r\nZeile 2\0!", 19);  // the sink gets every byte
  MESSAGEBOX box(BOX_WARNING, &parent, 0x1044, text, "Achtung");
  sink.button = 3;
  EXPECT_EQ(box.execute(), 3);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].kind, BOX_WARNING);
  EXPECT_EQ(sink.boxes[0].buttons, BUTTONS_YES_NO_CANCEL);
  EXPECT_EQ(sink.boxes[0].defaultButton, 3);
  EXPECT_EQ(sink.boxes[0].parent, &parent);
  EXPECT_EQ(sink.texts[0], text);
  EXPECT_EQ(sink.captions[0], "Achtung");
}

TEST_F(Dialogs, InputBoxAcceptsALineAndCancelsAtTheEndOfInput) {
  INPUTBOX input(nullptr, "Titel", "Name?", ICON_QUERY);
  input.setInitialText("vorher");
  sink.lines = {"Anna"};
  ASSERT_TRUE(input.execute());
  EXPECT_EQ(input.line(), "Anna");
  EXPECT_EQ(sink.texts[0], "Name?");
  EXPECT_EQ(sink.captions[0], "Titel");
  EXPECT_EQ(sink.initials[0], "vorher");
  EXPECT_EQ(sink.icons[0], ICON_QUERY);

  EXPECT_FALSE(input.execute());  // no more lines
  EXPECT_EQ(input.line(), "Anna") << "Cancel leaves the field as it was";
  // The accepted line has replaced "vorher" as the content of the field, so it is offered at the
  // next prompt.
  EXPECT_EQ(sink.initials[1], "Anna");
}

TEST(Application, TheFirstApplicationIsTheProcesssOne) {
  // The instance belongs to the whole process, so the test can only judge it when no other
  // application exists.
  if (APPLICATION::instance()) GTEST_SKIP() << "an application exists already";
  {
    APPLICATION first;
    APPLICATION second;
    EXPECT_EQ(APPLICATION::instance(), &first);
    EXPECT_EQ(first.mainWindow(), nullptr);
    WINDOW main("MirelBASIC");
    first.setMainWindow(&main);
    EXPECT_EQ(APPLICATION::instance()->mainWindow()->caption(), "MirelBASIC");
  }
  EXPECT_EQ(APPLICATION::instance(), nullptr);
}

TEST(Window, WaitStateNestsAndPointerIsObservable) {
  WINDOW w;
  // If this call counted, the balance after two enters and one leave would be 0 and the window
  // would not be waiting; ignored, it is 1.
  w.leaveWait();  // without enterWait: ignored
  w.enterWait();
  w.enterWait();
  w.leaveWait();
  EXPECT_TRUE(w.isWaiting());
  w.leaveWait();
  EXPECT_FALSE(w.isWaiting());
  w.setPointer(POINTER(POINTER_WAIT));
  EXPECT_EQ(w.pointerStyle(), POINTER_WAIT);
  w.setPointer(POINTER());
  EXPECT_EQ(w.pointerStyle(), POINTER_NORMAL);
  // Only the two setPointer calls count, not the wait calls.
  EXPECT_EQ(w.pointerChanges(), 2u);
}
