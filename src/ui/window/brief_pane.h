// brief_pane.h
//
// The note pane above an item's view: a small rich text editor holding the
// note ("brief") of the item shown. The database window loads it when an
// item is shown and stores it when the selection leaves the item; the pane
// itself only edits. It takes the editor colours and font from the
// settings the first time it is shown.

#ifndef QV_UI_WINDOW_BRIEF_PANE_H_
#define QV_UI_WINDOW_BRIEF_PANE_H_

#include <string>

#include <QWidget>

class QTextEdit;

namespace ui {

class BriefPane final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(BriefPane)

 public:
  explicit BriefPane(QWidget* parent = nullptr);

  // Shows the note stored as rich text; the modified flag is cleared.
  void load(const std::string& rtf);
  void clear();
  // The note as rich text.
  std::string rtf() const;
  // True when the note holds any text.
  bool hasText() const;
  bool isModified() const;
  void setModified(bool modified);
  void setReadOnly(bool on);
  QTextEdit* editor() const { return m_editor; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QTextEdit* m_editor = nullptr;
  bool m_styled = false;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_BRIEF_PANE_H_
