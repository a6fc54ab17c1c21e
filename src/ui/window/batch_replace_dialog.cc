// batch_replace_dialog.cc
//
// The batch replace dialog; see batch_replace_dialog.h.

#include "ui/window/batch_replace_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace ui {
namespace {

// Both fields share this setup: no wrapping and both scroll bars always on, so a long line scrolls
// sideways and stays one line.
QPlainTextEdit* memo(QWidget* parent, const char* name) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return edit;
}

// toPlainText separates lines with '\n'; each becomes CR LF, so "a\nb" gives "a\r\nb".
QString withCrLf(const QPlainTextEdit* edit) {
  QString text = edit->toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text;
}

}  // namespace

BatchReplaceDialog::BatchReplaceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("BatchReplaceDialog"));
  setWindowTitle(QStringLiteral("Batch Replace in Database"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Find String"), this));
  // Memo1 and Memo2 are the object names by which findChild reaches the two fields.
  layout->addWidget(m_find = memo(this, "Memo1"));
  layout->addWidget(new QLabel(QStringLiteral("Replace String"), this));
  layout->addWidget(m_replacement = memo(this, "Memo2"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Ok, this);
  // OK accepts and Cancel rejects; that is the result exec gives the caller.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

QString BatchReplaceDialog::findText() const { return withCrLf(m_find); }
QString BatchReplaceDialog::replacementText() const { return withCrLf(m_replacement); }

}  // namespace ui
