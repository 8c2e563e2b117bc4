/*
 * Builds the settings dialog and moves values between its controls and the global Settings object,
 * which must exist while the dialog does. A non-spontaneous show copies Settings into Before and
 * sets the controls from it. Radio buttons and check boxes then write into Settings at once. Save
 * checks the folder and title, writes the file and makes the written state the new Before. Every
 * close goes through done(), which copies Before back unless Save's own handler is closing the
 * dialog; SavedOnClose tells whether anything was written during this showing.
 */
#include "settings/SettingsForm.h"

#include "app/Guard.h"
#include "functions/Dialogs.h"
#include "functions/Functions.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "settings/SettingsData.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TFormSettings* FormSettings = nullptr;

namespace {

// Parent, when passed among Args, owns the new widget under Qt's parent rules.
template <class TWidget, class... TArgs> TWidget* Named(const char* Name, TArgs&&... Args) {
  auto* W = new TWidget(std::forward<TArgs>(Args)...);
  W->setObjectName(QString::fromLatin1(Name));
  return W;
}

// ExtraPoints is added to the inherited point size; 1 makes the first heading larger than the
// others.
QLabel* Heading(const char* Name, const QString& Text, QWidget* Parent, int ExtraPoints) {
  auto* Label = Named<QLabel>(Name, Text, Parent);
  QFont F = Label->font();
  F.setBold(true);
  F.setUnderline(true);
  F.setPointSizeF(F.pointSizeF() + ExtraPoints);
  Label->setFont(F);
  return Label;
}

QFrame* Panel(const char* Name, QWidget* Parent) {
  auto* P = Named<QFrame>(Name, Parent);
  P->setFrameShape(QFrame::StyledPanel);
  P->setFrameShadow(QFrame::Raised);
  return P;
}

// Start folder for the folder picker.
std::string DocumentsFolder() {
  return SharedFunctions->GetSpecialFolder(TSpecialFolder::sfPersonal,
                                           TSpecialFolderPathKind::fpCurrent);
}

} // namespace

void SetEditInUse(QLineEdit* Edit, bool InUse, const QString& Text) {
  Edit->setEnabled(InUse);
  // A disabled edit is emptied, not kept. Switching it back on refills it from Settings, not from
  // what was typed.
  Edit->setText(InUse ? Text : QString());
  QPalette P = Edit->palette();
  const QPalette Standard = Edit->style()->standardPalette();
  P.setColor(QPalette::Base, InUse ? Standard.color(QPalette::Active, QPalette::Base)
                                   : Standard.color(QPalette::Active, QPalette::Window));
  // Disabled widgets are drawn with the Disabled colour group. Copying the chosen colour there
  // keeps the unused edit in the window colour instead of the style's own disabled shade.
  P.setColor(QPalette::Disabled, QPalette::Base, P.color(QPalette::Base));
  Edit->setPalette(P);
}

TFormSettings::TFormSettings(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("FormSettings"));
  setWindowTitle(QStringLiteral("Settings"));

  PanelSaveDefault = Panel("PanelSaveDefault", this);
  LBLDefaultSaveFolder =
      Heading("LBLDefaultSaveFolder", QStringLiteral("Where the list is to be saved by default?"),
              PanelSaveDefault, 1);
  RadioBtnSaveInSourcefolder = Named<QRadioButton>(
      "RadioBtnSaveInSourcefolder", QStringLiteral("Save the playlist in the sourcefolder."),
      PanelSaveDefault);
  RadioBtnSaveInFollFolder = Named<QRadioButton>(
      "RadioBtnSaveInFollFolder", QStringLiteral("Save the playlist in following folder."),
      PanelSaveDefault);
  EDTDefaultSaveFolder = Named<QLineEdit>("EDTDefaultSaveFolder", PanelSaveDefault);
  SpBTNDefaultSaveFolder = Named<QToolButton>("SpBTNDefaultSaveFolder", PanelSaveDefault);
  SpBTNDefaultSaveFolder->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  SpBTNDefaultSaveFolder->setToolTip(QStringLiteral("Browse"));
  // Names for screen readers where no text of the control's own says what it is.
  SpBTNDefaultSaveFolder->setAccessibleName(QStringLiteral("Choose default folder"));
  EDTDefaultSaveFolder->setAccessibleName(QStringLiteral("Default folder"));
  auto* FolderRow = new QHBoxLayout;
  // The left margin indents the edit row under the radio buttons.
  FolderRow->setContentsMargins(20, 0, 0, 0);
  FolderRow->addWidget(EDTDefaultSaveFolder, 1);
  FolderRow->addWidget(SpBTNDefaultSaveFolder);
  auto* SaveLayout = new QVBoxLayout(PanelSaveDefault);
  SaveLayout->addWidget(LBLDefaultSaveFolder);
  SaveLayout->addWidget(RadioBtnSaveInSourcefolder);
  SaveLayout->addWidget(RadioBtnSaveInFollFolder);
  SaveLayout->addLayout(FolderRow);

  PanelWhichFileExt = Panel("PanelWhichFileExt", this);
  LBLFileExtension =
      Heading("LBLFileExtension", QStringLiteral("Name of the Playlist?"), PanelWhichFileExt, 0);
  RadioBtnPlaylistTitleAlwaysAsk = Named<QRadioButton>(
      "RadioBtnPlaylistTitleAlwaysAsk", QStringLiteral("always ask me..."), PanelWhichFileExt);
  RadioBtnPlaylistTitleFollowing =
      Named<QRadioButton>("RadioBtnPlaylistTitleFollowing",
                          QStringLiteral("following playlisttitle:"), PanelWhichFileExt);
  EDTPlaylistTitle = Named<QLineEdit>("EDTPlaylistTitle", PanelWhichFileExt);
  EDTPlaylistTitle->setAccessibleName(QStringLiteral("Playlist title"));
  LBLExtension = Named<QLabel>("LBLExtension", QStringLiteral(".m3u"), PanelWhichFileExt);
  auto* TitleRow = new QHBoxLayout;
  TitleRow->setContentsMargins(20, 0, 0, 0);
  TitleRow->addWidget(EDTPlaylistTitle, 1);
  TitleRow->addWidget(LBLExtension);
  auto* TitleLayout = new QVBoxLayout(PanelWhichFileExt);
  TitleLayout->addWidget(LBLFileExtension);
  TitleLayout->addWidget(RadioBtnPlaylistTitleAlwaysAsk);
  TitleLayout->addWidget(RadioBtnPlaylistTitleFollowing);
  TitleLayout->addLayout(TitleRow);

  PanelPlayListPathOptions = Panel("PanelPlayListPathOptions", this);
  LBLPlaylistPathOptions =
      Heading("LBLPlaylistPathOptions", QStringLiteral("Path absolut or relativ?"),
              PanelPlayListPathOptions, 0);
  RadioBtnAbsolut =
      Named<QRadioButton>("RadioBtnAbsolut", QStringLiteral("Absolut"), PanelPlayListPathOptions);
  RadioBtnRelativ =
      Named<QRadioButton>("RadioBtnRelativ", QStringLiteral("Relativ"), PanelPlayListPathOptions);
  auto* PathRow = new QHBoxLayout;
  PathRow->addWidget(RadioBtnAbsolut);
  PathRow->addSpacing(24);
  PathRow->addWidget(RadioBtnRelativ);
  PathRow->addStretch(1);
  auto* PathLayout = new QVBoxLayout(PanelPlayListPathOptions);
  PathLayout->addWidget(LBLPlaylistPathOptions);
  PathLayout->addLayout(PathRow);

  // What the song table lists and how it shows lengths; like the radio buttons, a click changes
  // the settings at once.
  PanelSongTable = Panel("PanelSongTable", this);
  CheckBoxSubFolders =
      Named<QCheckBox>("CheckBoxSubFolders", QStringLiteral("Include sub-folders"), PanelSongTable);
  CheckBoxMinutesSeconds = Named<QCheckBox>(
      "CheckBoxMinutesSeconds", QStringLiteral("Show lengths as minutes:seconds"), PanelSongTable);
  auto* TableLayout = new QVBoxLayout(PanelSongTable);
  TableLayout->addWidget(CheckBoxSubFolders);
  TableLayout->addWidget(CheckBoxMinutesSeconds);

  PanelBottom = Named<QFrame>("PanelBottom", this);
  BitBtnSave = Named<QPushButton>("BitBtnSave", style()->standardIcon(QStyle::SP_DialogSaveButton),
                                  QStringLiteral("&Save"), PanelBottom);
  BitBtnCancel =
      Named<QPushButton>("BitBtnCancel", style()->standardIcon(QStyle::SP_DialogCancelButton),
                         QStringLiteral("Cancel"), PanelBottom);
  // Enter in the dialog presses Save.
  BitBtnSave->setDefault(true);
  auto* BottomLayout = new QHBoxLayout(PanelBottom);
  BottomLayout->setContentsMargins(0, 0, 0, 0);
  BottomLayout->addStretch(1);
  BottomLayout->addWidget(BitBtnSave);
  BottomLayout->addWidget(BitBtnCancel);

  auto* Layout = new QVBoxLayout(this);
  Layout->setSpacing(8);
  Layout->addWidget(PanelSaveDefault);
  Layout->addWidget(PanelWhichFileExt);
  Layout->addWidget(PanelPlayListPathOptions);
  Layout->addWidget(PanelSongTable);
  Layout->addStretch(1);
  Layout->addWidget(PanelBottom);
  // The table options below the three panels of before make the dialog that much higher.
  setFixedSize(433, 372 + PanelSongTable->sizeHint().height() + Layout->spacing());

  // A radio button checked from code raises its handler as a click would.
  for (QRadioButton* R : {RadioBtnSaveInSourcefolder, RadioBtnSaveInFollFolder})
    connect(R, &QRadioButton::toggled, this, [this](bool On) {
      // toggled fires for the button turned off and for the one turned on; only the one turned on
      // runs the handler, so each choice runs it once.
      if (On)
        RunGuarded([this] { RadioBtnSaveInClick(); });
    });
  for (QRadioButton* R : {RadioBtnPlaylistTitleAlwaysAsk, RadioBtnPlaylistTitleFollowing})
    connect(R, &QRadioButton::toggled, this, [this](bool On) {
      if (On)
        RunGuarded([this] { RadioBtnPlaylistTitle(); });
    });
  for (QRadioButton* R : {RadioBtnAbsolut, RadioBtnRelativ})
    connect(R, &QRadioButton::toggled, this, [this](bool On) {
      if (On)
        RunGuarded([this] { RadioBtnAbsolutOrRelativClick(); });
    });
  // Each box changes its own setting only: showing the dialog checks them one after the other.
  connect(CheckBoxSubFolders, &QCheckBox::toggled, this,
          [](bool On) { Settings->IncludeSubFolders = On; });
  connect(CheckBoxMinutesSeconds, &QCheckBox::toggled, this,
          [](bool On) { Settings->ShowMinutesSeconds = On; });
  connect(SpBTNDefaultSaveFolder, &QToolButton::clicked, this,
          Guarded([this] { SpBTNDefaultSaveFolderClick(); }));
  connect(BitBtnSave, &QPushButton::clicked, this, [this] {
    // Reset before each click so a previous click's values do not carry over.
    CloseRequested = false;
    Wrote = false;
    RunGuarded([this] { BitBtnSaveClick(); });
    // What Save wrote is what a later Cancel goes back to.
    if (Wrote) {
      Before = *Settings;
      // Makes done() report the settings as saved even if the dialog is later closed by Cancel.
      WroteSinceShown = true;
    }
    // The dialog closes with the Cancel result, also when writing the file failed.
    if (CloseRequested) {
      // SaveClosing is true only while reject() runs, so done() keeps the current Settings. It is
      // reset afterwards so a later Cancel restores again.
      SaveClosing = true;
      reject();
      SaveClosing = false;
    }
  });
  // Cancel, Escape and the close box all end in reject() and so in done().
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormSettings::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // A restore from the task bar is a spontaneous show: it must not reset what the user typed.
  if (!Event->spontaneous())
    RunGuarded([this] { FormShow(); });
}

// QDialog routes accept(), reject() and closing through done(), so this runs once for every close.
void TFormSettings::done(int Result) {
  SavedOnClose = SaveClosing || WroteSinceShown;
  // Before stays empty until the first showing, and then nothing is restored.
  if (!SaveClosing && Before)
    *Settings = *Before;
  QDialog::done(Result);
}

void TFormSettings::FormShow() {
  // The snapshot comes before setChecked, since checking a radio button runs its handler, which
  // writes into Settings.
  Before = *Settings;
  WroteSinceShown = false;
  if (Settings->SaveInFollowingFolder != 0) {
    // setChecked raises no toggled for a button that is already checked. The explicit set-up below
    // covers that case.
    RadioBtnSaveInFollFolder->setChecked(true);
    SetEditInUse(EDTDefaultSaveFolder, true, QString::fromStdString(Settings->DefaultPath));
    SpBTNDefaultSaveFolder->setEnabled(true);
  } else {
    RadioBtnSaveInSourcefolder->setChecked(true);
    SetEditInUse(EDTDefaultSaveFolder, false);
    SpBTNDefaultSaveFolder->setEnabled(false);
  }
  if (Settings->PlaylistTitleFollowing != 0) {
    RadioBtnPlaylistTitleFollowing->setChecked(true);
    // Any non-zero value becomes 1, because BitBtnSaveClick compares with 1.
    Settings->PlaylistTitleFollowing = 1;
    SetEditInUse(EDTPlaylistTitle, true, QString::fromStdString(Settings->PlaylistTitle));
  } else {
    RadioBtnPlaylistTitleAlwaysAsk->setChecked(true);
    Settings->PlaylistTitleFollowing = 0;
    SetEditInUse(EDTPlaylistTitle, false);
  }
  if (Settings->RelativePaths != 0)
    RadioBtnRelativ->setChecked(true);
  else
    RadioBtnAbsolut->setChecked(true);
  // Each box writes its own field only when its state changes.
  CheckBoxSubFolders->setChecked(Settings->IncludeSubFolders);
  CheckBoxMinutesSeconds->setChecked(Settings->ShowMinutesSeconds);
}

void TFormSettings::RadioBtnSaveInClick() {
  if (RadioBtnSaveInSourcefolder->isChecked()) {
    Settings->SaveInFollowingFolder = 0;
    SetEditInUse(EDTDefaultSaveFolder, false);
    SpBTNDefaultSaveFolder->setEnabled(false);
  } else {
    Settings->SaveInFollowingFolder = 1;
    SetEditInUse(EDTDefaultSaveFolder, true, QString::fromStdString(Settings->DefaultPath));
    SpBTNDefaultSaveFolder->setEnabled(true);
  }
}

void TFormSettings::RadioBtnPlaylistTitle() {
  if (RadioBtnPlaylistTitleAlwaysAsk->isChecked()) {
    Settings->PlaylistTitleFollowing = 0;
    SetEditInUse(EDTPlaylistTitle, false);
  } else {
    Settings->PlaylistTitleFollowing = 1;
    SetEditInUse(EDTPlaylistTitle, true, QString::fromStdString(Settings->PlaylistTitle));
  }
}

void TFormSettings::RadioBtnAbsolutOrRelativClick() {
  // Absolut gives 0 and Relativ gives 1, the inverse of "playlistrelativ" in the file.
  Settings->RelativePaths = RadioBtnAbsolut->isChecked() ? 0 : 1;
}

void TFormSettings::SpBTNDefaultSaveFolderClick() {
  // The picker's result replaces the edit's text whatever it is.
  EDTDefaultSaveFolder->setText(QString::fromStdString(
      SharedFunctions->BrowseForFolder("Select the Path", DocumentsFolder())));
}

void TFormSettings::BitBtnSaveClick() {
  // The folder.
  if (Settings->SaveInFollowingFolder == 1) {
    const std::string Typed = EDTDefaultSaveFolder->text().toStdString();
    if (!Typed.empty()) {
      // The typed text is converted from the system's 8-bit encoding for the check and stored as
      // typed.
      if (platform::DirectoryExists(platform::SystemToWide(Typed))) {
        Settings->DefaultPath = Typed;
        Close();
      } else {
        // Nothing is saved in place of a folder that is not there: the user is told, and the
        // typed text stays in the box to be corrected.
        ShowMessage("The folder " + Typed + " does not exist.");
        // Returning here skips the title and the file: Wrote stays false and Before is unchanged.
        return;
      }
    } else {
      // An empty box opens the picker at the Documents folder. The result also fills the box.
      const std::string Chosen = SharedFunctions->BrowseForFolder(
          "The Path is empty, please select one", DocumentsFolder());
      EDTDefaultSaveFolder->setText(QString::fromStdString(Chosen));
      if (!Chosen.empty()) {
        Settings->DefaultPath = Chosen;
        Close();
      } else {
        // No folder chosen: nothing is saved in its place; the dialog stays open to pick one.
        ShowMessage("It is still empty");
        // As above, nothing is written, and the dialog stays open.
        return;
      }
    }
  } else {
    Settings->SaveInFollowingFolder = 0;
    Close();
  }

  // The title.
  if (Settings->PlaylistTitleFollowing == 1) {
    // A non-empty title is stored as typed, without trimming.
    if (!EDTPlaylistTitle->text().isEmpty()) {
      Settings->PlaylistTitle = EDTPlaylistTitle->text().toStdString();
    } else {
      std::string Title;
      const TModalResult Answer = Dialogs().InputWithIgnore(
          "Attention",
          "You don't have enter a playlisttitle.\r\nPlease enter a title or you where ever ask "
          "before saving",
          Title);
      // Only OK with a title stores it. Ignore, Escape, the close box and an empty title all
      // leave the playlists asking for their title: an empty stored title would name every
      // playlist ".m3u".
      if (Answer == TModalResult::mrOk && !Title.empty()) {
        Settings->PlaylistTitleFollowing = 1;
        Settings->PlaylistTitle = Title;
      } else {
        // Example: Ignore, or OK with an empty title, sets 0, and the next showing checks "always
        // ask me...".
        Settings->PlaylistTitleFollowing = 0;
      }
    }
  }

  // The file, whatever happened above.
  Settings->SaveSettings();
  // Reached only when SaveSettings returns. A throw leaves Wrote false, so Before is not moved.
  Wrote = true;
}
