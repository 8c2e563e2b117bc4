/*
 * Tests the About window: its texts, size, logo and third-party memo over two showings, the line
 * layout of the acknowledgement text, and the single error dialog shown instead of the window when
 * the logo is missing, not a JPEG, or cut short. The fixture gives the program folder as UTF-16
 * with a trailing "/", and CopyLogo copies the source tree's logo beside it.
 */
#include "about/AboutForm.h"
#include "about/VersionInformation.h"
#include "app/Guard.h"
#include "platform/Text.h"
#include "tests/ui/UiFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class AboutFormTest : public UiTest {
protected:
  std::u16string Folder() const { return platform::Utf8ToUtf16(ProgramFolder.string() + "/"); }
  void CopyLogo() const {
    fs::create_directories(ProgramFolder / "images");
    fs::copy_file(TAMBORIL_SOURCE_DIR "/images/brisol_97.jpg",
                  ProgramFolder / "images" / "brisol_97.jpg");
  }
};

TEST_F(AboutFormTest, ShowsNameVersionAuthorsLogoAndAcknowledgement) {
  CopyLogo();
  EXPECT_EQ(VersionText(), "0.2.0");
  for (int Showing = 0; Showing < 2; ++Showing) { // each showing builds a new window
    bool Seen = false;
    WhenModalShown([&](QWidget* Window) {
      auto* About = dynamic_cast<TFormAbout*>(Window);
      // A failed ASSERT only leaves the lambda, so Seen stays false and the check after ShowAbout
      // fails as well.
      ASSERT_NE(About, nullptr);
      Seen = true;
      EXPECT_EQ(About->windowTitle(), "About");
      EXPECT_EQ(About->size(), QSize(420, 418));
      EXPECT_EQ(About->LBLProgramName->text(), "Tamboril");
      EXPECT_EQ(About->LBLVersionNumber->text(), "Version 0.2.0");
      EXPECT_EQ(About->LBLLicenseDescription->text(), "GPL");
      for (QLabel* Value : {About->LBLCoderName, About->LBLWebAdress, About->LBLEMailAdress})
        EXPECT_FALSE(Value->text().isEmpty() || Value->text() == "xxx");
      EXPECT_EQ(About->LBLThirdParty->text(), "Third Party Librarys:");
      const QPixmap Logo = About->IMGCompany->pixmap();
      EXPECT_EQ(Logo.size(), QSize(97, 97));
      // Read-only, yet every line can be scrolled to and read.
      QPlainTextEdit* Memo = About->MemoThirdParty;
      EXPECT_TRUE(Memo->isReadOnly());
      QScrollBar* Bar = Memo->verticalScrollBar();
      // A maximum of 0 means all the text fits and the bar may be disabled; otherwise the bar must
      // be usable.
      EXPECT_TRUE(Bar->maximum() == 0 || Bar->isEnabled());
      EXPECT_TRUE(Memo->isEnabled());
      // Scrolls to the bottom. The text ends with a line break, so the last block is empty and the
      // block before it holds the last line of text.
      Bar->triggerAction(QAbstractSlider::SliderToMaximum);
      QTextCursor End = Memo->textCursor();
      End.movePosition(QTextCursor::End);
      End.movePosition(QTextCursor::StartOfBlock);
      End.movePosition(QTextCursor::PreviousBlock); // the last line with text
      // cursorRect is in viewport coordinates, so the line is visible only if its rectangle lies
      // inside the viewport.
      EXPECT_TRUE(Memo->viewport()->rect().contains(Memo->cursorRect(End)))
          << "the last line cannot be scrolled into view";
      // The memo stores lines as blocks, so it gives "\n" where the source text has "\r\n".
      EXPECT_EQ(
          About->MemoThirdParty->toPlainText().toStdString(),
          QString::fromStdString(TFormAbout::ThirdPartyText()).replace("\r\n", "\n").toStdString());
      // The first showing is left with OK and the second with close(), so both ways out are
      // tested.
      if (Showing == 0) {
        SaveScreenshot(About, "about-window.png");
        About->BTNOK->click();
      } else {
        About->close();
      }
    });
    TFormAbout::ShowAbout(VersionText(), Folder());
    EXPECT_TRUE(Seen);
  }
  // No dialog was asked during either showing.
  EXPECT_TRUE(Dialogs.Asked.empty());
}

TEST_F(AboutFormTest, AcknowledgementNamesQtLibjpegAndGStreamerInFourLinesEach) {
  const std::string Text = TFormAbout::ThirdPartyText();
  // The text ends with "\r\n", so the split below produces no empty last line.
  EXPECT_EQ(Text.rfind("\r\n"), Text.size() - 2);
  std::vector<std::string> Lines;
  // Splits at each "\r\n". The last one ends the text, so Start lands exactly on size() and the
  // loop stops.
  for (std::size_t Start = 0; Start < Text.size();) {
    const auto End = Text.find("\r\n", Start);
    Lines.push_back(Text.substr(Start, End - Start));
    Start = End + 2;
  }
  // Three entries of four lines each: a name line, then three tab-indented lines.
  ASSERT_EQ(Lines.size(), 12u);
  // rfind(prefix, 0) returns 0 only when the line starts with prefix.
  EXPECT_EQ(Lines[0].rfind("Includes Qt 6.", 0), 0u) << Lines[0];
  EXPECT_EQ(Lines[4].rfind("Includes libjpeg", 0), 0u) << Lines[4];
  EXPECT_EQ(Lines[8].rfind("Includes GStreamer", 0), 0u) << Lines[8];
  for (std::size_t i = 0; i < Lines.size(); i += 4) {
    EXPECT_EQ(Lines[i + 1].rfind("\tLicensed under ", 0), 0u);
    EXPECT_EQ(Lines[i + 2].rfind("\tOwners Site: https://", 0), 0u);
    EXPECT_EQ(Lines[i + 3].rfind("\tLicense: https://", 0), 0u);
  }
}

TEST_F(AboutFormTest, MissingOrBrokenLogoShowsTheErrorAndNoWindow) {
  const std::string Logo = (ProgramFolder / "images" / "brisol_97.jpg").string();
  struct Case {
    const char* Content; // nullptr: no file
    std::string Message;
  };
  // The first case has no logo file. The second holds plain text, whose first two bytes the
  // message gives in hex.
  const Case Cases[] = {
      {nullptr, "Cannot open file " + Logo},
      {"not a picture", "Not a JPEG file: starts with 0x6e 0x6f"},
  };
  for (const Case& C : Cases) {
    if (C.Content != nullptr) {
      fs::create_directories(ProgramFolder / "images");
      std::ofstream(Logo) << C.Content;
    }
    // Cleared each round so the count covers this case only.
    Dialogs.Asked.clear();
    // ShowAbout must come back without showing a window; the error shows up as the one mtError
    // dialog checked below.
    RunGuarded([&] { TFormAbout::ShowAbout("0.2.0", Folder()); }); // returns: nothing was shown
    ASSERT_EQ(Dialogs.Asked.size(), 1u);
    EXPECT_EQ(Dialogs.Asked[0].Text, C.Message);
    EXPECT_EQ(Dialogs.Asked[0].Type, TMsgType::mtError);
  }

  // A logo cut short is broken too.
  std::ifstream In(TAMBORIL_SOURCE_DIR "/images/brisol_97.jpg", std::ios::binary);
  // Half of the real logo, written in binary mode so no byte changes. It starts like a JPEG but
  // breaks off, and only the dialog's type is checked.
  std::string Bytes((std::istreambuf_iterator<char>(In)), {});
  std::ofstream(Logo, std::ios::binary) << Bytes.substr(0, Bytes.size() / 2);
  Dialogs.Asked.clear();
  RunGuarded([&] { TFormAbout::ShowAbout("0.2.0", Folder()); });
  ASSERT_EQ(Dialogs.Asked.size(), 1u);
  EXPECT_EQ(Dialogs.Asked[0].Type, TMsgType::mtError);
}

} // namespace
