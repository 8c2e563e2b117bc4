/*
 * Builds the version text from the compile-time numbers. VersionText adds the suffix and trims the
 * blanks around it.
 */
#include "about/VersionInformation.h"

namespace {

std::string BuildVersion() {
  return std::to_string(VersionMajor) + "." + std::to_string(VersionMinor) + "." +
         std::to_string(VersionRelease);
}

} // namespace

const std::string ProgramVersion = BuildVersion();

std::string VersionText() {
  const std::string Text = ProgramVersion + " " + VersionSuffix;
  const auto First = Text.find_first_not_of(' ');
  if (First == std::string::npos)
    return {};
  // With an empty suffix, "0.2.0 " becomes "0.2.0".
  return Text.substr(First, Text.find_last_not_of(' ') - First + 1);
}
