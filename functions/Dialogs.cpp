/*
 * Routes every dialog call through Dialogs(), which gives the installed TDialogs or, while none is
 * installed, a fallback that prints messages to standard error and cancels every question.
 * ShowMessage, ShowErrorBox and InputBox build on it, with the stored application title as
 * caption.
 */
#include "functions/Dialogs.h"

#include <cstdio>

namespace {

class TFallbackDialogs : public TDialogs {
public:
  TModalResult MessageBox(const std::string& Text, const std::string& Caption, TMsgType,
                          TMsgButtons Buttons) override {
    std::fprintf(stderr, "%s: %s\n", Caption.c_str(), Text.c_str());
    // Closing counts as Cancel, so the fallback answers mrOk only for an OK-only box and mrCancel
    // for every box that offers a choice.
    return Buttons == TMsgButtons::mbOK ? TModalResult::mrOk : TModalResult::mrCancel;
  }
  bool InputQuery(const std::string&, const std::string&, std::string&, int) override {
    return false;
  }
  TModalResult InputWithIgnore(const std::string&, const std::string&, std::string&) override {
    return TModalResult::mrCancel;
  }
  std::string ChooseFolder(const std::string&, const std::string&) override { return {}; }
};

TFallbackDialogs Fallback;
TDialogs* Current = nullptr;
std::string Title;

} // namespace

TDialogs& Dialogs() {
  return Current != nullptr ? *Current : Fallback;
}

void SetDialogs(TDialogs* Implementation) {
  Current = Implementation;
}

const std::string& ApplicationTitle() {
  return Title;
}

void SetApplicationTitle(const std::string& NewTitle) {
  Title = NewTitle;
}

void ShowMessage(const std::string& Text) {
  Dialogs().MessageBox(Text, Title, TMsgType::mtInformation, TMsgButtons::mbOK);
}

void ShowErrorBox(const std::string& Text) {
  Dialogs().MessageBox(Text, Title, TMsgType::mtError, TMsgButtons::mbOK);
}

std::string InputBox(const std::string& Caption, const std::string& Prompt,
                     const std::string& Default) {
  std::string Value = Default;
  // On Cancel the default comes back even if the implementation changed Value.
  if (!Dialogs().InputQuery(Caption, Prompt, Value, 0))
    return Default;
  return Value;
}
