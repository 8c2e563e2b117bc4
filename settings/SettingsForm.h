#pragma once
// TFormSettings: the dialog that edits the global Settings. Radio buttons change Settings at
// once; "&Save" commits the folder and title texts and writes "settings.ini".

#include <QDialog>

#include "settings/SettingsData.h"

#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TFormSettings : public QDialog {
public:
  explicit TFormSettings(QWidget* Owner = nullptr);

  void FormShow();
  void RadioBtnSaveInClick();
  void RadioBtnPlaylistTitle();
  void RadioBtnAbsolutOrRelativClick();
  void SpBTNDefaultSaveFolderClick();
  void BitBtnSaveClick();
  // True when the last showing ended through Save; Cancel, Escape and the close box undo every
  // choice made in the dialog since it was shown (or since a Save that kept it open).
  bool Saved() const { return SavedOnClose; }

  QFrame* PanelSaveDefault;
  QLabel* LBLDefaultSaveFolder;
  QRadioButton* RadioBtnSaveInSourcefolder;
  QRadioButton* RadioBtnSaveInFollFolder;
  QLineEdit* EDTDefaultSaveFolder;
  QToolButton* SpBTNDefaultSaveFolder;
  QFrame* PanelWhichFileExt;
  QLabel* LBLFileExtension;
  QRadioButton* RadioBtnPlaylistTitleAlwaysAsk;
  QRadioButton* RadioBtnPlaylistTitleFollowing;
  QLineEdit* EDTPlaylistTitle;
  QLabel* LBLExtension;
  QFrame* PanelPlayListPathOptions;
  QLabel* LBLPlaylistPathOptions;
  QRadioButton* RadioBtnAbsolut;
  QRadioButton* RadioBtnRelativ;
  QFrame* PanelSongTable;
  QCheckBox* CheckBoxSubFolders;
  QCheckBox* CheckBoxMinutesSeconds;
  QFrame* PanelBottom;
  QPushButton* BitBtnSave;
  QPushButton* BitBtnCancel;

protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;

private:
  // Closing from inside the save handler waits until the handler has finished.
  void Close() { CloseRequested = true; }
  bool CloseRequested = false;
  bool SaveClosing = false;
  bool Wrote = false;
  bool WroteSinceShown = false;
  bool SavedOnClose = false;
  // The settings as the dialog found them, or as its last Save wrote them.
  std::optional<TSettingsData> Before;
};

// Enabled and white with its text, or emptied, disabled and grey.
void SetEditInUse(QLineEdit* Edit, bool InUse, const QString& Text = QString());

// Created once at start-up, shown modally from the main window.
extern TFormSettings* FormSettings;
