// command.h
//
// The command table of qvnb. Each command lives in its own cmd_*.cc file
// and registers itself with a static CommandRegistrar.

#ifndef QV_APP_QVNB_COMMAND_H_
#define QV_APP_QVNB_COMMAND_H_

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qvnb {

// The arguments of one command: options ("--name" or "--name VALUE") and
// positional arguments, in order. Options that take a value are declared
// by the command; everything else starting with "--" is a flag.
class Args {
 public:
  Args(const std::vector<std::string>& raw, const std::set<std::string>& value_options);
  bool Flag(const std::string& name) const { return flags_.count(name) > 0; }
  std::optional<std::string> Option(const std::string& name) const;
  // All values given for a repeatable option.
  std::vector<std::string> Options(const std::string& name) const;
  const std::vector<std::string>& positional() const { return positional_; }
  // Flags and options that the command does not know; empty when all are fine.
  std::string Unknown(const std::set<std::string>& known) const;
  bool missing_value() const { return missing_value_; }

 private:
  std::set<std::string> flags_;
  std::vector<std::pair<std::string, std::string>> options_;
  std::vector<std::string> positional_;
  bool missing_value_ = false;
};

struct Command {
  std::string name;
  std::string summary;  // one line for "qvnb --help"
  std::string usage;    // the full text of "qvnb COMMAND --help"
  std::set<std::string> value_options;  // options followed by a value
  std::set<std::string> flags;          // options without a value
  int (*run)(const Args& args) = nullptr;
};

void RegisterCommand(Command command);
const std::vector<Command>& Commands();

struct CommandRegistrar {
  explicit CommandRegistrar(Command command) { RegisterCommand(std::move(command)); }
};

// Runs argv as qvnb does; returns the exit status.
int Main(int argc, char** argv);

}  // namespace qvnb

#endif  // QV_APP_QVNB_COMMAND_H_
