// settings_dialog.cc

#include "ui/shell/settings_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/formats/rtf_plain_text.h"
#include "core/util/data_folders.h"
#include "core/util/files.h"
#include "core/util/interface_settings.h"
#include "core/util/settings.h"
#include "core/util/web_settings.h"
#include "ui/controls/rtf_qt_bridge.h"
#include "ui/window/common_dialogs.h"

namespace ui {
namespace {

// Converts a string from the settings service to a QString, treating its bytes as UTF-8.
QString q(const std::string& s) { return QString::fromStdString(s); }

// The object name tells the three save buttons apart by name (btSaveGeneral, btSaveEditor,
// btSaveOutline), since all of them may share the same caption.
QPushButton* saveButton(QWidget* parent, const QString& caption, const char* name) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

}  // namespace

// The three pages must be built before loadSettings() runs, because loadSettings() and the
// set*Options methods it calls write straight into the member widgets that the build*Page methods
// create.
SettingsDialog::SettingsDialog(ApplyOutlineFn applyOutline, QWidget* parent)
    : QDialog(parent), m_applyOutline(std::move(applyOutline)) {
  setObjectName(QStringLiteral("SettingsDialog"));
  setWindowTitle(QStringLiteral("Option"));
  // 230/255 is about 0.90, so the dialog is slightly see-through.
  setWindowOpacity(230.0 / 255.0);
  auto* layout = new QVBoxLayout(this);
  m_pages = new QTabWidget(this);
  m_pages->addTab(buildGeneralPage(), QStringLiteral("General"));
  m_pages->addTab(buildEditorPage(), QStringLiteral("RTF Editor"));
  m_pages->addTab(buildOutlinePage(), QStringLiteral("Outline Tree"));
  // The active page's caption is drawn in green.
  m_pages->setStyleSheet(QStringLiteral("QTabBar::tab:selected { color: green; }"));
  layout->addWidget(m_pages);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  // Close only accepts the dialog and writes nothing; changes not saved with a page's own button
  // are dropped.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(close);
  layout->addLayout(row);
  loadSettings();
  resize(560, 460);
}

QWidget* SettingsDialog::buildGeneralPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  m_autoBackup = new QCheckBox(QStringLiteral("Create backup on closing database"), page);
  m_autoBackup->setObjectName(QStringLiteral("cbAutoBackup"));
  m_autoLoadLast = new QCheckBox(QStringLiteral("Load the last opened file at startup"), page);
  m_autoLoadLast->setObjectName(QStringLiteral("cbAutoLoadLast"));
  m_askSaveItem = new QCheckBox(QStringLiteral("Ask before saving the changes of an item I leave"),
                                page);
  m_askSaveItem->setObjectName(QStringLiteral("cbAskSaveItem"));
  layout->addWidget(m_autoBackup);
  layout->addWidget(m_autoLoadLast);
  layout->addWidget(m_askSaveItem);
  // How pages kept in a database are shown; saved with the page's button.
  auto* webScripts =
      new QCheckBox(QStringLiteral("Run the scripts of web pages kept in a database"), page);
  webScripts->setObjectName(QStringLiteral("cbWebJavaScript"));
  // The two web checkboxes are not members and are not part of GeneralOptions; they are read from
  // the settings here, once, and written only by the save handler below.
  webScripts->setChecked(core::util::WebJavaScript());
  auto* webRemote = new QCheckBox(
      QStringLiteral("Let web pages kept in a database load content from the Internet"), page);
  webRemote->setObjectName(QStringLiteral("cbWebRemoteContent"));
  webRemote->setChecked(core::util::WebRemoteContent());
  layout->addWidget(webScripts);
  layout->addWidget(webRemote);
  auto* interval = new QHBoxLayout;
  interval->addWidget(new QLabel(QStringLiteral("Auto Save Interval:"), page));
  m_autoSaveTime = new QLineEdit(page);
  m_autoSaveTime->setObjectName(QStringLiteral("edAutoSaveTime"));
  // Only digits can be typed, yet the text can still be empty; saveGeneral turns an empty or
  // unparsable value into 0.
  m_autoSaveTime->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]*")), m_autoSaveTime));
  m_autoSaveTime->setMaximumWidth(80);
  interval->addWidget(m_autoSaveTime);
  interval->addWidget(new QLabel(QStringLiteral("Minutes"), page));
  interval->addStretch(1);
  layout->addLayout(interval);
  auto* form = new QFormLayout;
  m_backupPath = new QLineEdit(page);
  m_backupPath->setObjectName(QStringLiteral("edBackupPath"));
  auto* backupBrowse = new QPushButton(QStringLiteral("..."), page);
  auto* backupRow = new QHBoxLayout;
  backupRow->addWidget(m_backupPath);
  backupRow->addWidget(backupBrowse);
  form->addRow(QStringLiteral("Backup Path:"), backupRow);
  m_databasePath = new QLineEdit(page);
  m_databasePath->setObjectName(QStringLiteral("edDatabasePath"));
  // The path can only be set through the browse button and chooseDatabaseFolder; loadSettings does
  // not fill it, so it stays empty until a folder is chosen.
  m_databasePath->setReadOnly(true);
  auto* databaseBrowse = new QPushButton(QStringLiteral("..."), page);
  auto* databaseRow = new QHBoxLayout;
  databaseRow->addWidget(m_databasePath);
  databaseRow->addWidget(databaseBrowse);
  form->addRow(QStringLiteral("Database Path:"), databaseRow);
  auto* restartNote =
      new QLabel(QStringLiteral("A new database path takes effect when the program is started "
                                "again."),
                 page);
  restartNote->setObjectName(QStringLiteral("lbDatabasePathNote"));
  restartNote->setWordWrap(true);
  form->addRow(QString(), restartNote);
  layout->addLayout(form);
  layout->addStretch(1);
  auto* save = saveButton(page, QStringLiteral("Save and Apply"), "btSaveGeneral");
  layout->addWidget(save, 0, Qt::AlignRight);
  // Two handlers are connected to this button's clicked signal; Qt calls them in the order they
  // were connected, so the web settings are written before saveGeneral runs.
  connect(save, &QPushButton::clicked, this, [webScripts, webRemote] {
    core::util::SetWebJavaScript(webScripts->isChecked());
    core::util::SetWebRemoteContent(webRemote->isChecked());
  });

  // textEdited fires only when the user types, not on setText, so filling the fields in
  // loadSettings leaves both flags false and saveGeneral skips the fields the user did not touch.
  connect(m_autoSaveTime, &QLineEdit::textEdited, this, [this] { m_autoSaveChanged = true; });
  connect(m_backupPath, &QLineEdit::textEdited, this, [this] { m_backupPathChanged = true; });
  // The folder dialog opens at the current backup path; if it is cancelled, the empty result is
  // passed on and chooseBackupFolder ignores it.
  connect(backupBrowse, &QPushButton::clicked, this, [this] {
    chooseBackupFolder(
        browseForFolder(this, QStringLiteral("Browse Folder"), m_backupPath->text()));
  });
  connect(databaseBrowse, &QPushButton::clicked, this, [this] {
    // A cancelled dialog returns an empty string, which is filtered out here, so
    // chooseDatabaseFolder beeps only for a path that is not a folder.
    const QString folder = browseForFolder(this, QStringLiteral("Browse Folder"));
    if (!folder.isEmpty()) chooseDatabaseFolder(folder);
  });
  connect(save, &QPushButton::clicked, this, &SettingsDialog::saveGeneral);
  return page;
}

QWidget* SettingsDialog::buildEditorPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(
      new QLabel(QStringLiteral("File types that RTF editor accepts without confirmation"), page));
  // The list is read-only here, so saveEditor stores it only when setEditorOptions was given a
  // value different from the stored one.
  m_allowExt = new QPlainTextEdit(page);
  m_allowExt->setObjectName(QStringLiteral("mmAllowExt"));
  m_allowExt->setReadOnly(true);
  m_allowExt->setMaximumHeight(60);
  layout->addWidget(m_allowExt);
  layout->addWidget(new QLabel(QStringLiteral("Default RTF text formatting"), page));
  m_sample = new QTextEdit(page);
  m_sample->setObjectName(QStringLiteral("reSample"));
  layout->addWidget(m_sample, 1);
  auto* buttons = new QHBoxLayout;
  auto* font = new QPushButton(QStringLiteral("Font"), page);
  font->setObjectName(QStringLiteral("btFont"));
  auto* fontColor = new QPushButton(QStringLiteral("Font Color ..."), page);
  fontColor->setObjectName(QStringLiteral("btEditorFontColor"));
  auto* background = new QPushButton(QStringLiteral("Background"), page);
  background->setObjectName(QStringLiteral("btBackground"));
  m_urlDetection = new QCheckBox(QStringLiteral("URL Detection"), page);
  m_wordSelect = new QCheckBox(QStringLiteral("Word Select"), page);
  m_wordWrap = new QCheckBox(QStringLiteral("Word Wrap"), page);
  buttons->addWidget(font);
  buttons->addWidget(fontColor);
  buttons->addWidget(background);
  buttons->addWidget(m_urlDetection);
  buttons->addWidget(m_wordSelect);
  buttons->addWidget(m_wordWrap);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  auto* save = saveButton(page, QStringLiteral("Save"), "btSaveEditor");
  layout->addWidget(save, 0, Qt::AlignRight);

  // A cancelled font dialog leaves the font unchanged; the chosen font and colours live only in
  // m_editor until saveEditor writes them.
  connect(font, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, m_editor.font, this);
    if (!ok) return;
    m_editor.font = chosen;
    applyEditorSample();
  });
  // The default text colour, which the font dialog of this platform does
  // not offer.
  connect(fontColor, &QPushButton::clicked, this, [this] {
    const QColor chosen = QColorDialog::getColor(m_editor.fontColor, this);
    if (!chosen.isValid()) return;
    m_editor.fontColor = chosen;
    applyEditorSample();
  });
  // The sample's background: the editor background setting.
  connect(background, &QPushButton::clicked, this, [this] {
    const QColor chosen = QColorDialog::getColor(m_editor.background, this);
    if (!chosen.isValid()) return;
    m_editor.background = chosen;
    applyEditorSample();
  });
  // Of the three checkboxes, only word wrap changes the sample; URL detection and word selection
  // are read from the checkboxes only when editorOptions() is called.
  connect(m_wordWrap, &QCheckBox::toggled, this, [this](bool on) {
    m_editor.wordWrap = on;
    applyEditorSample();
  });
  connect(save, &QPushButton::clicked, this, &SettingsDialog::saveEditor);
  return page;
}

QWidget* SettingsDialog::buildOutlinePage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  m_sampleTree = new QTreeWidget(page);
  m_sampleTree->setObjectName(QStringLiteral("tvSample"));
  m_sampleTree->setHeaderHidden(true);
  // The tree's items are fixed; they exist only so the chosen colours and font can be previewed.
  auto* root = new QTreeWidgetItem(m_sampleTree, {QStringLiteral("Notes")});
  auto* projects = new QTreeWidgetItem(root, {QStringLiteral("Projects")});
  new QTreeWidgetItem(projects, {QStringLiteral("Garden plan")});
  new QTreeWidgetItem(projects, {QStringLiteral("Reading list")});
  new QTreeWidgetItem(root, {QStringLiteral("Ideas")});
  m_sampleTree->expandAll();
  layout->addWidget(m_sampleTree, 1);
  auto* buttons = new QHBoxLayout;
  auto* outlineColor = new QPushButton(QStringLiteral("Outline Color ..."), page);
  outlineColor->setObjectName(QStringLiteral("btOutlineColor"));
  auto* fontColor = new QPushButton(QStringLiteral("Font Color ..."), page);
  fontColor->setObjectName(QStringLiteral("btFontColor"));
  m_fontNames = new QComboBox(page);
  m_fontNames->setObjectName(QStringLiteral("cbFontName"));
  // Families are sorted without regard to case, and the box is editable, so a family that is not
  // listed can be typed in; each change of the text updates the sample tree.
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  m_fontNames->addItems(families);
  m_fontNames->setEditable(true);
  buttons->addWidget(outlineColor);
  buttons->addWidget(fontColor);
  buttons->addWidget(m_fontNames, 1);
  layout->addLayout(buttons);
  auto* save = saveButton(page, QStringLiteral("Save and Apply"), "btSaveOutline");
  layout->addWidget(save, 0, Qt::AlignRight);

  // Outline colour choices are kept only in m_outline until saveOutline writes them and hands them
  // to the open windows.
  connect(outlineColor, &QPushButton::clicked, this, [this] {
    const QColor chosen = QColorDialog::getColor(m_outline.background, this);
    if (!chosen.isValid()) return;
    m_outline.background = chosen;
    applyOutlineSample();
  });
  connect(fontColor, &QPushButton::clicked, this, [this] {
    const QColor chosen = QColorDialog::getColor(m_outline.fontColor, this);
    if (!chosen.isValid()) return;
    m_outline.fontColor = chosen;
    applyOutlineSample();
  });
  connect(m_fontNames, &QComboBox::currentTextChanged, this, [this](const QString& name) {
    m_outline.fontName = name;
    applyOutlineSample();
  });
  connect(save, &QPushButton::clicked, this, &SettingsDialog::saveOutline);
  return page;
}

void SettingsDialog::loadSettings() {
  // Each page is filled through its set*Options method, so the widgets, m_editor and m_outline are
  // all set on the same path that callers use.
  GeneralOptions general;
  general.autoBackup = core::util::AutoBackup();
  general.autoLoadLast = core::util::AutoLoadLast();
  general.askSaveItem = core::util::AskSaveItem();
  // The interval is kept as text because the line edit holds it exactly as typed; saveGeneral
  // parses it back.
  general.autoSaveTime = QString::number(core::util::AutoSaveTime());
  // The backup-folder service makes the default backup folder when none is set.
  general.backupPath = q(core::util::BackupFolder());
  setGeneralOptions(general);

  EditorOptions editor;
  editor.allowExt = q(core::util::AllowExt());
  // No chosen font: the desktop's default font.
  editor.font = QApplication::font();
  const QString fontName = q(core::util::EdFontName());
  if (!fontName.isEmpty()) editor.font.setFamily(fontName);
  editor.font.setPointSize(static_cast<int>(core::util::EdFontSize()));
  editor.fontColor = toQColor(core::util::EdFontColor());
  editor.background = toQColor(core::util::EdColor());
  editor.autoDetect = core::util::AutoDetect();
  editor.wordSelect = core::util::WordSelect();
  editor.wordWrap = core::util::WordWrap();
  setEditorOptions(editor);
  // The sample text, when the shared data folder has one.
  std::string sample;
  // The folder and the file name are joined without a separator, so AppDataPath() must end with
  // one. If there is no file, the sample stays empty but still shows the chosen colours, font and
  // wrap mode.
  if (core::util::ReadFileToString(core::util::AppDataPath() + "sample.rtf", &sample)) {
    ui::setDocumentFromModel(m_sample->document(), core::formats::LoadRichText(sample));
  }

  OutlineOptions outline;
  outline.background = toQColor(core::util::TvColor());
  outline.fontColor = toQColor(core::util::TvFontColor());
  outline.fontName = q(core::util::TvFontName());
  setOutlineOptions(outline);
}

// The braced list follows the field order of GeneralOptions (three bools, then interval, then
// backup path); reordering the struct would silently swap values.
GeneralOptions SettingsDialog::generalOptions() const {
  return {m_autoBackup->isChecked(), m_autoLoadLast->isChecked(), m_askSaveItem->isChecked(),
          m_autoSaveTime->text(), m_backupPath->text()};
}

void SettingsDialog::setGeneralOptions(const GeneralOptions& options) {
  m_autoBackup->setChecked(options.autoBackup);
  m_autoLoadLast->setChecked(options.autoLoadLast);
  m_askSaveItem->setChecked(options.askSaveItem);
  m_autoSaveTime->setText(options.autoSaveTime);
  m_backupPath->setText(options.backupPath);
}

EditorOptions SettingsDialog::editorOptions() const {
  // Font and colours have no widget of their own, so they are taken from m_editor; the checkbox
  // fields are then overwritten from the widgets.
  EditorOptions options = m_editor;
  options.allowExt = m_allowExt->toPlainText();
  options.autoDetect = m_urlDetection->isChecked();
  options.wordSelect = m_wordSelect->isChecked();
  options.wordWrap = m_wordWrap->isChecked();
  return options;
}

void SettingsDialog::setEditorOptions(const EditorOptions& options) {
  // setChecked emits toggled only when the state changes, which already re-applies the sample; the
  // final applyEditorSample covers the case where nothing changed.
  m_editor = options;
  m_allowExt->setPlainText(options.allowExt);
  m_urlDetection->setChecked(options.autoDetect);
  m_wordSelect->setChecked(options.wordSelect);
  m_wordWrap->setChecked(options.wordWrap);
  applyEditorSample();
}

// fontName follows the combo box's text as the user types, through currentTextChanged.
OutlineOptions SettingsDialog::outlineOptions() const { return m_outline; }

void SettingsDialog::setOutlineOptions(const OutlineOptions& options) {
  m_outline = options;
  // The blocker stops currentTextChanged from writing back into m_outline while it is being set.
  // setCurrentText on the editable box also shows a name that is not in the list.
  const QSignalBlocker blocker(m_fontNames);
  m_fontNames->setCurrentText(options.fontName);
  applyOutlineSample();
}

void SettingsDialog::applyEditorSample() {
  // The widget's own palette is copied so that only Base (background) and Text (text colour)
  // change and every other role is kept.
  QPalette palette = m_sample->palette();
  palette.setColor(QPalette::Base, m_editor.background);
  palette.setColor(QPalette::Text, m_editor.fontColor);
  m_sample->setPalette(palette);
  m_sample->setFont(m_editor.font);
  m_sample->setLineWrapMode(m_editor.wordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void SettingsDialog::applyOutlineSample() {
  QPalette palette = m_sampleTree->palette();
  palette.setColor(QPalette::Base, m_outline.background);
  palette.setColor(QPalette::Text, m_outline.fontColor);
  m_sampleTree->setPalette(palette);
  QFont font = m_sampleTree->font();
  // An empty font name keeps the tree's current family.
  if (!m_outline.fontName.isEmpty()) font.setFamily(m_outline.fontName);
  m_sampleTree->setFont(font);
}

void SettingsDialog::chooseBackupFolder(const QString& folder) {
  // Empty or non-folder choices are ignored without a sound. A valid one is stored at once,
  // without waiting for Save, and the changed flag is cleared so saveGeneral does not write it
  // again; for example "/home/u/bak" is stored as "/home/u/bak/".
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  QString withSlash = folder;
  if (!withSlash.endsWith(QLatin1Char('/'))) withSlash += QLatin1Char('/');
  m_backupPath->setText(withSlash);
  core::util::SetBackupPath(withSlash.toStdString());
  m_backupPathChanged = false;
}

void SettingsDialog::chooseDatabaseFolder(const QString& folder) {
  // Unlike the backup folder, a path that is not a folder gives an audible beep; the empty case is
  // already filtered out by the browse handler.
  if (!QFileInfo(folder).isDir()) return beep();
  QString withSlash = folder;
  if (!withSlash.endsWith(QLatin1Char('/'))) withSlash += QLatin1Char('/');
  m_databasePath->setText(withSlash);
  // Takes effect at the next start.
  core::util::SetAppDataPathSetting(withSlash.toStdString());
}

// The three checkboxes are written on every save; the interval and the backup path are written
// only when they were typed in since the last save.
void SettingsDialog::saveGeneral() {
  const GeneralOptions options = generalOptions();
  core::util::SetAutoBackup(options.autoBackup);
  core::util::SetAutoLoadLast(options.autoLoadLast);
  core::util::SetAskSaveItem(options.askSaveItem);
  if (m_autoSaveChanged) {
    bool number = false;
    // For example, "15" stores 15, while an empty text or a number too large for qlonglong fails
    // to parse, so the field is reset to "0" and 0 is stored.
    const qlonglong minutes = options.autoSaveTime.toLongLong(&number);
    if (!number) m_autoSaveTime->setText(QStringLiteral("0"));
    core::util::SetAutoSaveTime(number ? minutes : 0);
    m_autoSaveChanged = false;
  }
  // A typed path that is not an existing folder is not stored, and the flag stays set, so the path
  // is checked again on the next save.
  if (m_backupPathChanged && QFileInfo(options.backupPath).isDir()) {
    core::util::SetBackupPath(options.backupPath.toStdString());
    m_backupPathChanged = false;
  }
  playSound();
}

void SettingsDialog::saveEditor() {
  const EditorOptions options = editorOptions();
  // The extension list is written only when it differs from the stored value.
  if (options.allowExt != q(core::util::AllowExt())) {
    core::util::SetAllowExt(options.allowExt.toStdString());
  }
  core::util::SetEdFontColor(fromQColor(options.fontColor));
  // The font is stored as a family name and a point size, the two values loadSettings reads back
  // onto the desktop's default font.
  core::util::SetEdFontName(options.font.family().toStdString());
  core::util::SetEdFontSize(options.font.pointSize());
  core::util::SetEdColor(fromQColor(options.background));
  core::util::SetAutoDetect(options.autoDetect);
  core::util::SetWordSelect(options.wordSelect);
  core::util::SetWordWrap(options.wordWrap);
  playSound();
}

void SettingsDialog::saveOutline() {
  // The combo box's current text is read again so that the name typed last is the one saved, even
  // if a signal was blocked.
  m_outline.fontName = m_fontNames->currentText();
  core::util::SetTvColor(fromQColor(m_outline.background));
  core::util::SetTvFontColor(fromQColor(m_outline.fontColor));
  core::util::SetTvFontName(m_outline.fontName.toStdString());
  // With no callback, the settings are stored but no open window is updated. The arguments are
  // passed in the order background, font name, font colour.
  if (m_applyOutline) m_applyOutline(m_outline.background, m_outline.fontName, m_outline.fontColor);
  playSound();
}

}  // namespace ui
