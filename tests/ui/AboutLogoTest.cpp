// The About window's logo: beside the program (a build folder, a portable copy) or in the data
// folder of an installed program.
#include "about/AboutForm.h"
#include "about/LogoFile.h"
#include "app/Guard.h"
#include "platform/Text.h"
#include "tests/ui/UiFixture.h"

#include <QLabel>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class AboutLogoTest : public UiTest {
protected:
  static std::u16string Wide(const fs::path& Folder) {
    return platform::SystemToWide((Folder / "").string());
  }
  // Puts a logo into Folder/images: the real one, or bytes that are no picture.
  static fs::path PutLogo(const fs::path& Folder, bool Broken = false) {
    fs::create_directories(Folder / "images");
    const fs::path Logo = Folder / "images" / "brisol_97.jpg";
    if (Broken)
      std::ofstream(Logo) << "not a picture";
    else
      fs::copy_file(TAMBORIL_SOURCE_DIR "/images/brisol_97.jpg", Logo);
    return Logo;
  }
};

TEST_F(AboutLogoTest, TheFirstFolderHoldingTheLogoWinsAndTheProgramsOwnComesFirst) {
  const fs::path First = Root / "share1" / "tamboril";
  const fs::path Second = Root / "share2" / "tamboril";
  const std::vector<std::u16string> DataDirs{Wide(First), u"", Wide(Second)};
  const auto Found = [&] {
    return platform::WideToSystem(LogoFile(Wide(ProgramFolder), DataDirs));
  };
  const fs::path Beside = ProgramFolder / "images" / "brisol_97.jpg";

  EXPECT_EQ(Found(), Beside.string()); // none holds it: the error will name the program's own
  EXPECT_EQ(Found(), PutLogo(Second).string());
  EXPECT_EQ(Found(), PutLogo(First).string());
  PutLogo(ProgramFolder);
  EXPECT_EQ(Found(), Beside.string());
}

TEST_F(AboutLogoTest, InstalledProgramShowsTheLogoFromTheDataFolderBesideItsBinFolder) {
  // An installed layout under a prefix of its own: <prefix>/bin and the data folder from it.
  const fs::path Bin = Root / "prefix" / "bin";
  fs::create_directories(Bin);
  const std::u16string DataDir = DataFolderFromProgram(Wide(Bin));
  PutLogo(fs::path(platform::WideToSystem(DataDir)));
  EXPECT_TRUE(
      fs::is_regular_file(Root / "prefix" / "share" / "tamboril" / "images" / "brisol_97.jpg"));

  bool Seen = false;
  WhenModalShown([&](QWidget* Window) {
    auto* About = dynamic_cast<TFormAbout*>(Window);
    ASSERT_NE(About, nullptr);
    Seen = true;
    EXPECT_EQ(About->IMGCompany->pixmap().size(), QSize(97, 97));
    About->close();
  });
  TFormAbout::ShowAbout("0.2.0", Wide(Bin), {DataDir});
  EXPECT_TRUE(Seen);
  EXPECT_TRUE(Dialogs.Asked.empty());
}

TEST_F(AboutLogoTest, BrokenLogoBesideTheProgramIsReportedNotSkipped) {
  // The program's own logo is the one it shows; a damaged one is an error, not a reason to
  // show another.
  const fs::path Data = Root / "share" / "tamboril";
  PutLogo(Data);
  PutLogo(ProgramFolder, true);
  RunGuarded([&] { TFormAbout::ShowAbout("0.2.0", Wide(ProgramFolder), {Wide(Data)}); });
  ASSERT_EQ(Dialogs.Asked.size(), 1u);
  EXPECT_EQ(Dialogs.Asked[0].Text, "Not a JPEG file: starts with 0x6e 0x6f");
}

} // namespace
