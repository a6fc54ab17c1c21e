// settings_dialog.h
//
// The options dialog "Option": three pages, each with its own save button
// that writes only that page's settings and plays the completion sound.
//   General       automatic backup, loading the last file, the auto-save
//                 interval, the backup folder and the shared data folder
//   RTF Editor    the text extensions, the default text format shown on a
//                 sample, URL detection, word selection, word wrap
//   Outline Tree  the trees' background, text colour and font, shown on a
//                 sample tree and applied to every open database window
// Each page maps its widgets to a plain struct (load*/save*), read from and
// written to the settings at once.

#ifndef QV_UI_SHELL_SETTINGS_DIALOG_H_
#define QV_UI_SHELL_SETTINGS_DIALOG_H_

#include <functional>

#include <QColor>
#include <QDialog>
#include <QFont>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTextEdit;
class QTreeWidget;

namespace ui {

struct GeneralOptions {
  bool autoBackup = false;
  bool autoLoadLast = true;
  bool askSaveItem = true;  // ask before keeping the changes of an item left
  QString autoSaveTime;  // as typed
  QString backupPath;
};

struct EditorOptions {
  QString allowExt;
  QFont font;
  QColor fontColor;
  QColor background;
  bool autoDetect = true;
  bool wordSelect = true;
  bool wordWrap = true;
};

struct OutlineOptions {
  QColor background;
  QColor fontColor;
  QString fontName;
};

class SettingsDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(SettingsDialog)

 public:
  // applyOutline applies the tree settings to every open database window.
  using ApplyOutlineFn = std::function<void(const QColor&, const QString&, const QColor&)>;

  explicit SettingsDialog(ApplyOutlineFn applyOutline, QWidget* parent = nullptr);

  QTabWidget* pages() const { return m_pages; }

  GeneralOptions generalOptions() const;
  void setGeneralOptions(const GeneralOptions& options);
  EditorOptions editorOptions() const;
  void setEditorOptions(const EditorOptions& options);
  OutlineOptions outlineOptions() const;
  void setOutlineOptions(const OutlineOptions& options);

  // The save buttons of the three pages.
  void saveGeneral();
  void saveEditor();
  void saveOutline();

  // The folder choices of the General page (the browse buttons).
  void chooseBackupFolder(const QString& folder);
  void chooseDatabaseFolder(const QString& folder);

 private:
  QWidget* buildGeneralPage();
  QWidget* buildEditorPage();
  QWidget* buildOutlinePage();
  void loadSettings();
  void applyEditorSample();
  void applyOutlineSample();

  ApplyOutlineFn m_applyOutline;
  QTabWidget* m_pages;
  // General
  QCheckBox* m_autoBackup;
  QCheckBox* m_autoLoadLast;
  QCheckBox* m_askSaveItem;
  QLineEdit* m_autoSaveTime;
  QLineEdit* m_backupPath;
  QLineEdit* m_databasePath;
  bool m_autoSaveChanged = false;
  bool m_backupPathChanged = false;
  // RTF Editor
  QPlainTextEdit* m_allowExt;
  QTextEdit* m_sample;
  QCheckBox* m_urlDetection;
  QCheckBox* m_wordSelect;
  QCheckBox* m_wordWrap;
  EditorOptions m_editor;
  // Outline Tree
  QTreeWidget* m_sampleTree;
  QComboBox* m_fontNames;
  OutlineOptions m_outline;
};

}  // namespace ui

#endif  // QV_UI_SHELL_SETTINGS_DIALOG_H_
