// batch_commands.cc
//
// Commands on many items at once; see batch_commands.h.

#include "ui/window/batch_commands.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include <QApplication>
#include <QFont>
#include <QProgressDialog>

#include "core/base/messages.h"
#include "core/batch/content_batch.h"
#include "core/util/data_folders.h"
#include "ui/window/batch_replace_dialog.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_window.h"
#include "ui/window/edit_tree_dialog.h"
#include "ui/window/qt_prompter.h"
#include "ui/window/viewer_host.h"

namespace ui {
namespace {

// The window's prompter for messages; progress also goes to a progress
// dialog whose Cancel button stops the walk between two items.
class BatchProgress final : public core::platform::Prompter {
 public:
  // The range 0 to 0 shows a busy bar until Progress sets a maximum; 800 ms keeps it from showing
  // for short walks; auto close and reset are off, so reaching the maximum neither hides the
  // dialog nor clears wasCanceled mid-walk.
  BatchProgress(DatabaseWindow* window, const QString& caption)
      : m_window(window),
        m_dialog(caption, QStringLiteral("Cancel"), 0, 0, window) {
    m_dialog.setObjectName(QStringLiteral("BatchProgress"));
    m_dialog.setWindowTitle(applicationTitle());
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setMinimumDuration(800);
    m_dialog.setAutoClose(false);
    m_dialog.setAutoReset(false);
  }
  // Messages and questions go straight to the window's prompter; only progress and cancelling pass
  // through the dialog.
  void Inform(std::string_view message) override { m_window->prompter().Inform(message); }
  void Error(std::string_view message) override { m_window->prompter().Error(message); }
  void ReportFailure(std::string_view message, const core::Status& cause) override {
    m_window->prompter().ReportFailure(message, cause);
  }
  core::platform::Answer Ask(std::string_view question, bool with_cancel) override {
    return m_window->prompter().Ask(question, with_cancel);
  }
  std::optional<std::string> AskPassword(std::string_view caption) override {
    return m_window->prompter().AskPassword(caption);
  }
  // Progress also reaches the window's own prompter. QProgressDialog takes int, so the maximum is
  // clamped to INT32_MAX and the position to the maximum: a maximum of 5000000000 becomes
  // 2147483647.
  void Progress(int64_t position, int64_t maximum) override {
    m_window->qtPrompter().Progress(position, maximum);
    const int max = static_cast<int>(std::min<int64_t>(maximum, int64_t{INT32_MAX}));
    if (m_dialog.maximum() != max) m_dialog.setMaximum(max);
    m_dialog.setValue(static_cast<int>(std::min<int64_t>(position, max)));
  }
  bool Cancelled() override { return m_dialog.wasCanceled(); }

 private:
  DatabaseWindow* m_window;
  QProgressDialog m_dialog;
};

// A batch content change needs an editor and a writable database; otherwise it beeps and returns
// false.
bool mayChangeContent(DatabaseWindow* window) {
  if (!window->editor() || window->readOnly()) {
    beep();
    return false;
  }
  return true;
}

// Runs a batch walk: the item shown is let go first (its editors store
// their text), then shown again with its new content.
void runBatch(DatabaseWindow* window, const QString& caption,
              const std::function<core::batch::ContentBatchResult(
                  const core::batch::ContentBatchOptions&)>& walk) {
  window->viewers()->saveAndCloseViewers();
  core::batch::ContentBatchResult result;
  {
    BatchProgress progress(window, caption);
    core::batch::ContentBatchOptions options;
    options.prompter = &progress;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    result = walk(options);
    QApplication::restoreOverrideCursor();
  }
  window->hideProgress();
  window->viewers()->showSelectedItem(window->selectedNode());
  // A refused walk only beeps; a failure is shown and then, if the walk stopped early, the count
  // of changed items is reported instead of the success sound.
  if (result.refused) return beep();
  if (!result.failure.ok()) showOperationFailure(result.failure);
  if (result.stopped_early()) {
    showInfo(QString::fromStdString(
        core::BatchStoppedMessage(static_cast<int64_t>(result.changed.size()))));
    return;
  }
  playSound();
}

}  // namespace

void editTreeView(DatabaseWindow* window) {
  // Without an editor or in read-only mode this returns silently, unlike the other commands; an
  // empty tree beeps.
  if (!window->editor() || window->readOnly()) return;
  if (window->session().tree().empty()) return beep();
  EditTreeDialog dialog(window);
  dialog.exec();
}

void moveSelectionTo(DatabaseWindow* window) {
  DatabaseWindow::Node* node = window->selectedNode();
  // Without an editor, write access or a selected node it beeps; the dialog opens on the selected
  // node.
  if (!window->editor() || window->readOnly() || !node) return beep();
  EditTreeDialog dialog(window, node);
  dialog.exec();
}

void batchReplace(DatabaseWindow* window) {
  if (!mayChangeContent(window)) return;
  BatchReplaceDialog dialog(window);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string find = dialog.findText().toStdString();
  const std::string replacement = dialog.replacementText().toStdString();
  // An empty find text does nothing, even after the dialog was accepted.
  if (find.empty()) return;
  // New text takes the application font; a font sized in pixels reports a point size of -1, so the
  // max with 1 keeps the size positive.
  core::formats::TextDefaults defaults;
  const QFont font = QApplication::font();
  defaults.font_name = font.family().toStdString();
  defaults.font_size = std::max(font.pointSize(), 1);
  runBatch(window, QStringLiteral("Batch Replace"), [&](const auto& options) {
    // The core receives the list of text extensions with the texts and defaults, and walks the
    // items with the progress prompter.
    return core::batch::ReplaceInItems(*window->editor(), find, replacement,
                                       core::util::TextExtensions(), defaults, options);
  });
}

void batchDeleteHtmlMarks(DatabaseWindow* window) {
  if (!mayChangeContent(window)) return;
  // Nothing runs unless the user answers yes.
  if (!askYesNo(QString::fromLatin1(core::kBatchDeleteHtmlQuestion))) return;
  runBatch(window, QStringLiteral("Batch Delete Html Marks"), [&](const auto& options) {
    return core::batch::StripHtmlInItems(*window->editor(), options);
  });
}

}  // namespace ui
