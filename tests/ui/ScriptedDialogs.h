#pragma once
// The dialog seam for window tests: records every question and answers from a queue, so no
// test ever blocks on a real modal dialog.

#include "functions/Dialogs.h"

#include <deque>
#include <string>
#include <vector>

struct TAsked {
  std::string Kind; // "message", "input", "ignore", "folder"
  std::string Caption;
  std::string Text; // message text, prompt, or the folder chooser's start folder
  TMsgType Type = TMsgType::mtInformation;
  TMsgButtons Buttons = TMsgButtons::mbOK;
  std::string Default; // what an input was pre-filled with
};

struct TAnswer {
  TModalResult Result = TModalResult::mrOk;
  std::string Text; // typed text or chosen folder
};

class TScriptedDialogs : public TDialogs {
public:
  TModalResult MessageBox(const std::string& Text, const std::string& Caption, TMsgType Type,
                          TMsgButtons Buttons) override;
  bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value,
                  int MaxLength) override;
  TModalResult InputWithIgnore(const std::string& Caption, const std::string& Prompt,
                               std::string& Value) override;
  std::string ChooseFolder(const std::string& Caption, const std::string& StartFolder) override;

  std::deque<TAnswer> Answers;
  std::vector<TAsked> Asked;

private:
  TAnswer Next();
};
