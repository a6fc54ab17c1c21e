// web_properties_dialog.h
//
// "Web Properties": the page's background, text, link and visited link
// colours and its four margins. Opens with the values of the body tag;
// edits() says what the user changed (core::web::ApplyBodyEdits writes
// them into the page).

#ifndef QV_UI_WEB_WEB_PROPERTIES_DIALOG_H_
#define QV_UI_WEB_WEB_PROPERTIES_DIALOG_H_

#include <QDialog>
#include <QString>

#include "core/web/body_properties.h"

class QLineEdit;
class QPushButton;

namespace ui {

class WebPropertiesDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(WebPropertiesDialog)

 public:
  WebPropertiesDialog(const core::web::BodyProperties& properties, QWidget* parent = nullptr);

  // A colour box was changed or a margin edited.
  bool changed() const;
  core::web::BodyEdits edits() const { return m_edits; }
  // Sets a colour as if chosen in its box ("bgcolor", "text", "link", "vlink").
  void setColour(const QString& attribute, const QString& colour);

 private:
  void chooseColour(QPushButton* button, const QString& attribute);

  core::web::BodyProperties m_properties;
  core::web::BodyEdits m_edits;
  QPushButton* m_background;
  QPushButton* m_text;
  QPushButton* m_link;
  QPushButton* m_visited;
  QLineEdit* m_top;
  QLineEdit* m_left;
  QLineEdit* m_right;
  QLineEdit* m_bottom;
};

}  // namespace ui

#endif  // QV_UI_WEB_WEB_PROPERTIES_DIALOG_H_
