/*
 * Builds and shows the About dialog. The constructor lays out three panels stacked in a fixed-size
 * window: a header with the logo and program name over a grid of caption and value rows, a
 * read-only box listing third-party components, and an OK row. The static ShowAbout creates a new
 * dialog for each call, fills the placeholder texts, loads the logo and runs the dialog modally. A
 * logo that cannot be decoded raises its exception before exec, so no window appears.
 */
#include "about/AboutForm.h"

#include "about/JpegPicture.h"
#include "about/LogoFile.h"
#include "platform/FileSystem.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtGlobal>

#include <cstdio>

#include <jpeglib.h>

#include <memory>

// Starts null; ShowAbout never reads it, because each call builds and owns its own dialog.
TFormAbout* FormAbout = nullptr;

namespace {

// True for this project: it has no personal author, web site or mail address of its own.
const char* const CoderName = "The Tamboril developers";
const char* const WebAddress = "none";
const char* const MailAddress = "none";

// Creates the label with Parent as its Qt owner and gives it an object name equal to the member it
// is stored in.
QLabel* NewLabel(const char* Name, const QString& Text, QWidget* Parent) {
  auto* Label = new QLabel(Text, Parent);
  Label->setObjectName(QString::fromLatin1(Name));
  return Label;
}

QFrame* NewPanel(const char* Name, QWidget* Parent) {
  auto* Panel = new QFrame(Parent);
  Panel->setObjectName(QString::fromLatin1(Name));
  return Panel;
}

// Gives one entry of four CR LF lines: "Includes <Name>", then the licence, the site and the
// licence address, each indented by a tab.
std::string Component(const std::string& Name, const std::string& Licence, const std::string& Site,
                      const std::string& LicenceSite) {
  return "Includes " + Name + "\r\n\tLicensed under " + Licence + "\r\n\tOwners Site: " + Site +
         "\r\n\tLicense: " + LicenceSite + "\r\n";
}

// Two levels make the argument expand before it is stringified, so the text is the macro's value
// and not its name.
#define TAMBORIL_STRINGIFY2(X) #X
#define TAMBORIL_STRINGIFY(X) TAMBORIL_STRINGIFY2(X)

} // namespace

TFormAbout::TFormAbout(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("FormAbout"));
  setWindowTitle(QStringLiteral("About"));
  // The window cannot be resized, so the layouts below only share out this fixed area.
  setFixedSize(420, 418);

  PanelTop = NewPanel("PanelTop", this);
  IMGCompany = NewLabel("IMGCompany", QString(), PanelTop);
  // The logo label stays 97 by 97 pixels; a larger picture is not scaled, so only its top-left
  // part shows.
  IMGCompany->setFixedSize(97, 97);
  IMGCompany->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The "xxx" texts are placeholders that ShowAbout overwrites before the dialog is shown.
  LBLProgramName = NewLabel("LBLProgramName", QStringLiteral("xxx"), PanelTop);
  QFont NameFont(QStringLiteral("Arial"));
  NameFont.setBold(true);
  NameFont.setPixelSize(40);
  LBLProgramName->setFont(NameFont);

  LBLVersion = NewLabel("LBLVersion", QStringLiteral("Version:"), PanelTop);
  LBLVersionNumber = NewLabel("LBLVersionNumber", QStringLiteral("xxx"), PanelTop);
  LBLProgrammer = NewLabel("LBLProgrammer", QStringLiteral("Coder:"), PanelTop);
  LBLCoderName = NewLabel("LBLCoderName", QStringLiteral("xxx"), PanelTop);
  LBLLicense = NewLabel("LBLLicense", QStringLiteral("License:"), PanelTop);
  LBLLicenseDescription = NewLabel("LBLLicenseDescription", QStringLiteral("xxx"), PanelTop);
  LBLWeb = NewLabel("LBLWeb", QStringLiteral("Web:"), PanelTop);
  LBLWebAdress = NewLabel("LBLWebAdress", QStringLiteral("xxx"), PanelTop);
  LBLEMail = NewLabel("LBLEMail", QStringLiteral("Mail:"), PanelTop);
  LBLEMailAdress = NewLabel("LBLEMailAdress", QStringLiteral("xxx"), PanelTop);
  for (QLabel* Value :
       {LBLVersionNumber, LBLCoderName, LBLLicenseDescription, LBLWebAdress, LBLEMailAdress})
    Value->setTextFormat(Qt::PlainText); // plain text, not links
  PanelSeparator = NewPanel("PanelSeparator", PanelTop);
  PanelSeparator->setFrameShape(QFrame::VLine);
  PanelSeparator->setFrameShadow(QFrame::Raised);

  auto* Header = new QHBoxLayout;
  Header->addWidget(IMGCompany, 0, Qt::AlignTop);
  Header->addSpacing(12);
  Header->addWidget(LBLProgramName, 1, Qt::AlignVCenter);
  auto* Lines = new QGridLayout;
  Lines->setHorizontalSpacing(10);
  Lines->setVerticalSpacing(4);
  // Each pair fills one grid row: the caption goes in column 0, right-aligned, and the value goes
  // in column 2.
  const std::pair<QLabel*, QLabel*> Rows[] = {{LBLVersion, LBLVersionNumber},
                                              {LBLProgrammer, LBLCoderName},
                                              {LBLLicense, LBLLicenseDescription},
                                              {LBLWeb, LBLWebAdress},
                                              {LBLEMail, LBLEMailAdress}};
  int Row = 0;
  for (const auto& [Caption, Value] : Rows) {
    Lines->addWidget(Caption, Row, 0, Qt::AlignRight);
    Lines->addWidget(Value, Row, 2);
    ++Row;
  }
  // Added after the loop, when Row equals the row count (5), so the separator in column 1 spans
  // every row.
  Lines->addWidget(PanelSeparator, 0, 1, Row, 1);
  // Only the value column stretches, so long values take the spare width and the captions stay
  // narrow.
  Lines->setColumnStretch(2, 1);
  auto* TopLayout = new QVBoxLayout(PanelTop);
  TopLayout->setContentsMargins(0, 0, 0, 0);
  TopLayout->addLayout(Header);
  TopLayout->addSpacing(8);
  TopLayout->addLayout(Lines);

  PanelThirdParty = NewPanel("PanelThirdParty", this);
  LBLThirdParty =
      NewLabel("LBLThirdParty", QStringLiteral("Third Party Librarys:"), PanelThirdParty);
  MemoThirdParty = new QPlainTextEdit(PanelThirdParty);
  MemoThirdParty->setObjectName(QStringLiteral("MemoThirdParty"));
  MemoThirdParty->setReadOnly(true);
  MemoThirdParty->setAccessibleName(QStringLiteral("Third Party Librarys"));
  MemoThirdParty->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // Makes a tab about three characters wide, so the tab-indented lines from Component stay close
  // to their heading.
  MemoThirdParty->setTabStopDistance(3 * MemoThirdParty->fontMetrics().averageCharWidth());
  auto* MiddleLayout = new QVBoxLayout(PanelThirdParty);
  MiddleLayout->setContentsMargins(0, 0, 0, 0);
  MiddleLayout->addWidget(LBLThirdParty);
  MiddleLayout->addWidget(MemoThirdParty, 1);

  PanelBottom = NewPanel("PanelBottom", this);
  BTNOK = new QPushButton(QStringLiteral("OK"), PanelBottom);
  BTNOK->setObjectName(QStringLiteral("BTNOK"));
  BTNOK->setDefault(true);
  // The button is also the default, so Enter closes the dialog through accept.
  connect(BTNOK, &QPushButton::clicked, this, &QDialog::accept);
  auto* BottomLayout = new QHBoxLayout(PanelBottom);
  BottomLayout->setContentsMargins(0, 0, 0, 0);
  BottomLayout->addStretch(1);
  BottomLayout->addWidget(BTNOK);

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(12, 12, 12, 12);
  Layout->addWidget(PanelTop);
  Layout->addSpacing(8);
  // Stretch 1 gives the third-party box all the height the fixed window has left after the header
  // and the button row.
  Layout->addWidget(PanelThirdParty, 1);
  Layout->addWidget(PanelBottom);
}

void TFormAbout::ShowAbout(const std::string& Version) {
  const std::u16string ProgramDir = platform::ProgramFolder();
  // The data folder found relative to the program folder is searched before the one named by the
  // install prefix.
  ShowAbout(Version, ProgramDir, {DataFolderFromProgram(ProgramDir), InstalledDataFolder()});
}

void TFormAbout::ShowAbout(const std::string& Version, const std::u16string& ProgramDir,
                           const std::vector<std::u16string>& DataDirs) {
  // Freed on every way out, also when the logo fails.
  auto Form = std::make_unique<TFormAbout>();
  // The placeholder texts are replaced here, while the window is still hidden.
  Form->LBLProgramName->setText(QStringLiteral("Tamboril"));
  Form->LBLVersionNumber->setText(QStringLiteral("Version ") + QString::fromStdString(Version));
  Form->LBLCoderName->setText(QString::fromLatin1(CoderName));
  Form->LBLLicenseDescription->setText(QStringLiteral("GPL"));
  Form->LBLWebAdress->setText(QString::fromLatin1(WebAddress));
  Form->LBLEMailAdress->setText(QString::fromLatin1(MailAddress));
  // If LoadJpegFile throws, the exception leaves ShowAbout before exec; the unique_ptr then
  // deletes the dialog and nothing is shown.
  Form->LoadLogo(LogoFile(ProgramDir, DataDirs));
  // ThirdPartyText ends its lines with CR LF; they are reduced to LF so that each line break is a
  // single newline in the box.
  Form->MemoThirdParty->setPlainText(
      QString::fromStdString(ThirdPartyText()).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  // Read-only but enabled: a disabled box disables its scroll bar, and the last lines could not
  // be read. It takes focus only from a click, so Tab still leads to "OK".
  Form->MemoThirdParty->setReadOnly(true);
  Form->MemoThirdParty->setFocusPolicy(Qt::ClickFocus);
  Form->exec();
}

// The QImage only borrows Picture.Rgb, so the pixmap must be made while Picture is still alive.
// The bytes per line are passed explicitly because the RGB rows are tightly packed: a picture 97
// wide has 291 bytes per line, which is not a multiple of 4.
void TFormAbout::LoadLogo(const std::u16string& FileName) {
  const TJpegPicture Picture = LoadJpegFile(FileName);
  const QImage Image(Picture.Rgb.data(), Picture.Width, Picture.Height, Picture.Width * 3,
                     QImage::Format_RGB888);
  IMGCompany->setPixmap(QPixmap::fromImage(Image)); // fromImage copies the pixels
}

std::string TFormAbout::ThirdPartyText() {
  std::string Text =
      Component(std::string("Qt ") + qVersion(), "GNU Lesser General Public License v3",
                "https://www.qt.io", "https://www.gnu.org/licenses/lgpl-3.0.html");
#ifdef LIBJPEG_TURBO_VERSION
  Text += Component("libjpeg-turbo " TAMBORIL_STRINGIFY(LIBJPEG_TURBO_VERSION),
                    "the IJG License and the Modified BSD License", "https://libjpeg-turbo.org",
                    "https://github.com/libjpeg-turbo/libjpeg-turbo/blob/main/LICENSE.md");
#else
  Text += Component("libjpeg " TAMBORIL_STRINGIFY(JPEG_LIB_VERSION), "the IJG License",
                    "https://www.ijg.org", "https://www.ijg.org/files/README");
#endif
#ifndef _WIN32
  // Qt Multimedia plays the songs through GStreamer here.
  Text += Component("GStreamer 1", "the GNU Lesser General Public License v2.1",
                    "https://gstreamer.freedesktop.org",
                    "https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html");
#endif
  return Text;
}
