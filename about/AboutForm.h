#pragma once
// TFormAbout: program name, version, authors, licence, logo and the outside work included.

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QFrame;
class QPlainTextEdit;
class QPushButton;

class TFormAbout : public QDialog {
public:
  explicit TFormAbout(QWidget* Owner = nullptr);

  // Builds a fresh window, fills it, shows it modally and frees it. The logo comes from
  // ProgramDir + "images/brisol_97.jpg", else from the first of DataDirs (the installed
  // program's data folders) that holds "images/brisol_97.jpg"; when it cannot be loaded the
  // error is raised and no window is shown.
  static void ShowAbout(const std::string& Version);
  static void ShowAbout(const std::string& Version, const std::u16string& ProgramDir,
                        const std::vector<std::u16string>& DataDirs = {});
  // Four CR LF lines per component the program includes.
  static std::string ThirdPartyText();

  QFrame* PanelTop;
  QLabel* IMGCompany;
  QLabel* LBLProgramName;
  QLabel* LBLVersion;
  QLabel* LBLVersionNumber;
  QLabel* LBLProgrammer;
  QLabel* LBLCoderName;
  QLabel* LBLLicense;
  QLabel* LBLLicenseDescription;
  QLabel* LBLWeb;
  QLabel* LBLWebAdress;
  QLabel* LBLEMail;
  QLabel* LBLEMailAdress;
  QFrame* PanelSeparator;
  QFrame* PanelThirdParty;
  QLabel* LBLThirdParty;
  QPlainTextEdit* MemoThirdParty;
  QFrame* PanelBottom;
  QPushButton* BTNOK;

private:
  void LoadLogo(const std::u16string& FileName);
};

// Created at start-up with the other windows; the About command builds its own window.
extern TFormAbout* FormAbout;
