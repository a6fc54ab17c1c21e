// crash_fixture.h
//
// Crash simulation of the operations that change a database. Each
// operation runs once to count its file-system write points, then twice
// per point in each of three ways, each time on a freshly built database:
//
//   killed     the hook of file_faults.h fails that call and every later
//              one, so nothing after it reaches the disk; every object of
//              the run is dropped while the hook still refuses their
//              writes, as a dying process would leave them;
//   power cut  killed, and then every write no fsync made durable is
//              taken back;
//   failed     only that call fails: an I/O error the operation must
//              report, unless it took effect all the same.
//
// Then the hook is disarmed and the database is opened again as the
// desktop program opens it. It must open, pass the integrity check, and
// hold every item saved before the operation, the items the operation
// touches either all as they were or all as the operation leaves them; a
// second open must find the same, and an item added then must get an item
// ID no other item has.
//
// The work folder lives on a memory file system when there is one: fsync
// is free there, and a sweep runs an operation hundreds of times. An
// operation with more than kDefaultPoints points is tried at that many
// evenly spread points (the first and the last among them); QV_CRASH_FULL=1
// tries every point. QV_CRASH_TRACE=1 lists the write points.

#ifndef QV_TESTS_CORE_CRASH_CRASH_FIXTURE_H_
#define QV_TESTS_CORE_CRASH_CRASH_FIXTURE_H_

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/crash/bypass_guard.h"
#include "core/database/database_check.h"
#include "core/database/database_session.h"
#include "core/database/item_operations.h"
#include "core/database/recycle_bin.h"
#include "core/platform/atomic_file.h"
#include "core/platform/file_faults.h"
#include "core/storage/store.h"
#include "core/window/attachments.h"
#include "support/scripted_prompter.h"

namespace crash_test {

using core::database::DatabaseSession;
using core::database::EditResult;
using core::database::ItemTree;
using core::database::OpenStatus;
using core::database::SessionOptions;
using core::database::TreeEditor;
using core::database::TreeNode;
using core::platform::FaultMode;
using core::platform::FileFaults;
using core::storage::ItemRecord;
using core::storage::Store;

inline constexpr int kDefaultPoints = 200;

// Answers every question Yes and records what it was told.
class YesPrompter : public testing_support::ScriptedPrompter {
 public:
  core::platform::Answer Ask(std::string_view question, bool) override {
    questions.emplace_back(question);
    return core::platform::Answer::kYes;
  }
  std::string Told() const {
    std::string out;
    for (const std::string& e : errors) out += (out.empty() ? "" : " | ") + e;
    return out;
  }
};

// ---- Expected and observed items --------------------------------------------

// One item as the database shows it.
struct ItemState {
  bool present = true;  // false: neither in the tree nor in the recycle bin
  bool in_bin = false;  // in the recycle bin, not in the tree
  std::string title;
  std::string parent;   // the parent's title; empty at the top level
  std::string content;  // decoded
  std::vector<std::string> attachments;  // decoded data, in list order

  bool operator==(const ItemState& o) const {
    if (present != o.present) return false;
    if (!present) return true;
    return in_bin == o.in_bin && title == o.title && content == o.content &&
           attachments == o.attachments && (in_bin || parent == o.parent);
  }
};

inline ItemState Absent() {
  ItemState s;
  s.present = false;
  return s;
}

// An item looked up by item ID, or by its title when the ID is not known
// before the operation (items it creates).
struct ExpectedItem {
  int32_t id = 0;
  std::string lookup_title;
  ItemState state;
  std::string Name() const {
    return "'" + (state.present ? state.title : lookup_title) + "'" +
           (id > 0 ? " (ID " + std::to_string(id) + ")" : "");
  }
};

// Every item the check looks at, as one possible end state of the database.
using Outcome = std::vector<ExpectedItem>;

inline std::string Shown(const std::string& text) {
  std::string out = text.size() > 40 ? text.substr(0, 40) + "..." : text;
  for (char& c : out) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return "\"" + out + "\"";
}

inline std::string Describe(const ItemState& s) {
  if (!s.present) return "missing";
  std::string out = s.in_bin ? "in the recycle bin" : "in the tree";
  out += " titled " + Shown(s.title);
  if (!s.in_bin) out += s.parent.empty() ? " at the top" : " below " + Shown(s.parent);
  out += ", content " + Shown(s.content);
  out += ", " + std::to_string(s.attachments.size()) + " attachment(s)";
  return out;
}

// Reads what an open database shows of the items.
class Observer {
 public:
  Observer(DatabaseSession& session, core::platform::Prompter& prompter)
      : session_(session), editor_(session, prompter) {
    Store& store = session.store();
    session.tree().ForEach([&](TreeNode* n) {
      if (n->item_id != 0 && !core::database::IsInCategoriesBranch(n)) nodes_.push_back(n);
      return true;
    });
    TreeNode* bin_node = core::database::FindRecycleBin(store, session.tree());
    if (bin_node != nullptr) {
      core::database::RecycleBin bin(editor_, bin_node);
      if (bin.Load()) bin_ = bin.entries();
    }
  }

  // The state of the item, and in *problem what is wrong beyond any
  // expectation (shown twice, in the tree and the bin at once).
  ItemState Find(const ExpectedItem& want, std::string* problem) {
    auto matches_node = [&](const TreeNode* n) {
      return want.id > 0 ? n->item_id == want.id : n->title == want.lookup_title;
    };
    auto matches_entry = [&](const core::database::BinEntry& e) {
      return e.readable && (want.id > 0 ? e.item_id == want.id : e.title == want.lookup_title);
    };
    std::vector<const TreeNode*> nodes;
    for (const TreeNode* n : nodes_) {
      if (matches_node(n)) nodes.push_back(n);
    }
    std::vector<const core::database::BinEntry*> entries;
    for (const auto& e : bin_) {
      if (matches_entry(e)) entries.push_back(&e);
    }
    if (nodes.size() > 1) *problem = "shown " + std::to_string(nodes.size()) + " times in the tree";
    if (entries.size() > 1) {
      *problem = "listed " + std::to_string(entries.size()) + " times in the recycle bin";
    }
    if (!nodes.empty() && !entries.empty()) *problem = "both in the tree and in the recycle bin";
    ItemState s;
    if (!nodes.empty()) {
      const TreeNode* n = nodes.front();
      s.title = n->title;
      s.parent = n->ParentNode() ? n->ParentNode()->title : "";
      ReadRecord(n->offset, &s);
    } else if (!entries.empty()) {
      s.in_bin = true;
      s.title = entries.front()->title;
      ReadRecord(entries.front()->offset, &s);
    } else {
      s.present = false;
    }
    return s;
  }

 private:
  void ReadRecord(int32_t offset, ItemState* s) {
    Store& store = session_.store();
    const ItemRecord r = store.ReadItemRecord(offset).value_or(ItemRecord());
    if (r.content_offset() > 0 && !store.ReadContent(r, &s->content, true)) {
      s->content = "<content does not decode>";
    }
    std::vector<core::window::AttachmentRow> rows;
    core::window::ReadAttachmentRows(store, r, &rows);
    for (const auto& row : rows) {
      std::string data;
      if (!core::window::ReadAttachmentData(store, row.offset, &data)) data = "<unreadable>";
      s->attachments.push_back(data);
    }
  }

  DatabaseSession& session_;
  TreeEditor editor_;
  std::vector<const TreeNode*> nodes_;
  std::vector<core::database::BinEntry> bin_;
};

// The problems of an open database against the outcomes it may show: empty
// when it matches one of them.
inline std::vector<std::string> CompareItems(DatabaseSession& session,
                                             core::platform::Prompter& prompter,
                                             const std::vector<Outcome>& outcomes) {
  Observer observer(session, prompter);
  std::vector<std::string> best;
  bool first = true;
  for (const Outcome& outcome : outcomes) {
    std::vector<std::string> problems;
    for (const ExpectedItem& want : outcome) {
      std::string problem;
      const ItemState seen = observer.Find(want, &problem);
      if (!problem.empty()) problems.push_back("item " + want.Name() + " " + problem);
      if (!(seen == want.state)) {
        problems.push_back("item " + want.Name() + " is " + Describe(seen) + "; expected " +
                           Describe(want.state));
      }
    }
    if (problems.empty()) return {};
    if (first || problems.size() < best.size()) best = problems;
    first = false;
  }
  return best;
}

// ---- The sandbox --------------------------------------------------------------

// A folder for one operation's sweep: base/ holds work/ (wiped before every
// run: databases, index/, backups), tmp/ (the private temporary folder) and
// the registry file the programs read.
class Sandbox {
 public:
  Sandbox() {
    std::string root = "/dev/shm";
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(root.c_str(), W_OK) != 0) {
      root = std::filesystem::temp_directory_path().string();
    }
    std::string pattern = root + "/qvcrash-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) base_ = pattern + "/";
    GuardFolder(base_);
    ::setenv("QV_TEMP_DIR", (base_ + "tmp").c_str(), 1);
    ::setenv("QV_REGISTRY_FILE", (base_ + "registry").c_str(), 1);
  }
  ~Sandbox() {
    FileFaults::Stop();
    GuardFolder("");
    std::error_code ec;
    if (!base_.empty()) std::filesystem::remove_all(base_, ec);
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  bool ok() const { return !base_.empty(); }
  const std::string& base() const { return base_; }
  std::string Work(const std::string& name = "") const { return base_ + "work/" + name; }
  std::string IndexDir() const { return Work("index/"); }
  std::string Db() const { return Work("db.qvnb"); }

  // Empties work/ and makes it and index/ again.
  void Wipe() {
    std::error_code ec;
    std::filesystem::remove_all(Work(), ec);
    ::mkdir(Work().c_str(), 0700);
    ::mkdir(IndexDir().c_str(), 0700);
    id_counter_ = 0;
    verify_id_counter_ = 500;
  }

  // The options of the operation's runs. Their Database IDs count from 1
  // after every Wipe, so each run names the same files.
  SessionOptions Options() { return OptionsCounting(&id_counter_); }
  // The options of the checks after a run: a file that is given an ID of
  // its own there never takes the ID of another file.
  SessionOptions VerifyOptions() { return OptionsCounting(&verify_id_counter_); }

  // A path with the base folder taken off, for reports.
  std::string Relative(std::string text) const {
    for (size_t at; !base_.empty() && (at = text.find(base_)) != std::string::npos;) {
      text.erase(at, base_.size());
    }
    return text;
  }

 private:
  SessionOptions OptionsCounting(int* counter) {
    SessionOptions o;
    o.index_dir = IndexDir();
    o.categories_icon = 2;
    o.bin_icon = 8;
    o.new_database_id = [counter] {
      char buf[40];
      std::snprintf(buf, sizeof buf, "00000000-0000-4000-8000-%012d", ++*counter);
      return std::string(buf);
    };
    return o;
  }

  std::string base_;
  int id_counter_ = 0;
  int verify_id_counter_ = 500;
};

// An open database with the editor a window holds. Dropped as a unit.
struct Window {
  YesPrompter prompter;
  DatabaseSession session;
  std::unique_ptr<TreeEditor> editor;
  bool opened = false;

  Window(const std::string& path, const SessionOptions& options) {
    opened = session.Open(path, options, prompter) == OpenStatus::kOpened;
    if (opened) editor = std::make_unique<TreeEditor>(session, prompter);
  }
  TreeNode* Find(const std::string& title) {
    TreeNode* found = nullptr;
    session.tree().ForEach([&](TreeNode* n) {
      if (n->title != title) return true;
      found = n;
      return false;
    });
    return found;
  }
  // Closes as a window closes: the tree when it changed, then the session.
  // False when a write failed or a failure was shown.
  bool Close() {
    editor.reset();
    core::Status saved;
    if (session.store().tree_changed()) saved = session.SaveTree(&prompter);
    core::Status closed;
    session.Close(&prompter, &closed);
    return saved.ok() && closed.ok() && prompter.errors.empty();
  }
};

// Adds an item as a window does and says when its item ID was handed out
// before (an item of the tree or the recycle bin has it); empty when not.
inline std::string NextItemIdTaken(DatabaseSession& session, YesPrompter& prompter) {
  std::vector<int32_t> ids;
  session.tree().ForEach([&](TreeNode* n) {
    if (n->item_id != 0) ids.push_back(n->item_id);
    return true;
  });
  TreeEditor editor(session, prompter);
  if (TreeNode* bin_node = core::database::FindRecycleBin(session.store(), session.tree())) {
    core::database::RecycleBin bin(editor, bin_node);
    if (bin.Load()) {
      for (const auto& e : bin.entries()) ids.push_back(e.item_id);
    }
  }
  TreeNode* probe = nullptr;
  if (editor.CreateItemWithContent(nullptr, "ID probe", ".txt", "probe", &probe) !=
          EditResult::kDone ||
      probe == nullptr) {
    return "a new item cannot be added";
  }
  if (std::find(ids.begin(), ids.end(), probe->item_id) == ids.end()) return {};
  return "the next item ID, " + std::to_string(probe->item_id) + ", is already taken";
}

inline const char* StatusName(OpenStatus s) {
  switch (s) {
    case OpenStatus::kOpened: return "opened";
    case OpenStatus::kHeldElsewhere: return "held elsewhere";
    case OpenStatus::kNotADatabase: return "not a database";
    case OpenStatus::kPasswordRefused: return "password refused";
    case OpenStatus::kCreateFailed: return "create failed";
    case OpenStatus::kTreeFailed: return "tree failed";
    default: return "other";
  }
}

// Opens path as the desktop program does (twice, closing in between) and
// returns every problem: it does not open, the check reports faults, or
// the items match none of the outcomes. label names the file in messages.
inline std::vector<std::string> VerifyDatabase(Sandbox& box, const std::string& path,
                                               const std::string& label,
                                               const std::vector<Outcome>& outcomes) {
  std::vector<std::string> problems;
  if (!core::platform::FileExists(path)) return {label + ": the file is gone"};
  for (int round = 0; round < 2; ++round) {
    const std::string prefix = label + (round == 0 ? ": " : " (second open): ");
    YesPrompter prompter;
    DatabaseSession session;
    const OpenStatus status = session.Open(path, box.VerifyOptions(), prompter);
    if (status != OpenStatus::kOpened) {
      problems.push_back(prefix + "does not open (" + StatusName(status) + ") " + prompter.Told());
      return problems;
    }
    for (const auto& fault : core::database::CheckDatabase(session.store(), session.tree())) {
      problems.push_back(prefix + "check: " + core::database::FormatFault(fault));
    }
    for (const std::string& p : CompareItems(session, prompter, outcomes)) {
      problems.push_back(prefix + p);
    }
    if (round == 1) {
      const std::string taken = NextItemIdTaken(session, prompter);
      if (!taken.empty()) problems.push_back(prefix + taken);
    }
    session.Close(&prompter);
    if (!problems.empty()) return problems;
  }
  return problems;
}

// ---- The sweep ------------------------------------------------------------------

struct Operation {
  std::string name;
  // Makes the known content with the hook disarmed.
  std::function<void(Sandbox&)> build;
  // The operation, run with the hook armed. Every object it makes is
  // dropped before it returns. True when it says it succeeded (no failure
  // returned or shown).
  std::function<bool(Sandbox&)> run;
  // The problems found after a run; finished says the operation must have
  // taken effect (it ran to its end, or said it succeeded), else the state
  // before it is right as well.
  std::function<std::vector<std::string>(Sandbox&, bool finished)> verify;
};

// The failing points of one mode, grouped by what went wrong.
struct ModeReport {
  int64_t tried = 0;
  std::map<std::string, std::vector<int64_t>> failures;
  size_t failed_points() const {
    size_t n = 0;
    for (const auto& f : failures) n += f.second.size();
    return n;
  }
};

struct SweepReport {
  int64_t points = 0;  // write points of one uninterrupted run
  std::map<int64_t, std::string> point_names;  // "rename work/x -> work/y"
  std::vector<std::string> clean_run_problems;
  // The process killed at a point: that call and every later one fail.
  ModeReport kill;
  // Killed, and the writes no fsync made durable are lost.
  ModeReport power_cut;
  // Only the call at a point fails: the operation must say so, or have
  // taken effect all the same.
  ModeReport fail_once;
  // Calls that bypassed the file layer (bypass_guard.h), each once.
  std::vector<std::string> bypasses;
  std::string Text(const std::string& name) const;
};

inline bool FullSweep() {
  const char* v = std::getenv("QV_CRASH_FULL");
  return v != nullptr && v[0] != '\0' && v[0] != '0';
}

// The points to try out of 1..points.
inline std::vector<int64_t> PointsToTry(int64_t points) {
  std::vector<int64_t> out;
  if (FullSweep() || points <= kDefaultPoints) {
    for (int64_t n = 1; n <= points; ++n) out.push_back(n);
    return out;
  }
  for (int64_t i = 0; i < kDefaultPoints; ++i) {
    out.push_back(1 + i * (points - 1) / (kDefaultPoints - 1));
  }
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

inline std::string Joined(const std::vector<std::string>& lines, const char* sep) {
  std::string out;
  for (const std::string& l : lines) out += (out.empty() ? "" : sep) + l;
  return out;
}

inline SweepReport Sweep(Sandbox& box, const Operation& op) {
  SweepReport report;
  auto note_bypasses = [&report] {
    for (std::string& b : TakeBypasses()) {
      if (std::find(report.bypasses.begin(), report.bypasses.end(), b) == report.bypasses.end()) {
        report.bypasses.push_back(std::move(b));
      }
    }
  };
  // One uninterrupted run: its write points, and the finished outcome.
  box.Wipe();
  op.build(box);
  if (::testing::Test::HasFatalFailure()) return report;
  FileFaults::Start(FaultMode::kCount);
  const bool ok = op.run(box);
  report.points = FileFaults::Stop();
  note_bypasses();
  for (const std::string& line : FileFaults::Trace()) {
    const size_t space = line.find(' ');
    report.point_names[std::stoll(line.substr(0, space))] = box.Relative(line.substr(space + 1));
  }
  report.clean_run_problems = op.verify(box, true);
  if (!ok) report.clean_run_problems.push_back("the operation failed without any fault");

  for (FaultMode mode : {FaultMode::kKillFrom, FaultMode::kPowerCutFrom, FaultMode::kFailOnce}) {
    ModeReport& out = mode == FaultMode::kKillFrom       ? report.kill
                      : mode == FaultMode::kPowerCutFrom ? report.power_cut
                                                         : report.fail_once;
    for (int64_t n : PointsToTry(report.points)) {
      box.Wipe();
      op.build(box);
      if (::testing::Test::HasFatalFailure()) return report;
      FileFaults::Start(mode, n);
      const bool said_ok = op.run(box);
      FileFaults::Stop();
      note_bypasses();
      ++out.tried;
      // A killed run says nothing anyone hears; a run with one failed call
      // that says it succeeded must have taken effect.
      const bool finished = mode == FaultMode::kFailOnce && said_ok;
      std::vector<std::string> problems = op.verify(box, finished);
      if (problems.empty()) continue;
      if (finished) problems.insert(problems.begin(), "the operation said it succeeded");
      for (std::string& p : problems) p = box.Relative(p);
      out.failures[Joined(problems, "\n         ")].push_back(n);
    }
  }
  return report;
}

inline std::string SweepReport::Text(const std::string& name) const {
  auto counts = [](const ModeReport& m) {
    return std::to_string(m.failed_points()) + " of " + std::to_string(m.tried) + " failed";
  };
  std::string out = "[crash] " + name + ": " + std::to_string(points) +
                    " write points; killed: " + counts(kill) + "; power cut: " +
                    counts(power_cut) + "; one failed call: " + counts(fail_once) + "\n";
  for (const std::string& p : clean_run_problems) out += "  uninterrupted run: " + p + "\n";
  for (const std::string& b : bypasses) out += "  bypasses the file layer: " + b + "\n";
  auto point_name = [&](int64_t n) {
    auto it = point_names.find(n);
    return std::to_string(n) + " " + (it != point_names.end() ? it->second : "?");
  };
  for (const auto* mode : {&kill, &power_cut, &fail_once}) {
    for (const auto& [problems, failed] : mode->failures) {
      out += mode == &kill        ? "  killed at:"
             : mode == &power_cut ? "  power cut at:"
                                  : "  one failed call at:";
      // Runs of consecutive points are shown by their first and last.
      for (size_t i = 0; i < failed.size();) {
        size_t j = i;
        while (j + 1 < failed.size() && failed[j + 1] == failed[j] + 1) ++j;
        out += "\n      " + point_name(failed[i]);
        if (j > i) out += "\n      ... " + point_name(failed[j]);
        i = j + 1;
      }
      out += "\n    -> " + problems + "\n";
    }
  }
  if (std::getenv("QV_CRASH_TRACE") != nullptr) {
    out += "  write points of an uninterrupted run:\n";
    for (const auto& [n, what] : point_names) out += "    " + std::to_string(n) + " " + what + "\n";
  }
  return out;
}

// Runs the sweep of op, prints its report, and fails when any point failed.
inline void ExpectSurvivesEveryKill(const Operation& op) {
  Sandbox box;
  ASSERT_TRUE(box.ok());
  const SweepReport report = Sweep(box, op);
  std::printf("%s", report.Text(op.name).c_str());
  std::fflush(stdout);
  EXPECT_GT(report.points, 0);
  EXPECT_TRUE(report.clean_run_problems.empty()) << Joined(report.clean_run_problems, "\n");
  EXPECT_TRUE(report.bypasses.empty())
      << report.bypasses.size() << " file-system calls of '" << op.name
      << "' bypass the file layer of core/platform/file_faults.h";
  EXPECT_EQ(0u, report.kill.failed_points())
      << report.kill.failed_points() << " of " << report.kill.tried << " kill points of '"
      << op.name << "' lose or damage data (see the report above)";
  EXPECT_EQ(0u, report.power_cut.failed_points())
      << report.power_cut.failed_points() << " of " << report.power_cut.tried
      << " power cuts during '" << op.name << "' lose or damage data (see the report above)";
  EXPECT_EQ(0u, report.fail_once.failed_points())
      << report.fail_once.failed_points() << " of " << report.fail_once.tried
      << " single failed calls of '" << op.name
      << "' lose or damage data, or are not reported (see the report above)";
}

}  // namespace crash_test

#endif  // QV_TESTS_CORE_CRASH_CRASH_FIXTURE_H_
