// link_viewer.h
//
// The view of a link item (".url"): the address it holds, as text, and a
// button that opens it in the desktop's browser. Only web and mail
// addresses open (core::window::IsOpenableLink); any other is shown and
// the button stays disabled.

#ifndef QV_UI_WEBVIEW_LINK_VIEWER_H_
#define QV_UI_WEBVIEW_LINK_VIEWER_H_

#include <QString>
#include <QWidget>

#include "ui/window/item_viewer.h"

class QLabel;
class QPushButton;

namespace ui {

class LinkViewer final : public QWidget, public ItemViewer {
  Q_OBJECT

 public:
  LinkViewer(DatabaseWindow* window, QWidget* parent);

  QWidget* widget() override { return this; }
  void loadItem(const core::storage::ItemRecord& record,
                core::database::TreeNode* node) override;

  // The address shown; empty when the item holds none.
  const QString& address() const { return m_address; }
  // Shows the address of a link file's text.
  void showLinkText(const std::string& text);

 private:
  DatabaseWindow* m_window;
  QLabel* m_label;
  QPushButton* m_open;
  QString m_address;
};

}  // namespace ui

#endif  // QV_UI_WEBVIEW_LINK_VIEWER_H_
