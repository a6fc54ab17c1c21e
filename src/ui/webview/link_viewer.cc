// link_viewer.cc
//
// The address is shown as plain text (never as markup) and handed to the
// desktop only when the user presses the button.

#include "ui/webview/link_viewer.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/base/messages.h"
#include "core/storage/store.h"
#include "core/window/link_item.h"
#include "ui/window/database_window.h"

namespace ui {

// Plain-text format means any markup in an address is shown literally. The button starts disabled
// until showLinkText finds an openable address.
LinkViewer::LinkViewer(DatabaseWindow* window, QWidget* parent)
    : QWidget(parent), m_window(window) {
  setObjectName(QStringLiteral("LinkViewer"));
  m_label = new QLabel(this);
  m_label->setObjectName(QStringLiteral("LinkAddress"));
  m_label->setTextFormat(Qt::PlainText);
  m_label->setWordWrap(true);
  m_label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  m_open = new QPushButton(QStringLiteral("Open in &Browser"), this);
  m_open->setObjectName(QStringLiteral("btOpenLink"));
  m_open->setEnabled(false);
  // The address is checked again when the button is pressed, and it is parsed strictly before
  // being handed to the desktop.
  connect(m_open, &QPushButton::clicked, this, [this] {
    if (core::window::IsOpenableLink(m_address.toStdString())) {
      QDesktopServices::openUrl(QUrl(m_address, QUrl::StrictMode));
    }
  });
  auto* row = new QHBoxLayout;
  row->addWidget(m_open);
  row->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_label);
  layout->addLayout(row);
  layout->addStretch(1);
}

// Empty content, or a null window, skips reading, so the text stays empty and the "no address"
// message is shown. A failed read clears the address, disables the button and reports the error.
void LinkViewer::loadItem(const core::storage::ItemRecord& record,
                          core::database::TreeNode* node) {
  std::string text;
  if (m_window && record.content_size() > 0 &&
      !m_window->session().store().ReadContent(record, &text, true)) {
    m_address.clear();
    m_label->setText(QString::fromLatin1(core::kReadingDataError));
    m_open->setEnabled(false);
    m_window->prompter().Error(core::kReadingDataError);
    return;
  }
  showLinkText(text);
}

// The button is enabled only when an address was found, its scheme is openable and it parses as a
// strict URL. The tooltip explains why it is disabled and is cleared otherwise.
void LinkViewer::showLinkText(const std::string& text) {
  const auto address = core::window::LinkAddress(text);
  m_address = address ? QString::fromStdString(*address) : QString();
  m_label->setText(m_address.isEmpty() ? QStringLiteral("This link holds no address.")
                                       : m_address);
  const bool openable = address && core::window::IsOpenableLink(*address) &&
                        QUrl(m_address, QUrl::StrictMode).isValid();
  m_open->setEnabled(openable);
  m_open->setToolTip(openable ? QString()
                              : QStringLiteral("Only web and mail addresses are opened."));
}

}  // namespace ui
