#pragma once
// The dialog seam: every message box, question, input prompt and folder chooser that the
// program shows goes through one TDialogs object. The program installs the Qt implementation;
// tests install a scripted one. No Qt here, so the core can ask questions too.
// Texts are the system's 8-bit strings (UTF-8 on Linux).

#include <string>

enum class TMsgType { mtInformation, mtWarning, mtError, mtConfirmation };
enum class TMsgButtons { mbOK, mbOKCancel, mbYesNoCancel };
enum class TModalResult { mrNone, mrOk, mrCancel, mrYes, mrNo, mrIgnore };

class TDialogs {
public:
  virtual ~TDialogs() = default;

  // A message box. Returns the button pressed; closing the box counts as mrCancel (mrOk for a
  // box with OK only). Yes is the default button of mbYesNoCancel.
  virtual TModalResult MessageBox(const std::string& Text, const std::string& Caption,
                                  TMsgType Type, TMsgButtons Buttons) = 0;
  // One-line input with OK and Cancel, pre-filled with Value. True and the answer in Value on
  // OK; false and Value unchanged on Cancel. MaxLength 0 means no limit.
  virtual bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value,
                          int MaxLength) = 0;
  // One-line input with OK and Ignore. mrIgnore for Ignore; mrOk for OK, mrCancel for the close
  // box, both with the edit's text in Value.
  virtual TModalResult InputWithIgnore(const std::string& Caption, const std::string& Prompt,
                                       std::string& Value) = 0;
  // A folder chooser opened at StartFolder; the chosen folder, or "" on cancel.
  virtual std::string ChooseFolder(const std::string& Caption, const std::string& StartFolder) = 0;
};

// The installed implementation. Without one, messages go to standard error and every question
// is answered as cancelled.
TDialogs& Dialogs();
// Installs an implementation (not owned); nullptr restores the fallback.
void SetDialogs(TDialogs* Implementation);

// The application title: the caption of every plain message.
const std::string& ApplicationTitle();
void SetApplicationTitle(const std::string& Title);

// A plain information message with the application title as caption.
void ShowMessage(const std::string& Text);
// The error box for an error that escaped a handler: its text, critical, the application title.
void ShowErrorBox(const std::string& Text);
// The one-line input that gives the default back on Cancel.
std::string InputBox(const std::string& Caption, const std::string& Prompt,
                     const std::string& Default);
