// reader_dialogs.cc
//
// The standard file dialogs of the reader (see reader_dialogs.h).

#include "ui/reader/reader_dialogs.h"

#include <QFileDialog>

namespace ui::reader {

namespace {

// Both helpers convert through UTF-8. A cancelled Qt dialog returns an empty QString, which
// becomes the empty string the interface uses for "cancelled".
std::string Path(const QString& s) { return s.toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

std::string QtReaderDialogs::openDatabase(const std::string& folder) {
  return Path(QFileDialog::getOpenFileName(m_parent, QStringLiteral("Open"), Q(folder),
                                           QStringLiteral("QVNB files (*.qvnb)")));
}

std::string QtReaderDialogs::chooseProgram(const std::string& folder) {
  return Path(QFileDialog::getOpenFileName(m_parent, QStringLiteral("open"), Q(folder),
                                           QStringLiteral("Programs (*)")));
}

std::string QtReaderDialogs::saveAttachment(const std::string& proposal,
                                            const std::string& extension) {
  // The dialog is built by hand, not through a static helper, so that the accept mode, options,
  // filter and default suffix can be set before it runs.
  QFileDialog dialog(m_parent, QStringLiteral("Save as ..."), Q(proposal));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The overwrite question is the window's own.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!extension.empty()) {
    const QString ext = Q(extension);
    // The extension is expected with its leading dot: ".pdf" gives the filter "*.pdf Files
    // (*.pdf)", and mid(1) makes the default suffix "pdf". An empty extension leaves the dialog
    // without a filter or suffix.
    dialog.setNameFilter(QStringLiteral("*%1 Files (*%1)").arg(ext));
    dialog.setDefaultSuffix(ext.mid(1));
  }
  dialog.selectFile(Q(proposal));
  // Cancelling, or accepting with no file selected, returns the empty string; otherwise the first
  // selected file is returned.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return Path(dialog.selectedFiles().first());
}

std::string QtReaderDialogs::chooseFolder(const std::string& title) {
  return Path(QFileDialog::getExistingDirectory(m_parent, Q(title)));
}

}  // namespace ui::reader
