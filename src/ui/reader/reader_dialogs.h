// reader_dialogs.h
//
// The file dialogs of the reader window, behind a small interface so that
// tests can answer them: each returns the chosen path, or an empty string
// when the user cancelled.

#ifndef QV_UI_READER_READER_DIALOGS_H_
#define QV_UI_READER_READER_DIALOGS_H_

#include <string>

class QWidget;

namespace ui::reader {

class ReaderDialogs {
 public:
  virtual ~ReaderDialogs() = default;
  // "Open": one ".qvnb" file, starting in folder.
  virtual std::string openDatabase(const std::string& folder) = 0;
  // "open": a program to open an attachment with, starting in folder.
  virtual std::string chooseProgram(const std::string& folder) = 0;
  // "Save as ...": a file for an attachment, proposed as proposal.
  virtual std::string saveAttachment(const std::string& proposal,
                                     const std::string& extension) = 0;
  // A folder, with the dialog's title.
  virtual std::string chooseFolder(const std::string& title) = 0;
};

// The standard file dialogs.
class QtReaderDialogs final : public ReaderDialogs {
 public:
  explicit QtReaderDialogs(QWidget* parent) : m_parent(parent) {}
  std::string openDatabase(const std::string& folder) override;
  std::string chooseProgram(const std::string& folder) override;
  std::string saveAttachment(const std::string& proposal, const std::string& extension) override;
  std::string chooseFolder(const std::string& title) override;

 private:
  QWidget* m_parent;
};

}  // namespace ui::reader

#endif  // QV_UI_READER_READER_DIALOGS_H_
