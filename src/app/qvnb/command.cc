// command.cc
//
// Argument parsing, the command table and dispatch of qvnb.

#include "app/qvnb/command.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace qvnb {

namespace {

// A function-local static is created on first use, so registrars running during static
// initialization in other files can add to it before main.
std::vector<Command>& Table() {
  static std::vector<Command> table;
  return table;
}

// Options every command that opens a database accepts.
const std::set<std::string> kCommonValueOptions = {"--index-dir", "--password"};

void PrintOverview() {
  std::cout << "Usage: qvnb COMMAND [OPTIONS] FILE ...\n\n"
               "Inspect and change Quillvane databases (.qvnb) from the terminal.\n\n"
               "Commands:\n";
  std::vector<const Command*> sorted;
  for (const Command& c : Table()) {
    // Commands with an empty summary are left out of the overview but can still be run.
    if (!c.summary.empty()) sorted.push_back(&c);
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const Command* a, const Command* b) { return a->name < b->name; });
  for (const Command* c : sorted) {
    std::string name = c->name;
    // Pads names to 16 columns so the summaries line up; longer names are left as they are.
    name.resize(std::max<size_t>(name.size(), 16), ' ');
    std::cout << "  " << name << c->summary << "\n";
  }
  std::cout << "\nCommon options:\n"
               "  --index-dir DIR  folder of the external tree index files\n"
               "                   (default: the index folder of the user data folder)\n"
               "  --password TEXT  database password (else asked on the terminal)\n\n"
               "Run 'qvnb COMMAND --help' for the options of one command.\n";
}

}  // namespace

Args::Args(const std::vector<std::string>& raw, const std::set<std::string>& value_options) {
  bool only_positional = false;
  for (size_t i = 0; i < raw.size(); ++i) {
    const std::string& a = raw[i];
    // Anything not starting with "--", including single-dash words such as "-h", is positional, as
    // is everything after a bare "--".
    if (only_positional || a.size() < 2 || a.compare(0, 2, "--") != 0) {
      positional_.push_back(a);
      continue;
    }
    if (a == "--") {
      only_positional = true;
      continue;
    }
    std::string name = a;
    std::optional<std::string> value;
    // "--name=value" splits at the first '='; for a flag such as "--yes=1" the value is dropped
    // and only "--yes" is kept.
    if (size_t eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
    }
    if (value_options.count(name)) {
      if (!value) {
        // A value option as the last word sets missing_value_, which Main reports after the help
        // and unknown-option checks.
        if (i + 1 >= raw.size()) {
          missing_value_ = true;
          continue;
        }
        // The next word is taken as the value even if it starts with "--", so "--password --yes"
        // gives the password "--yes".
        value = raw[++i];
      }
      options_.emplace_back(name, *value);
    } else {
      // Every other "--" name is a flag; unknown names are caught later by Unknown.
      flags_.insert(name);
    }
  }
}

std::optional<std::string> Args::Option(const std::string& name) const {
  // Searches from the back, so the last occurrence wins.
  for (auto it = options_.rbegin(); it != options_.rend(); ++it) {
    if (it->first == name) return it->second;
  }
  return std::nullopt;
}

// All values of a repeatable option, in command-line order.
std::vector<std::string> Args::Options(const std::string& name) const {
  std::vector<std::string> out;
  for (const auto& [n, v] : options_) {
    if (n == name) out.push_back(v);
  }
  return out;
}

std::string Args::Unknown(const std::set<std::string>& known) const {
  for (const std::string& f : flags_) {
    // Returns the first unknown flag in the set's sorted order, or an empty string when all are
    // known.
    if (!known.count(f)) return f;
  }
  return {};
}

void RegisterCommand(Command command) { Table().push_back(std::move(command)); }

const std::vector<Command>& Commands() { return Table(); }

int Main(int argc, char** argv) {
  std::vector<std::string> raw(argv + 1, argv + argc);
  if (raw.empty() || raw[0] == "--help" || raw[0] == "-h" || raw[0] == "help") {
    PrintOverview();
    // No arguments at all exit with 2; an explicit help request exits with 0.
    return raw.empty() ? 2 : 0;
  }
  const std::string name = raw[0];
  raw.erase(raw.begin());
  auto it = std::find_if(Table().begin(), Table().end(),
                         [&](const Command& c) { return c.name == name; });
  if (it == Table().end()) {
    std::cerr << "qvnb: unknown command '" << name << "'. Run 'qvnb --help'.\n";
    return 2;
  }
  // The common value options are merged in, so every command reads a value after --index-dir and
  // --password.
  std::set<std::string> value_options = it->value_options;
  value_options.insert(kCommonValueOptions.begin(), kCommonValueOptions.end());
  Args args(raw, value_options);
  // Help is checked before the unknown-option and missing-value checks, so "--help" works
  // alongside bad options.
  if (args.Flag("--help") || args.Flag("-h")) {
    std::cout << it->usage;
    return 0;
  }
  std::set<std::string> known = it->flags;
  known.insert("--help");
  if (std::string bad = args.Unknown(known); !bad.empty()) {
    std::cerr << "qvnb " << name << ": unknown option '" << bad << "'.\n" << it->usage;
    return 2;
  }
  // Reported only after every flag has been found known.
  if (args.missing_value()) {
    std::cerr << "qvnb " << name << ": an option is missing its value.\n" << it->usage;
    return 2;
  }
  return it->run(args);
}

}  // namespace qvnb
