/*
 * Implements the dialog calls by appending a TAsked record to Asked and then, where an answer is
 * needed, taking the oldest TAnswer from the Answers queue through Next. A test therefore queues
 * answers in the order the questions will come, then reads Asked to check what was asked.
 */
#include "tests/ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

// Every caller pushes to Asked before calling this, so Asked.back() exists here. An empty queue is
// a non-fatal test failure and answers Cancel with empty text, so the code under test goes on
// along its cancel path.
TAnswer TScriptedDialogs::Next() {
  if (Answers.empty()) {
    ADD_FAILURE() << "a question nobody expected: " << Asked.back().Caption << " / "
                  << Asked.back().Text;
    return {TModalResult::mrCancel, ""};
  }
  TAnswer A = Answers.front();
  Answers.pop_front();
  return A;
}

TModalResult TScriptedDialogs::MessageBox(const std::string& Text, const std::string& Caption,
                                          TMsgType Type, TMsgButtons Buttons) {
  Asked.push_back({"message", Caption, Text, Type, Buttons, ""});
  // An OK-only message takes nothing from the queue, so queued answers stay lined up with the
  // questions that need them.
  if (Buttons == TMsgButtons::mbOK)
    return TModalResult::mrOk; // a plain message needs no answer
  return Next().Result;
}

// The length limit is ignored. Only mrOk writes the answer's text into Value; any other result
// leaves Value unchanged and returns false.
bool TScriptedDialogs::InputQuery(const std::string& Caption, const std::string& Prompt,
                                  std::string& Value, int) {
  Asked.push_back({"input", Caption, Prompt, TMsgType::mtInformation, TMsgButtons::mbOK, Value});
  const TAnswer A = Next();
  if (A.Result != TModalResult::mrOk)
    return false;
  Value = A.Text;
  return true;
}

TModalResult TScriptedDialogs::InputWithIgnore(const std::string& Caption,
                                               const std::string& Prompt, std::string& Value) {
  Asked.push_back({"ignore", Caption, Prompt, TMsgType::mtInformation, TMsgButtons::mbOK, Value});
  const TAnswer A = Next();
  // Unlike InputQuery, Value takes the answer's text whatever the result, including Cancel and
  // Ignore.
  Value = A.Text;
  return A.Result;
}

// The start folder is recorded in Text. The answer's Result is not read, so only an empty text
// tells the caller that nothing was chosen.
std::string TScriptedDialogs::ChooseFolder(const std::string& Caption,
                                           const std::string& StartFolder) {
  Asked.push_back({"folder", Caption, StartFolder, TMsgType::mtInformation, TMsgButtons::mbOK, ""});
  return Next().Text;
}
