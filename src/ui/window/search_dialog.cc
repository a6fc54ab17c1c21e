// search_dialog.cc
//
// The search dialog: its controls, the history, and the search run on a
// worker thread with progress and Cancel.

#include "ui/window/search_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/search/search_history.h"
#include "core/util/data_folders.h"
#include "ui/controls/log_categories.h"
#include "ui/window/common_dialogs.h"

namespace ui {

namespace {

using core::search::DateMenuEntry;

// The history file sits in the application data folder.
std::string HistoryPath() {
  return core::util::AppDataPath() + core::search::kSearchHistoryFile;
}

// Converts a QDate field by field into a std::chrono date, which the search core works with.
std::chrono::year_month_day ToDay(const QDate& date) {
  return std::chrono::year_month_day(std::chrono::year(date.year()),
                                     std::chrono::month(static_cast<unsigned>(date.month())),
                                     std::chrono::day(static_cast<unsigned>(date.day())));
}

QDate FromDay(const std::chrono::year_month_day& day) {
  return QDate(static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
               static_cast<int>(static_cast<unsigned>(day.day())));
}

}  // namespace

// The SearchResult type is registered so it can be carried through Qt's meta-type system. The
// history then fills the text box, with the newest entry first.
SearchDialog::SearchDialog(core::storage::Store& store, const core::database::ItemTree& tree,
                           const core::database::TreeNode* branch, QWidget* parent)
    : QDialog(parent), m_store(store), m_tree(tree), m_branch(branch) {
  qRegisterMetaType<core::search::SearchResult>();
  setObjectName(QStringLiteral("SearchDialog"));
  setWindowTitle(tr("Advanced Search"));
  setModal(true);
  buildControls();
  for (const std::string& text : core::search::ReadSearchHistory(HistoryPath())) {
    m_text->addItem(QString::fromStdString(text));
  }
  // The first history entry is preselected, and with no history nothing is. Its text is selected
  // so that typing replaces it.
  m_text->setCurrentIndex(m_text->count() > 0 ? 0 : -1);
  m_text->lineEdit()->selectAll();
  m_text->setFocus();
}

// A running worker is told to stop and is joined, so the thread never outlives the members it
// reads and writes.
SearchDialog::~SearchDialog() {
  if (m_worker) {
    m_stop = true;
    m_worker->join();
  }
}

void SearchDialog::buildControls() {
  auto* layout = new QVBoxLayout(this);

  auto* textRow = new QHBoxLayout;
  auto* textLabel = new QLabel(tr("&Text to Find:"), this);
  m_text = new QComboBox(this);
  m_text->setEditable(true);
  // Typed text is not added by the combo box itself; rememberText() maintains the list.
  m_text->setInsertPolicy(QComboBox::NoInsert);
  m_text->setMinimumWidth(280);
  textLabel->setBuddy(m_text);
  textRow->addWidget(textLabel);
  textRow->addWidget(m_text, 1);
  layout->addLayout(textRow);
  // Enter in the box and choosing a history entry start the search.
  connect(m_text->lineEdit(), &QLineEdit::returnPressed, this, &SearchDialog::startSearch);
  connect(m_text, qOverload<int>(&QComboBox::activated), this, [this] { startSearch(); });

  auto* options = new QGroupBox(tr("Options"), this);
  auto* optionsLayout = new QVBoxLayout(options);
  m_case = new QCheckBox(tr("Match &Case"), options);
  m_word = new QCheckBox(tr("Match &Whole Word Only"), options);
  m_bool = new QCheckBox(tr("&Boolean Search"), options);
  auto* boolHint = new QLabel(tr("(AND, NOT, OR. e.g. a AND b, aa NOT bb, aaa OR bbb)"), options);
  boolHint->setEnabled(false);
  m_branchOnly = new QCheckBox(tr("Search Current B&ranch Only"), options);
  // "Search Current Branch Only" is available only when a branch node was given.
  m_branchOnly->setEnabled(m_branch != nullptr);
  for (QWidget* w : {static_cast<QWidget*>(m_case), static_cast<QWidget*>(m_word),
                     static_cast<QWidget*>(m_bool), static_cast<QWidget*>(boolHint),
                     static_cast<QWidget*>(m_branchOnly)}) {
    optionsLayout->addWidget(w);
  }

  auto* where = new QGroupBox(tr("Search In"), this);
  auto* whereLayout = new QGridLayout(where);
  // The initial check state of each field box comes from a default-constructed SearchFields.
  const core::search::SearchFields defaults;
  auto field = [where](const QString& caption, bool on) {
    auto* box = new QCheckBox(caption, where);
    box->setChecked(on);
    return box;
  };
  m_title = field(tr("Item &Text"), defaults.title);
  m_brief = field(tr("Item B&rief"), defaults.brief);
  m_content = field(tr("Item C&ontent"), defaults.content);
  m_attachmentNames = field(tr("Attachment T&itle"), defaults.attachment_names);
  m_attachmentContent = field(tr("Attachment Co&ntent"), defaults.attachment_content);
  m_links = field(tr("Shortcuts (&Linked Files)"), defaults.links);
  m_office = field(tr("O&ffice Item Content"), defaults.office);
  whereLayout->addWidget(m_title, 0, 0);
  whereLayout->addWidget(m_brief, 1, 0);
  whereLayout->addWidget(m_content, 2, 0);
  whereLayout->addWidget(m_links, 3, 0);
  whereLayout->addWidget(m_attachmentNames, 0, 1);
  whereLayout->addWidget(m_attachmentContent, 1, 1);
  whereLayout->addWidget(m_office, 2, 1);

  auto* columns = new QHBoxLayout;
  columns->addWidget(options);
  columns->addWidget(where);
  layout->addLayout(columns);

  auto* dates = new QGroupBox(this);
  auto* datesLayout = new QGridLayout(dates);
  m_period = new QCheckBox(tr("&Updated in the Date Period"), dates);
  datesLayout->addWidget(m_period, 0, 0, 1, 4);
  // Creates a date edit preset to today and its "..." button, which opens the date menu for that
  // edit. The edit is returned through the pointer and the button as the result.
  auto dateField = [this, dates](QDateEdit** edit) {
    *edit = new QDateEdit(QDate::currentDate(), dates);
    (*edit)->setCalendarPopup(true);
    auto* more = new QToolButton(dates);
    more->setText(QStringLiteral("..."));
    more->setFocusPolicy(Qt::NoFocus);
    // The edit pointer is copied so the lambda captures the widget itself, not the member's
    // address.
    QDateEdit* target = *edit;
    connect(more, &QToolButton::clicked, this, [this, target] { showDateMenu(target); });
    return more;
  };
  QToolButton* fromMore = dateField(&m_from);
  QToolButton* toMore = dateField(&m_to);
  datesLayout->addWidget(new QLabel(tr("From:"), dates), 1, 0);
  datesLayout->addWidget(m_from, 1, 1);
  datesLayout->addWidget(fromMore, 1, 2);
  datesLayout->addWidget(new QLabel(tr("to:"), dates), 1, 3);
  datesLayout->addWidget(m_to, 1, 4);
  datesLayout->addWidget(toMore, 1, 5);
  m_created = new QRadioButton(tr("Created Date"), dates);
  m_modified = new QRadioButton(tr("Last Modified Date"), dates);
  m_modified->setChecked(true);
  datesLayout->addWidget(m_created, 2, 1);
  datesLayout->addWidget(m_modified, 2, 3, 1, 2);
  // The date controls stay disabled until the period box is checked, and then follow its state.
  for (QWidget* w : std::initializer_list<QWidget*>{m_from, m_to, fromMore, toMore, m_created,
                                                    m_modified}) {
    w->setEnabled(false);
    connect(m_period, &QCheckBox::toggled, w, &QWidget::setEnabled);
  }
  layout->addWidget(dates);

  m_progress = new QProgressBar(this);
  m_progress->setVisible(false);
  m_reached = new QLabel(this);
  m_reached->setVisible(false);
  layout->addWidget(m_progress);
  layout->addWidget(m_reached);

  auto* buttons = new QDialogButtonBox(this);
  // Search has the accept role, but only its clicked signal is connected, to startSearch(). The
  // dialog therefore stays open while the search runs.
  m_search = buttons->addButton(tr("&Search"), QDialogButtonBox::AcceptRole);
  m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
  m_search->setDefault(true);
  connect(m_search, &QPushButton::clicked, this, &SearchDialog::startSearch);
  connect(m_cancel, &QPushButton::clicked, this, &SearchDialog::cancel);
  layout->addWidget(buttons);
}

// Matches a check box by its caption with the '&' mnemonic marks removed, so "Match Case" finds
// "Match &Case". Returns the first match, or nullptr when none matches.
QCheckBox* SearchDialog::option(const QString& caption) const {
  for (QCheckBox* box : findChildren<QCheckBox*>()) {
    if (box->text().remove(QLatin1Char('&')) == caption) return box;
  }
  return nullptr;
}

void SearchDialog::showDateMenu(QDateEdit* field) {
  QMenu menu(this);
  // Menu position i is cast to DateMenuEntry i, so the caption table and the enum must stay in the
  // same order.
  for (size_t i = 0; i < std::size(core::search::kDateMenuCaptions); ++i) {
    const auto entry = static_cast<DateMenuEntry>(i);
    menu.addAction(QString::fromUtf8(core::search::kDateMenuCaptions[i].data(),
                                     static_cast<int>(core::search::kDateMenuCaptions[i].size())),
                   this, [field, entry] {
                     // The date is computed relative to today at the moment the entry is chosen.
                     field->setDate(
                         FromDay(core::search::DateMenuDate(entry, ToDay(QDate::currentDate()))));
                   });
  }
  menu.exec(QCursor::pos());
}

core::search::SearchOptions SearchDialog::options() const {
  core::search::SearchOptions o;
  o.text = m_text->currentText().toStdString();
  o.boolean = m_bool->isChecked();
  o.match = {m_case->isChecked(), m_word->isChecked()};
  o.fields.title = m_title->isChecked();
  o.fields.brief = m_brief->isChecked();
  o.fields.content = m_content->isChecked();
  o.fields.attachment_names = m_attachmentNames->isChecked();
  o.fields.attachment_content = m_attachmentContent->isChecked();
  o.fields.links = m_links->isChecked();
  o.fields.office = m_office->isChecked();
  // A period is set only when its box is checked; the radio buttons choose between created and
  // modified dates.
  if (m_period->isChecked()) {
    o.period = core::search::DatePeriod{ToDay(m_from->date()), ToDay(m_to->date()),
                                        m_created->isChecked()};
  }
  o.text_extensions = core::util::TextExtensions();
  return o;
}

// Moves the text to the top of the history. With the history a, b, c and the text b, the box
// becomes b, a, c. The list is then written to the history file.
void SearchDialog::rememberText(const QString& text) {
  const int at = m_text->findText(text);
  if (at >= 0) m_text->removeItem(at);
  m_text->insertItem(0, text);
  m_text->setCurrentIndex(0);
  std::vector<std::string> history;
  for (int i = 0; i < m_text->count(); ++i) history.push_back(m_text->itemText(i).toStdString());
  history = core::search::WithSearchText(std::move(history), text.toStdString());
  const core::Status written = core::search::WriteSearchHistory(HistoryPath(), history);
  if (!written.ok()) {
    // The search goes on; only the history could not be kept.
    qCWarning(lcWindow) << "search history:" << QString::fromStdString(written.ToString());
  }
}

void SearchDialog::startSearch() {
  // A second start while one search is running is ignored.
  if (m_worker) return;
  const QString text = m_text->currentText();
  if (text.isEmpty()) {
    beep();
    return;
  }
  rememberText(text);
  // The options and scope are copied into members before the thread starts, because the worker
  // reads them. startSearch() cannot change them mid-run because of the early return above.
  m_options = options();
  m_scope = m_branchOnly->isChecked() && m_branch ? core::search::BranchScope(m_store, *m_branch)
                                                   : core::search::WholeTreeScope(m_tree);
  m_result = {};
  m_stop = false;
  setRunning(true);
  // The progress bar counts items in scope; progress values are cast to int.
  m_progress->setRange(0, static_cast<int>(m_scope.items.size()));
  m_progress->setValue(0);
  m_worker = std::make_unique<std::thread>([this] {
    m_result = core::search::SearchDatabase(
        m_store, m_scope, m_options,
        [this](size_t done, size_t total, std::string_view title) {
          // The title is copied into a QString before queuing, because the string_view only lives
          // for this callback.
          const QString reached = QString::fromUtf8(title.data(), static_cast<int>(title.size()));
          QMetaObject::invokeMethod(
              this, [this, done, total, reached] { reportProgress(done, total, reached); },
              Qt::QueuedConnection);
          // Returning false tells SearchDatabase to stop, after Cancel or the destructor sets
          // m_stop.
          return !m_stop.load();
        });
    // Queued on the GUI thread after SearchDatabase returns, so m_result is complete when
    // searchEnded() reads it.
    QMetaObject::invokeMethod(this, [this] { searchEnded(); }, Qt::QueuedConnection);
  });
}

void SearchDialog::reportProgress(qulonglong done, qulonglong, const QString& title) {
  m_progress->setValue(static_cast<int>(done));
  m_reached->setText(title);
}

void SearchDialog::searchEnded() {
  // Guard for calls made after the worker was already joined.
  if (!m_worker) return;
  m_worker->join();
  m_worker.reset();
  setRunning(false);
  // The signal is emitted for every finished search, including a stopped one; then the dialog
  // closes.
  emit finished(m_text->currentText(), m_result);
  accept();
}

void SearchDialog::setRunning(bool running) {
  m_progress->setVisible(running);
  m_reached->setVisible(running);
  m_search->setEnabled(!running);
  // Disables the option, field and date group boxes and the text box during a run, so the controls
  // cannot change mid-search.
  for (QWidget* w : findChildren<QGroupBox*>()) w->setEnabled(!running);
  m_text->setEnabled(!running);
  if (running) {
    setCursor(Qt::BusyCursor);
    m_cancel->setFocus();
  } else {
    unsetCursor();
  }
}

void SearchDialog::cancel() {
  if (m_worker) {
    // The dialog stays open; the queued searchEnded() closes it.
    m_stop = true;  // searchEnded() follows with the hits so far
    return;
  }
  // With no search running, Cancel closes the dialog.
  QDialog::reject();
}

void SearchDialog::reject() {
  // Escape or the window's close button while searching stop the search.
  cancel();
}

}  // namespace ui
