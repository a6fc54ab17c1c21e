// fake_shell.cc
//
// Recording shell for tests.

#include "support/fake_shell.h"

namespace testing_support {

namespace {

// Lower-cases only ASCII A to Z by adding 32, so ".PDF" finds the ".pdf" entry. The leading dot is
// kept, so table keys must carry it.
std::string Key(const std::string& extension) {
  std::string key = extension;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return key;
}

}  // namespace

bool FakeShell::Open(const std::string& target) {
  // Nothing is opened; the target is recorded and the answer comes from succeed.
  calls.push_back({"open", {target}});
  return succeed;
}

bool FakeShell::StartProgram(const std::string& program, const std::vector<std::string>& args) {
  // The program and its arguments go into one flat list: StartProgram("ed", {"a"}) records
  // {"start", {"ed", "a"}}.
  Call call{"start", {program}};
  call.args.insert(call.args.end(), args.begin(), args.end());
  calls.push_back(std::move(call));
  return succeed;
}

std::string FakeShell::MimeTypeForExtension(const std::string& extension) {
  // A missing extension gives an empty string here, and an empty list from OpenWithPrograms.
  auto it = mime_types.find(Key(extension));
  return it == mime_types.end() ? "" : it->second;
}

std::string FakeShell::DefaultAppForExtension(const std::string& extension) {
  auto it = default_apps.find(Key(extension));
  return it == default_apps.end() ? "" : it->second;
}

std::vector<std::string> FakeShell::OpenWithPrograms(const std::string& extension) {
  auto it = programs.find(Key(extension));
  return it == programs.end() ? std::vector<std::string>() : it->second;
}

bool FakeShell::RegisterFileType(const std::string& extension, const std::string& description,
                                 const std::string& program) {
  // The extension is recorded as passed, without the lower-casing the look-ups apply.
  calls.push_back({"register", {extension, description, program}});
  return succeed;
}

}  // namespace testing_support
