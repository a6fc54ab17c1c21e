// find_replace.h
//
// The editor's find and replace dialog: what to find, the replacement, match
// case, whole word and the direction. It only collects values and asks the
// editor through its signals (RichTextEditor::findNext, replaceNext, replaceAll).
// It stays open beside the editor, as a search goes on with "Find Next".
//
// Thread safety: GUI thread.

#ifndef QV_UI_EDITORS_FIND_REPLACE_H_
#define QV_UI_EDITORS_FIND_REPLACE_H_

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {

struct FindOptions {
  bool matchCase = false;
  bool wholeWord = false;
  bool backward = false;
};

class FindReplaceDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(FindReplaceDialog)

 public:
  explicit FindReplaceDialog(QWidget* parent = nullptr);

  // Find only, or find and replace; the text box is seeded with `text`.
  void start(bool replace, const QString& text);

  QString findText() const;
  QString replaceText() const;
  FindOptions options() const;
  bool replacing() const { return m_replacing; }

  QLineEdit* findBox() const { return m_find; }
  QLineEdit* replaceBox() const { return m_replace; }

 signals:
  void findNextRequested(const QString& text, const FindOptions& options);
  void replaceRequested(const QString& text, const QString& replacement, const FindOptions& options);
  void replaceAllRequested(const QString& text, const QString& replacement, const FindOptions& options);

 protected:
  // Each showing puts the focus into the find field, ready for typing.
  void showEvent(QShowEvent* event) override;

 private:
  bool m_replacing = false;
  QLineEdit* m_find;
  QLineEdit* m_replace;
  QLabel* m_replaceLabel;
  QCheckBox* m_matchCase;
  QCheckBox* m_wholeWord;
  QRadioButton* m_up;
  QRadioButton* m_down;
  QPushButton* m_findNext;
  QPushButton* m_replaceOne;
  QPushButton* m_replaceAll;
};

}  // namespace ui

Q_DECLARE_METATYPE(ui::FindOptions)

#endif  // QV_UI_EDITORS_FIND_REPLACE_H_
