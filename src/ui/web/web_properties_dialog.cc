// web_properties_dialog.cc

#include "ui/web/web_properties_dialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The button shows the colour's text, and its 16-pixel left border painted in that colour serves
// as a swatch.
void ShowColour(QPushButton* button, const QString& colour) {
  button->setText(colour);
  button->setStyleSheet(QStringLiteral("QPushButton { border-left: 16px solid %1; padding-left: 6px; }").arg(colour));
}

}  // namespace

// The buttons and margin fields start from the body tag's values. m_edits starts empty, so
// changed() stays false until the user acts.
WebPropertiesDialog::WebPropertiesDialog(const core::web::BodyProperties& properties, QWidget* parent)
    : QDialog(parent), m_properties(properties) {
  setObjectName(QStringLiteral("TwbpropForm"));
  setWindowTitle(tr("Web Properties"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  // Each colour button's object name is the body attribute it stands for; setColour and
  // chooseColour find the attribute by that name.
  auto colourButton = [this](const char* name, const std::string& colour) {
    auto* button = new QPushButton(this);
    button->setObjectName(QLatin1String(name));
    ShowColour(button, Q(colour));
    return button;
  };
  m_background = colourButton("bgcolor", properties.background);
  m_text = colourButton("text", properties.text);
  m_link = colourButton("link", properties.link);
  m_visited = colourButton("vlink", properties.visited);
  form->addRow(tr("Background Color"), m_background);
  form->addRow(tr("Text Color"), m_text);
  form->addRow(tr("Link Color"), m_link);
  form->addRow(tr("Visited Link Color"), m_visited);
  auto margin = [this](const char* name, const std::string& value) {
    auto* edit = new QLineEdit(Q(value), this);
    edit->setObjectName(QLatin1String(name));
    // The validator allows only whole numbers from 0 to 99999 as typed input, parented to the edit
    // so it is deleted with it.
    edit->setValidator(new QIntValidator(0, 99999, edit));
    return edit;
  };
  m_top = margin("topmargin", properties.top);
  m_left = margin("leftmargin", properties.left);
  m_right = margin("rightmargin", properties.right);
  m_bottom = margin("bottommargin", properties.bottom);
  form->addRow(tr("Top Margin:"), m_top);
  form->addRow(tr("Left Margin:"), m_left);
  form->addRow(tr("Right Margin:"), m_right);
  form->addRow(tr("Bottom Margin:"), m_bottom);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // b is captured by value; its object name ("bgcolor", "text", "link" or "vlink") is the
  // attribute passed on to chooseColour.
  for (QPushButton* b : {m_background, m_text, m_link, m_visited}) {
    connect(b, &QPushButton::clicked, this, [this, b] { chooseColour(b, b->objectName()); });
  }
  // Pairs each margin field with a pointer to its BodyEdits member, so one loop can connect all
  // four fields.
  const struct {
    QLineEdit* edit;
    std::optional<std::string> core::web::BodyEdits::*field;
  } margins[] = {{m_top, &core::web::BodyEdits::top},
                 {m_left, &core::web::BodyEdits::left},
                 {m_right, &core::web::BodyEdits::right},
                 {m_bottom, &core::web::BodyEdits::bottom}};
  for (const auto& m : margins) {
    // textEdited fires only for user edits, not for the initial text, so an untouched field never
    // counts as a change. Clearing a field still stores an empty string, which counts as a change.
    connect(m.edit, &QLineEdit::textEdited, this,
            [this, field = m.field](const QString& text) { m_edits.*field = text.trimmed().toStdString(); });
  }
}

// True once any colour or margin has been set in m_edits, even if the new value equals the
// original.
bool WebPropertiesDialog::changed() const {
  const auto& e = m_edits;
  return e.background || e.text || e.link || e.visited || e.top || e.left || e.right || e.bottom;
}

// An attribute with no matching child button does nothing. The colour is upper-cased both for
// display and in the stored edit.
void WebPropertiesDialog::setColour(const QString& attribute, const QString& colour) {
  QPushButton* button = findChild<QPushButton*>(attribute);
  if (!button) return;
  ShowColour(button, colour.toUpper());
  const std::string value = colour.toUpper().toStdString();
  if (attribute == QLatin1String("bgcolor")) m_edits.background = value;
  if (attribute == QLatin1String("text")) m_edits.text = value;
  if (attribute == QLatin1String("link")) m_edits.link = value;
  if (attribute == QLatin1String("vlink")) m_edits.visited = value;
}

void WebPropertiesDialog::chooseColour(QPushButton* button, const QString& attribute) {
  // The picker starts from the colour named by the button's text. QColor::name gives lower-case
  // "#rrggbb", which setColour upper-cases.
  const QColor chosen = QColorDialog::getColor(QColor(button->text()), this);
  if (chosen.isValid()) setColour(attribute, chosen.name(QColor::HexRgb));
}

}  // namespace ui
