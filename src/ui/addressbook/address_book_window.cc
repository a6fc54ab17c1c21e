// address_book_window.cc
//
// The address book window; see address_book_window.h.

#include "ui/addressbook/address_book_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "core/addressbook/contact_card.h"
#include "core/addressbook/contact_exchange.h"
#include "core/base/messages.h"
#include "core/util/shell_helpers.h"
#include "ui/addressbook/contact_categories_dialog.h"
#include "ui/addressbook/contact_dialog.h"
#include "ui/webview/map_window.h"
#include "ui/window/common_dialogs.h"

namespace ui {
namespace {

namespace ab = core::addressbook;

// Decodes the std::string as UTF-8 into a QString; every core string reaches the widgets through
// this helper.
QString U(const std::string& s) { return QString::fromStdString(s); }

// The combo box index of each entry is cast straight to ab::FindField in runFind, so the order
// here must follow that enum's order.
const char* const kFindFields[] = {"All Fields", "Name Fields", "Address Fields",
                                   "Phone Number", "Email Adderss", "Notes"};

// One labelled line of the card view; nothing when the value is empty.
QString cardLine(const char* label, const std::string& value) {
  // An empty value drops the whole line, label included, so unset fields leave no gap in the card.
  if (value.empty()) return {};
  // Only the value is HTML-escaped; the label is trusted markup. For example, ("City: ", "Oslo")
  // gives "City: Oslo<br>".
  return QStringLiteral("%1%2<br>").arg(QLatin1String(label), U(value).toHtmlEscaped());
}

// Builds one address paragraph for the card; the Office line appears only for the business
// address.
QString addressBlock(const char* heading, const ab::PostalAddress& a, bool business) {
  if (a.empty()) return {};
  QString html = QStringLiteral("<p><b>%1</b><br>").arg(QLatin1String(heading));
  if (business) html += cardLine("Office: ", a.office);
  // Escaping keeps newlines, so each line of a multi-line street is turned into its own <br>
  // break.
  html += cardLine("Street: ", a.street).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  html += cardLine("City: ", a.city) + cardLine("State/Province: ", a.state) +
          cardLine("Zip Code: ", a.zip) + cardLine("Country: ", a.country);
  // The map link appears only when city, state and country give a non-empty search text.
  const QString map = ContactDialog::mapSearchText(U(a.city), U(a.state), U(a.country));
  if (!map.isEmpty()) {
    // The query is percent-encoded here and decoded again in the anchorClicked handler, which
    // matches on this exact host and path. The two must stay in step or "View Map" falls through
    // to the desktop.
    html += QStringLiteral("<a href=\"https://www.openstreetmap.org/search?query=%1\">View Map</a>")
                .arg(QString::fromLatin1(QUrl::toPercentEncoding(map)));
  }
  return html + QStringLiteral("</p>");
}

}  // namespace

AddressBookWindow::AddressBookWindow(const QString& path, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AddressBookWindow"));
  setWindowTitle(tr("Address Book"));
  // The window deletes itself when closed, so the destructor runs and closes the book.
  setAttribute(Qt::WA_DeleteOnClose);

  auto* bar = new QWidget(this);
  buildToolBar(bar);

  auto* letters = new QHBoxLayout;
  letters->setSpacing(1);
  for (char c = 'A'; c <= 'Z'; ++c) {
    auto* b = new QToolButton(this);
    b->setText(QString(QLatin1Char(c)));
    b->setObjectName(QStringLiteral("letter%1").arg(QLatin1Char(c)));
    b->setAutoRaise(true);
    // Each button captures its own letter by value, so the 26 lambdas stay independent.
    connect(b, &QToolButton::clicked, this, [this, c] { filterByLetter(QLatin1Char(c)); });
    letters->addWidget(b);
  }
  m_filter = new QComboBox(this);
  m_filter->setObjectName(QStringLiteral("FilterBox"));
  m_filter->setToolTip(tr("Quick Filter"));
  // activated fires only on a user choice, not on setCurrentIndex, so filterByCategory can select
  // the box entry without calling itself again.
  connect(m_filter, &QComboBox::activated, this,
          [this](int) { filterByCategory(m_filter->currentText()); });
  letters->addStretch();
  letters->addWidget(m_filter);

  m_findEdit = new QLineEdit(this);
  m_findEdit->setObjectName(QStringLiteral("findEdit"));
  m_findIn = new QComboBox(this);
  m_findIn->setObjectName(QStringLiteral("findInBox"));
  for (const char* f : kFindFields) m_findIn->addItem(QLatin1String(f));
  auto* findButton = new QPushButton(tr("&Find"), this);
  findButton->setObjectName(QStringLiteral("btFind"));
  // Shared by the Find button and Return in the edit field, so both search the same way.
  auto runFind = [this] {
    find(m_findEdit->text(), static_cast<ab::FindField>(m_findIn->currentIndex()));
  };
  connect(findButton, &QPushButton::clicked, this, runFind);
  connect(m_findEdit, &QLineEdit::returnPressed, this, runFind);
  auto* findRow = new QHBoxLayout;
  findRow->addWidget(new QLabel(tr("Search For the Word(s):"), this));
  findRow->addWidget(m_findEdit, 1);
  findRow->addWidget(new QLabel(tr("In:"), this));
  findRow->addWidget(m_findIn);
  findRow->addWidget(findButton);

  m_list = new QTreeWidget(this);
  m_list->setObjectName(QStringLiteral("LV"));
  m_list->setRootIsDecorated(false);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setHeaderLabels({tr("Name"), tr("Address"), tr("Email"), tr("Work Phone "),
                           tr("Home Phone"), tr("Mobile")});
  const int widths[] = {130, 160, 150, 100, 100, 120};
  // One width for each of the six header columns, in header order.
  for (int i = 0; i < 6; ++i) m_list->setColumnWidth(i, widths[i]);
  // Any change of current row, including the one caused by showList, redraws the card.
  connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { showCard(); });
  connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { editContact(); });

  m_card = new QTextBrowser(this);
  m_card->setObjectName(QStringLiteral("CardView"));
  // The browser never follows links itself; every click goes to the anchorClicked handler below.
  m_card->setOpenLinks(false);
  connect(m_card, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
    // "View Map" opens the map window; other links go to the desktop.
    if (url.host() == QLatin1String("www.openstreetmap.org") &&
        url.path() == QLatin1String("/search")) {
      // Fully decoded, the query is the same text mapSearchText produced for the card.
      ShowMapWindow(QUrlQuery(url).queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded));
      return;
    }
    // Everything else, such as the card's mailto links, is passed to the desktop to open.
    core::util::ShellOpen(url.toString().toStdString());
  });

  auto* split = new QSplitter(this);
  split->addWidget(m_list);
  split->addWidget(m_card);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar);
  layout->addLayout(letters);
  layout->addLayout(findRow);
  layout->addWidget(split, 1);
  resize(1000, 600);

  // An empty path opens the book at the default location.
  const std::string file = path.isEmpty() ? ab::AddressBook::DefaultPath() : path.toStdString();
  if (core::Status s = m_book.Open(file); !s.ok()) {
    showOperationFailure(s);
  } else if (!m_book.losses().empty()) {
    QString text = tr("Parts of the address book could not be read:");
    for (const std::string& loss : m_book.losses()) text += QLatin1Char('\n') + U(loss);
    text += tr("\nA copy of the file is kept before anything is written to it.");
    showError(text);
  }
  // The combo box must hold "All" before filterByCategory looks it up, so it is refilled first.
  refillCategories();
  filterByCategory(QStringLiteral("All"));
}

AddressBookWindow::~AddressBookWindow() {
  core::Status s = m_book.Close();
  s.IgnoreError();  // the header was written with every change
}

void AddressBookWindow::buildToolBar(QWidget* bar) {
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  // Makes a text-only tool button in the bar's row and returns it so the caller can connect it.
  auto button = [&](const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addWidget(b);
    return b;
  };
  connect(button("btNew", tr("New"), tr("Add new address")), &QToolButton::clicked, this,
          &AddressBookWindow::newContact);
  connect(button("btEdit", tr("Properties"), tr("Modify details of selected address")),
          &QToolButton::clicked, this, &AddressBookWindow::editContact);
  connect(button("btDelete", tr("Delete"), tr("Delete selected address")), &QToolButton::clicked,
          this, &AddressBookWindow::deleteContacts);
  QToolButton* mail = button("btMail", tr("E-mail"), tr("Send selected address an email"));
  connect(mail, &QToolButton::clicked, this, [this, mail] {
    const int i = currentContact();
    // i is a book index taken from the row's data, not a row number; beeps when nothing is
    // selected or the contact has no address to mail.
    if (i < 0 || m_book.contacts()[size_t(i)].summary.emails.empty()) {
      beep();
      return;
    }
    QMenu menu(this);
    for (const std::string& e : m_book.contacts()[size_t(i)].summary.emails) {
      // Each action copies its address, so it outlives the loop variable while the menu runs.
      menu.addAction(U(e), this, [e] { core::util::ShellOpen("mailto:" + e); });
    }
    // Opens the menu just below the mail button and waits there until a choice is made or the menu
    // is dismissed.
    menu.exec(mail->mapToGlobal(QPoint(0, mail->height())));
  });
  connect(button("btCategories", tr("Categories"), tr("Categories")), &QToolButton::clicked, this,
          &AddressBookWindow::editCategories);
  QToolButton* vcard = button("btVCard", tr("vCard"), tr("vCard"));
  // A click opens the vCard menu at once; the button has no action of its own.
  vcard->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(vcard);
  menu->addAction(tr("Import vCard Files"), this, [this] {
    importFiles(openFileDialog(this, tr("Import Files"), QStringLiteral("vCard Files|*.vcf;"), true));
  });
  menu->addAction(tr("Export Checked Items to vCard Files"), this, [this] {
    const QString folder = browseForFolder(this, tr("Export to vCard Files"));
    if (!folder.isEmpty()) exportToFolder(true, folder);
  });
  menu->addAction(tr("Export All Items to vCard Files"), this, [this] {
    const QString folder = browseForFolder(this, tr("Export to vCard Files"));
    if (!folder.isEmpty()) exportToFolder(false, folder);
  });
  menu->addAction(tr("Save to vCard ..."), this, [this] {
    const QString file = saveFileDialog(this, tr("Save to vCard File"),
                                        QStringLiteral("vCard Files|*.vcf;"), QStringLiteral(".vcf"));
    if (!file.isEmpty()) saveToFile(false, file);
  });
  menu->addAction(tr("Export Selected to vCard File"), this, [this] {
    // Exporting the selected contact needs a current row; otherwise the user hears a beep and no
    // dialog opens.
    if (currentContact() < 0) return beep();
    const QString file = saveFileDialog(this, tr("Save to vCard File"),
                                        QStringLiteral("vCard Files|*.vcf;"), QStringLiteral(".vcf"));
    if (!file.isEmpty()) saveToFile(true, file);
  });
  vcard->setMenu(menu);
  row->addStretch();
}

void AddressBookWindow::refillCategories() {
  m_filter->clear();
  // "All" is always the first entry; a book category with that name is skipped so it isn't listed
  // twice.
  m_filter->addItem(QStringLiteral("All"));
  for (const std::string& name : m_book.categories()) {
    if (name != "All") m_filter->addItem(U(name));
  }
}

void AddressBookWindow::showList(const std::vector<size_t>& indexes) {
  // Remembers which book indexes are listed, so edits, new contacts and exports can work on the
  // same set.
  m_listed = indexes;
  // Repainting is paused while all rows are rebuilt and added in one batch.
  m_list->setUpdatesEnabled(false);
  m_list->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(int(indexes.size()));
  for (size_t i : indexes) {
    const ab::ContactSummary& s = m_book.contacts()[i].summary;
    auto* item = new QTreeWidgetItem({U(s.name), U(s.address), U(s.email), U(s.work_phone),
                                      U(s.home_phone), U(s.mobile)});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    // Column 0 holds the contact's book index; currentContact, selectContact and checkedContacts
    // all read it back from here.
    item->setData(0, Qt::UserRole, qulonglong(i));
    items << item;
  }
  m_list->addTopLevelItems(items);
  m_list->setUpdatesEnabled(true);
  // The first row becomes current; the card is then redrawn directly so it also matches an empty
  // list.
  if (!items.isEmpty()) m_list->setCurrentItem(items.front());
  showCard();
}

int AddressBookWindow::currentContact() const {
  QTreeWidgetItem* item = m_list->currentItem();
  // Returns -1 when no row is current, otherwise the stored book index.
  return item ? int(item->data(0, Qt::UserRole).toULongLong()) : -1;
}

void AddressBookWindow::selectContact(size_t index) {
  // Every row is scanned; an index that isn't listed leaves the selection unchanged.
  for (int r = 0; r < m_list->topLevelItemCount(); ++r) {
    QTreeWidgetItem* item = m_list->topLevelItem(r);
    if (item->data(0, Qt::UserRole).toULongLong() == index) m_list->setCurrentItem(item);
  }
}

void AddressBookWindow::showCard() {
  const int i = currentContact();
  if (i < 0) {
    m_card->clear();
    return;
  }
  // The card is parsed from the stored vCard text each time it is shown.
  const ab::Contact c = ab::ContactFromText(m_book.contacts()[size_t(i)].vcard);
  QString html = QStringLiteral("<h3>%1</h3><p>").arg(U(ab::DisplayName(c)).toHtmlEscaped());
  html += cardLine("Title: ", c.title);
  std::string categories;
  // Categories are joined with ", ", e.g. {"Work", "Golf"} gives "Work, Golf".
  for (const std::string& name : c.categories) categories += (categories.empty() ? "" : ", ") + name;
  html += cardLine("Category: ", categories) + cardLine("Nickname: ", c.nickname) +
          cardLine("Spouse: ", c.spouse);
  if (c.gender == ab::Gender::kFemale) html += QStringLiteral("Gender: Female<br>");
  if (c.gender == ab::Gender::kMale) html += QStringLiteral("Gender: Male<br>");
  html += cardLine("Birthday: ", c.birthday) + cardLine("Anniversary: ", c.anniversary);
  for (size_t k = 0; k < c.emails.size(); ++k) {
    const QString e = U(c.emails[k]).toHtmlEscaped();
    // The first address is labelled as the default one; the rest are plain Email lines.
    html += QStringLiteral("%1<a href=\"mailto:%2\">%2</a><br>")
                .arg(k == 0 ? QStringLiteral("Default Email: mailto:") : QStringLiteral("Email: mailto:"), e);
  }
  html += cardLine("MSN: ", c.msn) + cardLine("QQ: ", c.qq) + QStringLiteral("</p>");
  html += addressBlock("Home Address:", c.home, false);
  html += QStringLiteral("<p>") + cardLine("Home: ", c.home_phone) +
          cardLine("Home Fax: ", c.home_fax) + cardLine("Mobile: ", c.mobile) +
          cardLine("Company: ", c.company) + cardLine("Department: ", c.department) +
          cardLine("Business: ", c.work_phone) + QStringLiteral("</p>");
  html += addressBlock("Business Address:", c.work, true);
  m_card->setHtml(html);
}

// Collects the book indexes of checked rows, in row order.
std::vector<size_t> AddressBookWindow::checkedContacts() const {
  std::vector<size_t> out;
  for (int r = 0; r < m_list->topLevelItemCount(); ++r) {
    QTreeWidgetItem* item = m_list->topLevelItem(r);
    if (item->checkState(0) == Qt::Checked) out.push_back(item->data(0, Qt::UserRole).toULongLong());
  }
  return out;
}

void AddressBookWindow::newContact() {
  ContactDialog dialog(m_book.categories(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string card = ab::WriteContactCard(dialog.contact(), ab::RevisionNow());
  // Notes are stored only if the dialog says they were changed; otherwise an empty string goes in.
  const std::string notes = dialog.notesChanged() ? dialog.notes() : std::string();
  if (core::Status s = m_book.Add({{card, notes}}); !s.ok()) return showOperationFailure(s);
  // The code takes the new contact to be the book's last one; it is added to the current list,
  // then shown and selected.
  m_listed.push_back(m_book.contacts().size() - 1);
  showList(m_listed);
  selectContact(m_book.contacts().size() - 1);
}

void AddressBookWindow::editContact() {
  const int i = currentContact();
  if (i < 0) return beep();
  const std::string stored = m_book.contacts()[size_t(i)].vcard;
  bool readable = true;
  const std::string notes = m_book.ReadNotes(size_t(i), &readable);
  ContactDialog dialog(m_book.categories(), this);
  dialog.setContact(ab::ContactFromText(stored), notes);
  if (dialog.exec() != QDialog::Accepted) return;
  // The edited fields are written into the stored card text with a new revision time.
  const std::string card = ab::UpdateContactCard(stored, dialog.contact(), ab::RevisionNow());
  std::optional<std::string> newNotes;
  // newNotes stays empty when the notes weren't touched, so Change gets no notes value.
  if (dialog.notesChanged()) newNotes = dialog.notes();
  if (core::Status s = m_book.Change(size_t(i), card, newNotes); !s.ok()) showOperationFailure(s);
  // The list is redrawn and the contact reselected even when the change failed.
  showList(m_listed);
  selectContact(size_t(i));
}

void AddressBookWindow::deleteContacts() {
  // Checked contacts take precedence; the current contact is used only when nothing is checked.
  std::vector<size_t> doomed = checkedContacts();
  QString question;
  if (doomed.empty()) {
    const int i = currentContact();
    if (i < 0) return beep();
    doomed = {size_t(i)};
    question = tr("Delete the '%1', are you sure?").arg(U(m_book.contacts()[size_t(i)].summary.name));
  } else {
    question = tr("Delete the '%1', are you sure?").arg(tr("Checked Addresses"));
  }
  if (!askYesNo(question)) return;
  if (core::Status s = m_book.Remove(doomed); !s.ok()) showOperationFailure(s);
  // The list is rebuilt from the book through the current category rather than from m_listed.
  filterByCategory(m_filter->currentText());
}

void AddressBookWindow::editCategories() {
  ContactCategoriesDialog dialog(m_book.categories(), this);
  // Nothing is written unless the dialog was accepted and reports a change.
  if (dialog.exec() != QDialog::Accepted || !dialog.changed()) return;
  if (core::Status s = m_book.SetCategories(dialog.names()); !s.ok()) showOperationFailure(s);
  refillCategories();
}

void AddressBookWindow::importFiles(const QStringList& files) {
  if (files.isEmpty()) return;
  std::vector<std::string> paths;
  for (const QString& f : files) paths.push_back(f.toStdString());
  ab::ImportReport report;
  const core::Status s = ab::ImportVCardFiles(m_book, paths, &report);
  // The list is reset to every contact even when the import failed, so whatever was added shows
  // up.
  filterByCategory(QStringLiteral("All"));
  if (!s.ok()) showOperationFailure(s);
  // The summary appears only when the report carries messages; the count comes from report.added.
  if (!report.messages.empty()) {
    QString text = tr("%n contact(s) imported.", nullptr, int(report.added));
    for (const std::string& m : report.messages) text += QLatin1Char('\n') + U(m);
    showInfo(text);
  }
}

void AddressBookWindow::exportToFolder(bool checkedOnly, const QString& folder) {
  std::vector<size_t> which = checkedOnly ? checkedContacts() : m_listed;
  // Exporting all items uses every contact in the book, not just the listed ones.
  if (!checkedOnly) {
    which.clear();
    for (size_t i = 0; i < m_book.contacts().size(); ++i) which.push_back(i);
  }
  QString dir = folder;
  // The folder always ends in '/' before it is passed to the export.
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  if (core::Status s = ab::ExportCardsToFolder(m_book, which, dir.toStdString(), nullptr); !s.ok()) {
    showOperationFailure(s);
  }
}

void AddressBookWindow::saveToFile(bool selectedOnly, const QString& file) {
  std::vector<size_t> which;
  if (selectedOnly) {
    if (currentContact() < 0) return beep();
    which = {size_t(currentContact())};
  } else {
    which = checkedContacts();
    // With nothing checked, the contacts currently listed are saved instead.
    if (which.empty()) which = m_listed;
  }
  if (core::Status s = ab::ExportCardsToFile(m_book, which, file.toStdString()); !s.ok()) {
    showOperationFailure(s);
  }
}

void AddressBookWindow::filterByLetter(QChar letter) {
  showList(ab::FilterContacts(m_book, {ab::ContactFilter::Kind::kLetter,
                                       QString(letter).toStdString()}));
}

void AddressBookWindow::filterByCategory(const QString& category) {
  const int at = m_filter->findText(category);
  if (at >= 0) m_filter->setCurrentIndex(at);
  // An empty name or "All" uses a default filter, which lists every contact.
  if (category.isEmpty() || category == QLatin1String("All")) {
    showList(ab::FilterContacts(m_book, {}));
  } else {
    showList(ab::FilterContacts(m_book, {ab::ContactFilter::Kind::kCategory, category.toStdString()}));
  }
}

void AddressBookWindow::find(const QString& text, core::addressbook::FindField field) {
  // Blank or whitespace-only search text does nothing and leaves the list as it is.
  if (text.trimmed().isEmpty()) return;
  showList(ab::FindContacts(m_book, text.toStdString(), field));
}

}  // namespace ui
