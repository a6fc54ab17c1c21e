// contact_dialog.cc
//
// The contact properties dialog; see contact_dialog.h.

#include "ui/addressbook/contact_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "core/base/messages.h"
#include "core/formats/rtf_plain_text.h"
#include "core/formats/rtf_writer.h"
#include "core/util/shell_helpers.h"
#include "ui/controls/rtf_qt_bridge.h"
#include "ui/window/common_dialogs.h"

namespace ui {
namespace {

// U converts as is; S trims first, so every line-edit value that contact() reads back loses its
// leading and trailing spaces.
QString U(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.trimmed().toStdString(); }

// Dates as written: yyyy-mm-dd; what other programs wrote in the user's
// short format is read too.
QDate parseDate(const std::string& text) {
  const QString t = U(text);
  // Tried in order: ISO, then the system locale's short format, then compact yyyyMMdd. When none
  // matches, including for empty text, an invalid QDate is returned.
  QDate d = QDate::fromString(t, Qt::ISODate);
  if (!d.isValid()) d = QLocale::system().toDate(t, QLocale::ShortFormat);
  if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
  return d;
}

// Wraps a layout in a plain widget so a page can be handed to addTab; the widget takes ownership
// of the layout.
QWidget* column(QWidget* parent, QLayout* layout) {
  auto* w = new QWidget(parent);
  w->setLayout(layout);
  return w;
}

}  // namespace

QLineEdit* ContactDialog::edit(const char* name) {
  auto* e = new QLineEdit(this);
  e->setObjectName(QLatin1String(name));
  return e;
}

// m_categories is created before the pages because otherPage puts it in its form. Pages are built
// in the addTab order, which matters: businessPage connects m_homeDefault, so homePage must run
// first.
ContactDialog::ContactDialog(const std::vector<std::string>& categories, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("ContactDialog"));
  setWindowTitle(tr("Properties"));
  m_categories = new QListWidget(this);
  m_categories->setObjectName(QStringLiteral("chkList"));
  for (const std::string& name : categories) {
    auto* item = new QListWidgetItem(U(name), m_categories);
    // Every offered category starts unchecked; setContact ticks the ones the contact has.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("PageControl"));
  tabs->addTab(namePage(), tr("Name"));
  tabs->addTab(homePage(), tr("Home"));
  tabs->addTab(businessPage(), tr("Business"));
  tabs->addTab(personalPage(), tr("Personal"));
  tabs->addTab(otherPage(), tr("Other"));
  tabs->addTab(notesPage(), tr("Notes"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Connected to the overridden accept, so OK goes through the last-name check.
  connect(buttons, &QDialogButtonBox::accepted, this, &ContactDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &ContactDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
  resize(520, 460);
}

QWidget* ContactDialog::namePage() {
  m_last = edit("lastEdit");
  m_first = edit("firstEdit");
  m_middle = edit("midEdit");
  m_title = edit("ttEdit");
  m_display = edit("disEdit");
  m_nickname = edit("nickEdit");
  m_emailEdit = edit("emailEdit");
  m_emails = new QListWidget(this);
  m_emails->setObjectName(QStringLiteral("emTV"));
  auto* add = new QPushButton(tr("&Add"), this);
  add->setObjectName(QStringLiteral("btAddEmail"));
  auto* remove = new QPushButton(tr("&Remove"), this);
  auto* makeDefault = new QPushButton(tr("Set as &Default"), this);
  // Blank text is ignored; an address already listed is not checked for, so it can be added twice
  // this way.
  connect(add, &QPushButton::clicked, this, [this] {
    const QString address = m_emailEdit->text().trimmed();
    if (address.isEmpty()) return;
    m_emails->addItem(address);
    m_emailEdit->clear();
  });
  // With no row selected, currentItem() is null and deleting null does nothing.
  connect(remove, &QPushButton::clicked, this, [this] { delete m_emails->currentItem(); });
  // Kept so eventFilter can press Add when Enter is hit in the e-mail field.
  m_addEmail = add;
  m_emailEdit->installEventFilter(this);
  connect(makeDefault, &QPushButton::clicked, this, [this] {
    const int row = m_emails->currentRow();
    // Moves the selected address to the top row; row 0 is already there and -1 means no selection,
    // so both do nothing. For example, choosing c in [a, b, c] gives [c, a, b].
    if (row > 0) m_emails->insertItem(0, m_emails->takeItem(row));
  });
  // The display name follows the name parts until it is typed in.
  auto follow = [this] {
    // isModified is set by typing in the display field and by setContact when a stored display
    // name exists; from then on, name edits no longer overwrite it.
    if (m_display->isModified()) return;
    // The "." filter drops empty parts, so first "Ann", no middle and last "Lee" give "Ann Lee"
    // with a single space.
    m_display->setText(QStringList{m_first->text().trimmed(), m_middle->text().trimmed(),
                                   m_last->text().trimmed()}
                           .filter(QRegularExpression(QStringLiteral(".")))
                           .join(QLatin1Char(' ')));
  };
  // textEdited fires only for user typing, not for setText, so setContact filling the name fields
  // does not recompute the display name.
  for (QLineEdit* e : {m_last, m_first, m_middle}) connect(e, &QLineEdit::textEdited, this, follow);

  auto* form = new QFormLayout;
  form->addRow(tr("&First:"), m_first);
  form->addRow(tr("&Middle:"), m_middle);
  form->addRow(tr("&Last:"), m_last);
  form->addRow(tr("&Title:"), m_title);
  form->addRow(tr("&Display:"), m_display);
  form->addRow(tr("&Nickname:"), m_nickname);
  auto* emailRow = new QHBoxLayout;
  emailRow->addWidget(m_emailEdit);
  emailRow->addWidget(add);
  form->addRow(tr("E-Mail Addresses:"), emailRow);
  auto* listRow = new QHBoxLayout;
  listRow->addWidget(m_emails);
  auto* side = new QVBoxLayout;
  side->addWidget(remove);
  side->addWidget(makeDefault);
  side->addStretch();
  listRow->addLayout(side);
  form->addRow(QString(), listRow);
  return column(this, form);
}

QWidget* ContactDialog::homePage() {
  m_homeStreet = new QPlainTextEdit(this);
  m_homeStreet->setObjectName(QStringLiteral("addrMemo"));
  m_homeCity = edit("cityEdit");
  m_homeState = edit("stateEdit");
  m_homeZip = edit("zipEdit");
  m_homeCountry = edit("countryEdit");
  m_homePhone = edit("phEdit");
  m_homeFax = edit("faxEdit");
  m_mobile = edit("cellEdit");
  m_homeUrl = edit("urlEdit");
  m_homeDefault = new QCheckBox(tr("Set Home Info as Default"), this);
  m_homeDefault->setObjectName(QStringLiteral("DefaultBox"));
  auto* map = new QPushButton(tr("&View Map"), this);
  map->setObjectName(QStringLiteral("btHomeMap"));
  connect(map, &QPushButton::clicked, this, [this] { viewMap(false); });
  auto* form = new QFormLayout;
  form->addRow(tr("Street:"), m_homeStreet);
  form->addRow(tr("City:"), m_homeCity);
  form->addRow(tr("State/Province:"), m_homeState);
  form->addRow(tr("Zip Code:"), m_homeZip);
  form->addRow(tr("Country:"), m_homeCountry);
  form->addRow(QString(), map);
  form->addRow(tr("Phone:"), m_homePhone);
  form->addRow(tr("Fax:"), m_homeFax);
  form->addRow(tr("Mobile:"), m_mobile);
  form->addRow(tr("Web Page:"), m_homeUrl);
  form->addRow(QString(), m_homeDefault);
  return column(this, form);
}

QWidget* ContactDialog::businessPage() {
  m_company = edit("companyEdit");
  m_department = edit("deptEdit");
  m_job = edit("jobEdit");
  m_office = edit("officeEdit");
  m_workStreet = new QPlainTextEdit(this);
  m_workStreet->setObjectName(QStringLiteral("addrMemo2"));
  m_workCity = edit("cityEdit2");
  m_workState = edit("stateEdit2");
  m_workZip = edit("zipEdit2");
  m_workCountry = edit("countryEdit2");
  m_workPhone = edit("phEdit2");
  m_workFax = edit("faxEdit2");
  m_workUrl = edit("urlEdit2");
  m_workDefault = new QCheckBox(tr("Set Buisness Info as Default"), this);
  m_workDefault->setObjectName(QStringLiteral("defaultBox2"));
  // One of the two is the default at most.
  connect(m_homeDefault, &QCheckBox::toggled, this, [this](bool on) {
    if (on) m_workDefault->setChecked(false);
  });
  connect(m_workDefault, &QCheckBox::toggled, this, [this](bool on) {
    if (on) m_homeDefault->setChecked(false);
  });
  auto* map = new QPushButton(tr("View Map"), this);
  map->setObjectName(QStringLiteral("btWorkMap"));
  connect(map, &QPushButton::clicked, this, [this] { viewMap(true); });
  auto* form = new QFormLayout;
  form->addRow(tr("Company:"), m_company);
  form->addRow(tr("Department:"), m_department);
  form->addRow(tr("Job Title:"), m_job);
  form->addRow(tr("Office:"), m_office);
  form->addRow(tr("Street:"), m_workStreet);
  form->addRow(tr("City:"), m_workCity);
  form->addRow(tr("State/Province:"), m_workState);
  form->addRow(tr("Zip Code:"), m_workZip);
  form->addRow(tr("Country:"), m_workCountry);
  form->addRow(QString(), map);
  form->addRow(tr("Phone:"), m_workPhone);
  form->addRow(tr("Fax:"), m_workFax);
  form->addRow(tr("Web Page:"), m_workUrl);
  form->addRow(QString(), m_workDefault);
  return column(this, form);
}

QWidget* ContactDialog::personalPage() {
  m_spouse = edit("spouseEdit");
  m_gender = new QComboBox(this);
  m_gender->setObjectName(QStringLiteral("genderBox"));
  m_gender->addItems({QString(), tr("Female"), tr("Male")});
  // Each date edit starts at today's date and is disabled; it is enabled only while its check box
  // is ticked, and an unticked box makes contact() write no date.
  auto dateRow = [this](QCheckBox** check, QDateEdit** date, const char* name) {
    *check = new QCheckBox(this);
    *date = new QDateEdit(QDate::currentDate(), this);
    (*date)->setObjectName(QLatin1String(name));
    (*date)->setCalendarPopup(true);
    (*date)->setEnabled(false);
    connect(*check, &QCheckBox::toggled, *date, &QWidget::setEnabled);
    auto* row = new QHBoxLayout;
    row->addWidget(*check);
    row->addWidget(*date, 1);
    return row;
  };
  auto* form = new QFormLayout;
  form->addRow(tr("Spouse:"), m_spouse);
  form->addRow(tr("Gender:"), m_gender);
  form->addRow(tr("Birthday:"), dateRow(&m_hasBirthday, &m_birthday, "dtp1"));
  form->addRow(tr("Anniversary:"), dateRow(&m_hasAnniversary, &m_anniversary, "dtp2"));
  return column(this, form);
}

QWidget* ContactDialog::otherPage() {
  m_msn = edit("msnEdit");
  m_qq = edit("qqEdit");
  m_aim = edit("aimEdit");
  auto* form = new QFormLayout;
  form->addRow(tr("MSN:"), m_msn);
  form->addRow(tr("QQ:"), m_qq);
  form->addRow(tr("AIM:"), m_aim);
  form->addRow(tr("Categories:"), m_categories);
  return column(this, form);
}

QWidget* ContactDialog::notesPage() {
  m_notes = new QTextEdit(this);
  m_notes->setObjectName(QStringLiteral("Editor"));
  auto* bar = new QToolBar(this);
  bar->addAction(tr("Cut"), m_notes, &QTextEdit::cut);
  bar->addAction(tr("Copy"), m_notes, &QTextEdit::copy);
  bar->addAction(tr("Paste"), m_notes, &QTextEdit::paste);
  bar->addSeparator();
  // apply fills an empty format with a single property, so merging it into the selection changes
  // only that property and leaves, for example, italic alone when bold is toggled.
  auto charAction = [this, bar](const QString& text, auto apply) {
    QAction* a = bar->addAction(text);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, apply](bool on) {
      QTextCharFormat f;
      apply(f, on);
      m_notes->mergeCurrentCharFormat(f);
    });
  };
  charAction(tr("B"), [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
  charAction(tr("I"), [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
  charAction(tr("U"), [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
  bar->addSeparator();
  bar->addAction(tr("Left"), this, [this] { m_notes->setAlignment(Qt::AlignLeft); });
  bar->addAction(tr("Center"), this, [this] { m_notes->setAlignment(Qt::AlignHCenter); });
  bar->addAction(tr("Right"), this, [this] { m_notes->setAlignment(Qt::AlignRight); });
  bar->addSeparator();
  bar->addAction(tr("Color ..."), this, [this] {
    const QColor c = QColorDialog::getColor(m_notes->textColor(), this);
    if (c.isValid()) m_notes->setTextColor(c);
  });
  bar->addAction(tr("Picture ..."), this, [this] {
    const QStringList files = openFileDialog(this, tr("Insert Picture"),
                                             QStringLiteral("Pictures|*.png;*.jpg;*.jpeg;*.gif;*.bmp;"));
    if (files.isEmpty()) return;
    const QImage image(files.front());
    // A file Qt cannot read as an image gets the generic failure message and inserts nothing.
    if (image.isNull()) {
      showError(QString::fromLatin1(core::kOperationFailure));
      return;
    }
    // The counter is shared by every dialog in the process, so each inserted picture gets a
    // distinct resource name, e.g. the second is "qv-contact-picture:2". The image is stored in
    // the document under that name, and the inserted format refers to it by name at its own pixel
    // size.
    static int next = 0;
    const QString name = QStringLiteral("qv-contact-picture:%1").arg(++next);
    m_notes->document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(image.width());
    format.setHeight(image.height());
    m_notes->textCursor().insertImage(format);
  });
  // Also fires while setContact loads the notes, which is why setContact resets the flag at its
  // end.
  connect(m_notes, &QTextEdit::textChanged, this, [this] { m_notesChanged = true; });
  auto* layout = new QVBoxLayout;
  layout->addWidget(bar);
  layout->addWidget(m_notes);
  return column(this, layout);
}

// Fills every field from c. Categories are only ticked, never unticked, so this expects a freshly
// built dialog. A contact category not offered is appended and ticked, so contact() keeps it.
// MatchFixedString is case-insensitive, so "work" ticks an offered "Work", and contact() then
// returns the offered spelling.
void ContactDialog::setContact(const core::addressbook::Contact& c, const std::string& notesRtf) {
  m_last->setText(U(c.last));
  m_first->setText(U(c.first));
  m_middle->setText(U(c.middle));
  m_title->setText(U(c.title));
  m_display->setText(U(c.display));
  // A stored display name is marked modified so typing in the name fields will not replace it; an
  // empty one lets it follow the name parts.
  m_display->setModified(!c.display.empty());
  m_nickname->setText(U(c.nickname));
  m_emails->clear();
  for (const std::string& e : c.emails) m_emails->addItem(U(e));
  m_homeStreet->setPlainText(U(c.home.street));
  m_homeCity->setText(U(c.home.city));
  m_homeState->setText(U(c.home.state));
  m_homeZip->setText(U(c.home.zip));
  m_homeCountry->setText(U(c.home.country));
  m_homePhone->setText(U(c.home_phone));
  m_homeFax->setText(U(c.home_fax));
  m_mobile->setText(U(c.mobile));
  m_homeUrl->setText(U(c.home_url));
  m_company->setText(U(c.company));
  m_department->setText(U(c.department));
  m_job->setText(U(c.job));
  m_office->setText(U(c.work.office));
  m_workStreet->setPlainText(U(c.work.street));
  m_workCity->setText(U(c.work.city));
  m_workState->setText(U(c.work.state));
  m_workZip->setText(U(c.work.zip));
  m_workCountry->setText(U(c.work.country));
  m_workPhone->setText(U(c.work_phone));
  m_workFax->setText(U(c.work_fax));
  m_workUrl->setText(U(c.work_url));
  // Exactly one default box is ticked after loading, the home box when business_default is false.
  m_homeDefault->setChecked(!c.business_default);
  m_workDefault->setChecked(c.business_default);
  m_spouse->setText(U(c.spouse));
  // The combo rows (blank, Female, Male) are taken as Gender values in order, here and in
  // contact().
  m_gender->setCurrentIndex(static_cast<int>(c.gender));
  // A non-empty text ticks the box even when it does not parse. The date edit then keeps today's
  // date, and the original text goes to *kept so contact() writes it back unchanged, e.g. "spring
  // 1990" survives a round trip. A parsed date clears *kept, so "20010203" comes back as
  // "2001-02-03".
  auto setDate = [](const std::string& text, QCheckBox* check, QDateEdit* date, std::string* kept) {
    const QDate d = parseDate(text);
    check->setChecked(!text.empty());
    if (d.isValid()) date->setDate(d);
    *kept = d.isValid() ? std::string() : text;
  };
  setDate(c.birthday, m_hasBirthday, m_birthday, &m_birthdayText);
  setDate(c.anniversary, m_hasAnniversary, m_anniversary, &m_anniversaryText);
  m_msn->setText(U(c.msn));
  m_qq->setText(U(c.qq));
  m_aim->setText(U(c.aim));
  for (const std::string& name : c.categories) {
    const auto found = m_categories->findItems(U(name), Qt::MatchFixedString);
    QListWidgetItem* item = found.isEmpty() ? new QListWidgetItem(U(name), m_categories) : found.front();
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  // Clearing also emits textChanged, so the flag is reset after both branches.
  if (!notesRtf.empty()) {
    setDocumentFromModel(m_notes->document(), core::formats::LoadRichText(notesRtf));
  } else {
    m_notes->clear();
  }
  m_notesChanged = false;
}

bool ContactDialog::eventFilter(QObject* watched, QEvent* event) {
  // Only Enter with non-blank text is taken. With blank text, or any other key, the event goes on
  // to normal handling.
  if (watched == m_emailEdit && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_emailEdit->text().trimmed().isEmpty()) {
      m_addEmail->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

core::addressbook::Contact ContactDialog::contact() const {
  core::addressbook::Contact c;
  c.last = S(m_last->text());
  c.first = S(m_first->text());
  c.middle = S(m_middle->text());
  c.title = S(m_title->text());
  c.display = S(m_display->text());
  c.nickname = S(m_nickname->text());
  for (int i = 0; i < m_emails->count(); ++i) c.emails.push_back(S(m_emails->item(i)->text()));
  // An address typed but not yet added is kept too: OK never drops it.
  const QString pending = m_emailEdit->text().trimmed();
  // The case-insensitive match skips an address already listed in any letter case, so a typed
  // duplicate is not added twice.
  if (!pending.isEmpty() && m_emails->findItems(pending, Qt::MatchFixedString).isEmpty()) {
    c.emails.push_back(S(pending));
  }
  // Positional braces: the first member is the office, which only the business page has, so it is
  // left empty for home.
  c.home = {"", m_homeStreet->toPlainText().trimmed().toStdString(), S(m_homeCity->text()),
            S(m_homeState->text()), S(m_homeZip->text()), S(m_homeCountry->text())};
  c.work = {S(m_office->text()), m_workStreet->toPlainText().trimmed().toStdString(),
            S(m_workCity->text()), S(m_workState->text()), S(m_workZip->text()),
            S(m_workCountry->text())};
  c.home_phone = S(m_homePhone->text());
  c.home_fax = S(m_homeFax->text());
  c.mobile = S(m_mobile->text());
  c.home_url = S(m_homeUrl->text());
  c.company = S(m_company->text());
  c.department = S(m_department->text());
  c.job = S(m_job->text());
  c.work_phone = S(m_workPhone->text());
  c.work_fax = S(m_workFax->text());
  c.work_url = S(m_workUrl->text());
  // With neither box ticked this is false, the same as when home is the default.
  c.business_default = m_workDefault->isChecked();
  c.spouse = S(m_spouse->text());
  c.gender = static_cast<core::addressbook::Gender>(m_gender->currentIndex());
  // An unticked box gives an empty date. An unparsed original text is written back as it was,
  // ahead of the date edit's value. Otherwise the edit's date is written in ISO form.
  auto date = [](QCheckBox* check, QDateEdit* edit, const std::string& kept) -> std::string {
    if (!check->isChecked()) return {};
    if (!kept.empty()) return kept;
    return edit->date().toString(Qt::ISODate).toStdString();
  };
  c.birthday = date(m_hasBirthday, m_birthday, m_birthdayText);
  c.anniversary = date(m_hasAnniversary, m_anniversary, m_anniversaryText);
  c.msn = S(m_msn->text());
  c.qq = S(m_qq->text());
  c.aim = S(m_aim->text());
  // Ticked categories come out in list order: offered ones first, then those setContact appended.
  for (int i = 0; i < m_categories->count(); ++i) {
    if (m_categories->item(i)->checkState() == Qt::Checked) {
      c.categories.push_back(S(m_categories->item(i)->text()));
    }
  }
  return c;
}

std::string ContactDialog::notes() const {
  // An empty document gives an empty string rather than the RTF of an empty document.
  if (m_notes->document()->isEmpty()) return {};
  return core::formats::WriteRtf(modelFromDocument(*m_notes->document()));
}

void ContactDialog::accept() {
  // A last name of only spaces counts as empty; the error is shown and the dialog stays open.
  if (m_last->text().trimmed().isEmpty()) {
    showError(QString::fromUtf8(core::kLastFieldEmpty));
    return;
  }
  QDialog::accept();
}

QString ContactDialog::mapSearchText(const QString& city, const QString& state,
                                     const QString& country) {
  // A blank city gives an empty string even when state or country is set. The parts are tested
  // trimmed but joined as typed, so "Paris", "" and "France" give "Paris,France".
  if (city.trimmed().isEmpty()) return {};
  QString text = city;
  if (!state.trimmed().isEmpty()) text += QLatin1Char(',') + state;
  if (!country.trimmed().isEmpty()) text += QLatin1Char(',') + country;
  return text;
}

void ContactDialog::viewMap(bool business) {
  const QString text = business
                           ? mapSearchText(m_workCity->text(), m_workState->text(), m_workCountry->text())
                           : mapSearchText(m_homeCity->text(), m_homeState->text(), m_homeCountry->text());
  // Without a city there is nothing to search, so the user gets a beep and no browser opens.
  if (text.isEmpty()) {
    beep();
    return;
  }
  // Without a map window of our own, the map search opens in the browser.
  const QString url = QStringLiteral("https://www.openstreetmap.org/search?query=") +
                      QString::fromLatin1(QUrl::toPercentEncoding(text));
  core::util::ShellOpen(url.toStdString());
}

}  // namespace ui
