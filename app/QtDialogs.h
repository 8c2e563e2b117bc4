#pragma once
// The dialog seam's Qt side: real message boxes, input prompts and the folder chooser, modal
// to the active window.

#include "functions/Dialogs.h"

class TQtDialogs : public TDialogs {
public:
  TModalResult MessageBox(const std::string& Text, const std::string& Caption, TMsgType Type,
                          TMsgButtons Buttons) override;
  bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value,
                  int MaxLength) override;
  TModalResult InputWithIgnore(const std::string& Caption, const std::string& Prompt,
                               std::string& Value) override;
  std::string ChooseFolder(const std::string& Caption, const std::string& StartFolder) override;
};

// Sets the MP3 library's error hook: an unexpected library error shows a critical box with the
// caption the library gives ("Error" or "Error Error").
void InstallLibraryErrorHook();
