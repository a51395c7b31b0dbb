/*
 * Builds the classic fusion window and runs its actions. Each handler enters through guard(),
 * which supplies the data file's current version where the body wants it, and the unguarded bodies
 * below do the work and call one another. The controls themselves hold the state: picked names,
 * stat boxes and medicine cells are read back from the widgets whenever an egg, a query or a
 * shared setup needs them. Picking a series refills the names and greys a parent panel, and
 * picking a name fills and enables it, so that order has to be kept when pets are selected from
 * code. The assistant window is created on demand and works through the public methods near the
 * end.
 */
#include "ui/form2.h"

#include "fusion/egg.h"
#include "fusion/odds.h"
#include "fusion/query.h"
#include "fusion/roster.h"
#include "fusion/rule.h"
#include "petdata/conversion.h"
#include "petdata/error.h"
#include "store/rosterfile.h"
#include "ui/application.h"
#include "ui/assistant/assistantwindow.h"
#include "ui/drawchancetips.h"
#include "ui/guard.h"
#include "ui/medicinegrid.h"
#include "ui/messagesink.h"
#include "ui/paymentpicture.h"
#include "ui/petpicture.h"
#include "ui/resulttexts.h"
#include "ui/wrappingcheckbox.h"
#include "words/explain.h"
#include "words/names.h"
#include "words/outcomes.h"
#include "words/plans.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace ui {

namespace {

constexpr int BoxWidth = 188;
constexpr int BoxHeight = 264;

const QColor Earth(0, 255, 0);
const QColor Water(0, 255, 255);
const QColor Fire(255, 0, 0);
const QColor Wind(228, 237, 97);

// The grid's starting texts, column by column: the medicine and grade names the core
// words for every face, and a count of 0 in each cell.
QString gridCaption(int column, int row)
{
    // Row 0 and column 0 hold captions and all other cells hold counts: column 0, row 2 gives
    // MedicineName(1), column 3, row 0 gives GradeName(3), and column 3, row 2 gives "0".
    if (column == 0)
        return row == 0 ? QStringLiteral("等级") : toQString(fusion::MedicineName(row - 1));
    return row == 0 ? toQString(fusion::GradeName(column)) : QStringLiteral("0");
}

// Whatever the build sets, the payment picture can only open a web page.
static_assert(std::string_view(KARVELIN_PAYMENT_PAGE_ADDRESS).starts_with("https://"),
    "the payment page must be an HTTPS address");

// A path that cannot be looked at (a folder without permission, a name too long)
// counts as no file, like one that is not there.
bool fileExists(const std::filesystem::path &path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

QString name(const char *kind, int number)
{
    return QString::fromLatin1(kind) + QString::number(number);
}

// Long enough to read a few lines of odds; the note then leaves by itself.
constexpr int OutcomeNoteMs = 8000;

QString elementBar(std::int32_t value)
{
    return toQString(fusion::ElementBarText(value));
}

// The exact value behind a bar, which its squares round down: "风 36".
QString elementTip(std::int32_t element, std::int32_t value)
{
    return toQString(fusion::ElementName(element)) + QLatin1Char(' ') + QString::number(value);
}

QLabel *addLabel(QWidget *parent, int number, const QString &caption, int top)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name("Label", number));
    label->setGeometry(8, top, 24, 21);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QSpinBox *addStatBox(QWidget *parent, int number, int top, int value)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name("UpDown", number));
    // The spin box plays both the edit and its up-down; its own line edit carries the edit's name.
    box->findChild<QLineEdit *>()->setObjectName(name("Edit", number));
    // The range has to be set before the value, because a spin box starts with the range 0 to 99
    // and would clamp a larger value to it.
    box->setRange(fusion::StatMinimum, fusion::StatMaximum);
    box->setValue(value);
    box->setWrapping(false);
    box->setGeometry(32, top, 42, 21);
    return box;
}

QLabel *addBar(QWidget *parent, int number, int top, const QColor &colour)
{
    auto *bar = new QLabel(parent);
    bar->setObjectName(name("Panel", number));
    bar->setGeometry(32, top, 100, 21);
    bar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bar->setFont(windowFont(9));
    QPalette palette = bar->palette();
    palette.setColor(QPalette::WindowText, colour);
    bar->setPalette(palette);
    return bar;
}

// The box starts at 100 by 100; showPetPicture() resizes it later to fit the picture it shows.
QLabel *addPicture(QWidget *parent, int number, QPoint position)
{
    auto *picture = new QLabel(parent);
    picture->setObjectName(name("Image", number));
    picture->setGeometry(QRect(position, QSize(100, 100)));
    picture->setAlignment(Qt::AlignCenter);
    return picture;
}

// The account goes on a line of its own; a long one is set smaller rather than cut.
// The size comes from the label's own font, which is loaded already: widths grow in
// proportion to the pixel size, and the hundredth to spare covers rounded advances.
// Measuring each smaller size would load a font for each before the window shows.
QString donationNote(const QFont &font, int width)
{
    const QString account = QString::fromUtf8(KARVELIN_DONATION_ACCOUNT);
    // pixelSize() is -1 for a font set in points, so the label's font has to be sized in pixels
    // for the scaling below to work.
    const int size = font.pixelSize();
    const qreal advance = QFontMetricsF(font).horizontalAdvance(account);
    int accountSize = size;
    // With size 12, width 146 and an advance of 200 the result is 12 * 146 * 0.99 / 200 = 8.67,
    // cut to 8. The floor of 8 keeps a very long account readable, even if it then no longer fits
    // on one line.
    if (advance > width)
        accountSize = std::max(8, int(size * width * 0.99 / advance));
    // The label shows rich text, so the account is escaped. It is also filled in last, so that a
    // percent sign followed by a digit inside it is not taken for a place marker.
    return QStringLiteral("作者业余制作，若觉得好用，请点上图支持，谢谢！<br>")
        + QStringLiteral("<span style=\"font-size:%1px\">%2</span>")
              .arg(accountSize)
              .arg(account.toHtmlEscaped());
}

} // namespace

TForm2::TForm2(std::filesystem::path dataFile, std::filesystem::path pictureDir,
    fusion::Random &random, MessageSink &sink, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_file(std::move(dataFile))
    , m_pictureDir(std::move(pictureDir))
    , m_rosterPath(fusion::DefaultRosterPath())
    , m_random(random)
    , m_sink(sink)
{
    limitImageMemory();
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(applicationTitle());
    setFont(windowFont());
    // Three panels of 188 with a gap of 1 between them make 566, and two rows of 264 make 528. A
    // change of BoxWidth or BoxHeight has to be followed here and in the panel positions.
    setFixedSize(566, 528);

    createPetPanel(MainPet, 1, {0, 0}, QStringLiteral("主体"));
    createPetPanel(SubPet1, 2, {189, 0}, QStringLiteral("客体1"));
    createPetPanel(SubPet2, 3, {378, 0}, QStringLiteral("客体2"));
    createEggPanel();
    createPetPanel(FusedPet, 5, {378, 264}, QStringLiteral("融宠"));
    createMedicinePanel();
    setTabOrder();

    // activated() fires only when the player chooses an entry, not on setCurrentIndex(). Code that
    // selects a pet therefore has to call seriesChanged() and nameChanged() itself, as
    // selectFusedPet() and pickPetIn() do.
    connect(m_pets[MainPet].series, &QComboBox::activated, this, &TForm2::ComboBox1Change);
    connect(m_pets[MainPet].names, &QComboBox::activated, this, &TForm2::ComboBox2Change);
    connect(m_pets[SubPet1].series, &QComboBox::activated, this, &TForm2::ComboBox3Change);
    connect(m_pets[SubPet1].names, &QComboBox::activated, this, &TForm2::ComboBox4Change);
    connect(m_pets[SubPet2].series, &QComboBox::activated, this, &TForm2::ComboBox5Change);
    connect(m_pets[SubPet2].names, &QComboBox::activated, this, &TForm2::ComboBox6Change);
    connect(m_pets[FusedPet].series, &QComboBox::activated, this, &TForm2::ComboBox7Change);
    connect(m_pets[FusedPet].names, &QComboBox::activated, this, &TForm2::ComboBox8Change);
    connect(m_queryButton, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(m_eggButton, &QPushButton::clicked, this, &TForm2::Button2Click);
    connect(m_hatchButton, &QPushButton::clicked, this, &TForm2::Button3Click);
    connect(m_paymentPicture, &ClickablePicture::clicked, this, &TForm2::Image6Click);
    // The key is passed by reference all the way through, so that StringGrid1KeyPress() can change
    // it in the grid's own variable.
    m_grid->setHandlers({
        [this](char16_t &key) { StringGrid1KeyPress(key); },
        [this](int column, int row) { StringGrid1SelectCell(column, row); },
        [this](int column, int row, const QString &value) {
            StringGrid1SetEditText(column, row, value);
        },
    });

    // On an available area of 1920 by 1040 at the origin the centres are (959, 519) and (282,
    // 263), which puts the window at (677, 256).
    if (const QScreen *desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());

    m_assistantAction = new QAction(QStringLiteral("融合助手…"), this);
    m_assistantAction->setObjectName(QStringLiteral("assistantAction"));
    m_assistantAction->setShortcut(Qt::Key_F2);
    m_assistantAction->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the window is what makes F2 work here; the context menu that also lists
    // it exists only while it is open.
    addAction(m_assistantAction);
    connect(m_assistantAction, &QAction::triggered, this, [this] { openAssistant(); });

    // Comes last because it fills the series lists, the grid cells and the egg picture, which the
    // panel methods above have to create first.
    FormCreate();
}

TForm2::~TForm2()
{
    // The assistant was built with a reference to this window, so it is destroyed while the window
    // and its controls are still whole.
    m_assistant.reset();
    // An editor still open on the grid commits its text while the children are torn
    // down, after this object has stopped being a TForm2: nothing may call back then.
    m_grid->setHandlers({});
}

// ---- Layout ----

void TForm2::createPetPanel(Pet pet, int boxNumber, QPoint position, const QString &caption)
{
    // Controls are numbered panel by panel: the main pet and the two sub pets take the
    // first numbers, the fused pet continues after the egg.
    const int comboBase = pet == FusedPet ? 7 : 1 + 2 * pet;
    // Four stat boxes per panel: a pet value of 1 gives numbers 5 to 8, and 2 gives 9 to 12. The
    // egg takes 13 to 16 and the fused pet 17 to 20. The element bars reuse the same numbers under
    // the name Panel.
    const int statBase = pet == FusedPet ? 17 : 1 + 4 * pet;
    // Ten labels per panel: a pet value of 1 gives 11 to 20. The donation note is 31, the egg has
    // 33 to 40, and the fused pet continues with 41 to 50.
    const int labelBase = pet == FusedPet ? 41 : 1 + 10 * pet;
    const int imageNumber = pet == FusedPet ? 5 : 1 + pet;

    PetPanel &panel = m_pets[pet];
    panel.box = new QGroupBox(caption, this);
    panel.box->setObjectName(name("GroupBox", boxNumber));
    panel.box->setGeometry(QRect(position, QSize(BoxWidth, BoxHeight)));

    const QStringList captions
        = {"系：", "名：", "体：", "攻：", "防：", "敏：", "地：", "水：", "火：", "风："};
    const int labelTops[] = {16, 42, 68, 92, 116, 140, 164, 188, 212, 236};
    for (int i = 0; i < captions.size(); ++i)
        addLabel(panel.box, labelBase + i, captions[i], labelTops[i]);

    panel.series = new QComboBox(panel.box);
    panel.series->setObjectName(name("ComboBox", comboBase));
    panel.series->setGeometry(32, 16, 100, 21);
    panel.names = new QComboBox(panel.box);
    panel.names->setObjectName(name("ComboBox", comboBase + 1));
    panel.names->setGeometry(32, 42, 100, 21);

    const int statTops[] = {69, 92, 116, 140};
    for (int s = 0; s < 4; ++s)
        panel.stats[s] = addStatBox(panel.box, statBase + s, statTops[s], 0);
    const QColor colours[] = {Earth, Water, Fire, Wind};
    // The steps of 24 from 164 give 164, 188, 212 and 236, the tops of the last four labels, so
    // each bar sits beside its element.
    for (int e = 0; e < 4; ++e)
        panel.bars[e] = addBar(panel.box, statBase + e, 164 + 24 * e, colours[e]);
    panel.picture = addPicture(panel.box, imageNumber, {80, 69});

    // The fused panel gets no check box, so belowLevel80 may be used only for the three parents;
    // the loops that read it leave FusedPet out.
    if (pet != FusedPet) {
        panel.belowLevel80 = new WrappingCheckBox(QStringLiteral("80级以下"), panel.box);
        panel.belowLevel80->setObjectName(name("CheckBox", 1 + pet));
        panel.belowLevel80->setGeometry(138, 16, 44, 47);
    }
}

void TForm2::createEggPanel()
{
    m_egg.box = new QGroupBox(QStringLiteral("宠物蛋"), this);
    m_egg.box->setObjectName(QStringLiteral("GroupBox4"));
    m_egg.box->setGeometry(0, 264, BoxWidth, BoxHeight);

    const QStringList captions = {"体：", "攻：", "防：", "敏：", "地：", "水：", "火：", "风："};
    for (int i = 0; i < captions.size(); ++i)
        addLabel(m_egg.box, 33 + i, captions[i], 16 + 24 * i);

    const int statTops[] = {17, 40, 64, 88};
    // These starting stats stay until makeEgg() writes new ones, and the player may also type over
    // them. Button3Click() hatches from whatever the boxes then hold.
    for (int s = 0; s < 4; ++s)
        m_egg.stats[s] = addStatBox(m_egg.box, 13 + s, statTops[s], fusion::EggStartStats[s]);
    const QColor colours[] = {Earth, Water, Fire, Wind};
    for (int e = 0; e < 4; ++e)
        m_egg.bars[e] = addBar(m_egg.box, 13 + e, 112 + 24 * e, colours[e]);
    // The egg's elements are constants, so the bars are filled once here and makeEgg() leaves them
    // alone. An element of 0 gets no bar text, but its tip still gives the 0.
    for (int e = 0; e < 4; ++e) {
        if (fusion::EggElements[e] > 0)
            m_egg.bars[e]->setText(elementBar(fusion::EggElements[e]));
        m_egg.bars[e]->setToolTip(elementTip(e, fusion::EggElements[e]));
    }
    m_egg.picture = addPicture(m_egg.box, 4, {80, 17});
}

void TForm2::createMedicinePanel()
{
    m_medicineBox = new QGroupBox(QStringLiteral("喂药"), this);
    m_medicineBox->setObjectName(QStringLiteral("GroupBox6"));
    m_medicineBox->setGeometry(189, 264, BoxWidth, BoxHeight);

    m_grid = new MedicineGrid(m_medicineBox);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->setGeometry(8, 16, 172, 89);

    auto addButton = [this](int number, const QString &caption, QRect geometry) {
        auto *button = new QPushButton(caption, m_medicineBox);
        button->setObjectName(name("Button", number));
        button->setGeometry(geometry);
        return button;
    };
    m_eggButton = addButton(2, QStringLiteral("融合宠物蛋"), {13, 110, 75, 21});
    m_hatchButton = addButton(3, QStringLiteral("孵化宠物蛋"), {94, 110, 75, 21});
    m_queryButton = addButton(1, QStringLiteral("查询融合"), {13, 137, 75, 21});

    m_paymentPicture = new ClickablePicture(m_medicineBox);
    m_paymentPicture->setObjectName(QStringLiteral("Image6"));
    m_paymentPicture->setGeometry(94, 137, 68, 42);
    m_paymentPicture->setScaledContents(true);
    m_paymentPicture->setPixmap(paymentPicture());
    m_paymentPicture->setCursor(Qt::PointingHandCursor);

    m_donationNote = new QLabel(m_medicineBox);
    m_donationNote->setObjectName(QStringLiteral("Label31"));
    m_donationNote->setGeometry(16, 183, 146, 52);
    m_donationNote->setTextFormat(Qt::RichText);
    // donationNote() measures the account against the label's font and width, so the geometry has
    // to be set before this; the width is 146 here.
    m_donationNote->setText(donationNote(m_donationNote->font(), m_donationNote->width()));
    m_donationNote->setWordWrap(true);
    m_donationNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = m_donationNote->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    m_donationNote->setPalette(palette);
}

// Collects the controls in the order Tab should visit them and links each one to its predecessor,
// which is why the loop starts at 1. In the fused panel the stats come before the series and name
// lists, the reverse of the parent panels.
void TForm2::setTabOrder()
{
    QList<QWidget *> order;
    for (Pet pet : {MainPet, SubPet1, SubPet2}) {
        const PetPanel &panel = m_pets[pet];
        order << panel.series << panel.names;
        order.append(QList<QWidget *>(panel.stats.begin(), panel.stats.end()));
        order << panel.belowLevel80;
    }
    order.append(QList<QWidget *>(m_egg.stats.begin(), m_egg.stats.end()));
    const PetPanel &fused = m_pets[FusedPet];
    order.append(QList<QWidget *>(fused.stats.begin(), fused.stats.end()));
    order << fused.series << fused.names;
    order << m_queryButton << m_grid << m_eggButton << m_hatchButton;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// ---- Handlers ----

template <typename Body>
void TForm2::guard(Body &&body)
{
    // The data is passed on as a call, not as a value, so guarded() decides when the file is read.
    // Guards may nest: applySetup() reaches StringGrid1SetEditText() through fillMedicineGrid(),
    // and that handler opens a guard of its own.
    const auto current = [this] { return m_file.current(); };
    guarded(m_sink, current, std::forward<Body>(body));
}

void TForm2::FormCreate()
{
    guard([this](const petdata::PetData &data) {
        if (!m_file.exists()) {
            showInformation(petdata::MissingDataFileMessage);
            // The window cannot work without pets: end as soon as the event loop runs.
            m_terminationRequested = true;
            // quit() has no effect before the event loop has started, and this runs from the
            // constructor, so the call is queued. The rest of this body still runs and fills the
            // controls.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        }

        for (Pet pet : {MainPet, SubPet1, SubPet2, FusedPet}) {
            // The fused pet has a series list of its own, so a position in it means something
            // different from the same position in a parent's list; fusedSeriesValue() and
            // fusedSeriesIndexOf() translate between position and series value.
            const auto series = pet == FusedPet ? data.ListFusedSeries() : data.ListSeries();
            QComboBox *list = m_pets[pet].series;
            list->clear();
            for (const std::string &entry : series)
                list->addItem(toQString(entry));
            // The first item added to an empty combo box becomes the current one; -1 takes that
            // back, so no series counts as picked at the start.
            list->setCurrentIndex(-1);
        }

        for (int column = 0; column < MedicineGrid::Columns; ++column) {
            for (int row = 0; row < MedicineGrid::Rows; ++row)
                m_grid->setCellText(column, row, gridCaption(column, row));
        }

        const auto eggPicture = m_pictureDir / (std::to_string(fusion::EggPicture) + ".gif");
        if (fileExists(eggPicture))
            showAnimatedGif(m_egg.picture, eggPicture);
    });
}

// The eight combo box handlers come in pairs: the odd number answers a picked series and the even
// one a picked name, for the main pet, the two sub pets and the fused pet in turn.
void TForm2::ComboBox1Change()
{
    guard([this](const petdata::PetData &data) { seriesChanged(data, MainPet); });
}

void TForm2::ComboBox2Change()
{
    guard([this](const petdata::PetData &data) { nameChanged(data, MainPet); });
}

void TForm2::ComboBox3Change()
{
    guard([this](const petdata::PetData &data) { seriesChanged(data, SubPet1); });
}

void TForm2::ComboBox4Change()
{
    guard([this](const petdata::PetData &data) { nameChanged(data, SubPet1); });
}

void TForm2::ComboBox5Change()
{
    guard([this](const petdata::PetData &data) { seriesChanged(data, SubPet2); });
}

void TForm2::ComboBox6Change()
{
    guard([this](const petdata::PetData &data) { nameChanged(data, SubPet2); });
}

void TForm2::ComboBox7Change()
{
    guard([this](const petdata::PetData &data) { seriesChanged(data, FusedPet); });
}

void TForm2::ComboBox8Change()
{
    guard([this](const petdata::PetData &data) { nameChanged(data, FusedPet); });
}

// The guarded entry for callers outside a handler. selectFusedPet() does the same work unguarded,
// for bodies that already hold the data.
void TForm2::SelectFusedPet(const QString &name)
{
    guard(
        [this, &name](const petdata::PetData &data) { selectFusedPet(data, name.toStdString()); });
}

void TForm2::Button1Click()
{
    guard([this](const petdata::PetData &data) { queryFusion(data); });
}

void TForm2::Button2Click()
{
    guard([this] { makeEgg(); });
}

void TForm2::Button3Click()
{
    guard([this](const petdata::PetData &data) {
        // The plan and the hatched stats are worked out before the query, from the egg boxes and
        // the grid. They are written after it, because a successful query runs nameChanged(),
        // which would overwrite them with base stats. They are written even when the query ends in
        // a message only.
        const fusion::MedicinePlan plan = fusion::MedicinePlanFromTexts(readMedicineTexts());
        const fusion::Stats hatched = fusion::HatchEgg(readStats(m_egg.stats), plan);
        // The query shows which pet hatches; its base stats then give way to the hatched ones.
        queryFusion(data);
        writeStats(m_pets[FusedPet].stats, hatched);
    });
}

// Lets digits and the codes 8 and 12 through and turns every other key into 0: '7' stays as it is,
// while '-' and '.' become 0.
void TForm2::StringGrid1KeyPress(char16_t &key)
{
    const bool allowed = key == 8 || key == 12 || (key >= u'0' && key <= u'9');
    if (!allowed)
        key = 0;
}

// Puts 0 into every count cell left empty, wherever the selection went, so the arguments are not
// needed. Both loops start at 1 to keep clear of the captions.
void TForm2::StringGrid1SelectCell(int, int)
{
    guard([this] {
        for (int column = 1; column < MedicineGrid::Columns; ++column) {
            for (int row = 1; row < MedicineGrid::Rows; ++row) {
                if (m_grid->cellText(column, row).isEmpty())
                    m_grid->setCellText(column, row, QStringLiteral("0"));
            }
        }
    });
}

void TForm2::StringGrid1SetEditText(int column, int row, const QString &value)
{
    guard([&] {
        // The cap is worked out from the texts of the whole grid together with the new value,
        // since the other cells matter too. A result replaces the cell's text, and no result
        // leaves it as typed.
        const auto capped = fusion::CappedMedicineCount(readMedicineTexts(), value.toStdString());
        if (capped)
            m_grid->setCellText(column, row, QString::number(*capped));
        // Follows the correction, because the total is counted from the grid's texts as they stand
        // at this moment.
        showMedicineTotal(capped);
    });
}

void TForm2::Image6Click()
{
    // Whether a browser opens is the desktop's business; nothing is reported.
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(KARVELIN_PAYMENT_PAGE_ADDRESS)));
}

// ---- Bodies ----

void TForm2::seriesChanged(const petdata::PetData &data, Pet pet)
{
    const PetPanel &panel = m_pets[pet];
    const int index = panel.series->currentIndex();
    // The parents' list stands in series order, so the position is the series value itself. The
    // fused list has its own order and needs the translation.
    const std::int32_t seriesValue = pet == FusedPet ? petdata::fusedSeriesValue(index) : index;
    std::vector<std::string> pets;
    // A bad record stops the listing; the pets found before it stay listed.
    // One insertion for the whole list: a series may hold a great many pets.
    auto fillNames = [&] {
        QStringList entries;
        entries.reserve(static_cast<qsizetype>(pets.size()));
        for (const std::string &entry : pets)
            entries.append(toQString(entry));
        panel.names->clear();
        panel.names->addItems(entries);
        // Filling the emptied list makes its first entry current, which would count as a picked
        // pet; -1 leaves the choice to the player.
        panel.names->setCurrentIndex(-1);
        if (pet != FusedPet)
            showDrawChances(panel, {});
    };
    // A parent whose name was just cleared no longer counts for the egg; its old
    // figures stay readable but grey until a name is picked.
    auto greyOut = [&] {
        if (pet != FusedPet)
            setPanelShown(pet, false);
    };
    try {
        // The names arrive through the reference argument, because a return value would be lost
        // when the call throws. Both ways out then leave the panel in the same state, and the
        // rethrow passes the error on to the guard.
        data.ListPetsOfSeries(seriesValue, pets);
    } catch (...) {
        fillNames();
        greyOut();
        throw;
    }
    fillNames();
    greyOut();
}

void TForm2::nameChanged(const petdata::PetData &data, Pet pet)
{
    const PetPanel &panel = m_pets[pet];
    const std::string name = pickedName(pet);
    setPanelShown(pet, true);
    // Puts the pet's base stats over whatever the boxes held. Code that wants other stats, such as
    // hatched or shared ones, has to write them after this method has run.
    writeStats(panel.stats, data.ReadPetStats(name));
    ShowElementBars(data, name, pet);
    showPetPicture(data, name, panel.picture);
    if (pet != FusedPet)
        showDrawChances(
            panel, toQString(fusion::DrawChancesTip(name, fusion::DrawChancesOf(data, name))));
}

// Sets the picked pet's tip on the list and its picture; an empty tip removes the last pet's. The
// search for an existing DrawChanceTips keeps it to one per list however often the series changes,
// and its data source asks m_file at each hover, so the tips follow a newer data file.
void TForm2::showDrawChances(const PetPanel &panel, const QString &tip)
{
    panel.names->setToolTip(tip);
    panel.picture->setToolTip(tip);
    // The list's own names tell theirs on hover; its popup is made only once a series
    // has filled it, so the start-up makes none.
    if (panel.names->count() > 0 && !panel.names->findChild<DrawChanceTips *>())
        new DrawChanceTips(panel.names->view(), [this] { return m_file.current(); });
}

void TForm2::ShowElementBars(const petdata::PetData &data, const std::string &name, int group)
{
    const auto elements = data.ReadPetElements(name);
    // Element e goes to bar e, in the order 地, 水, 火, 风 in which the panel lays out its bars. There
    // are four bars, so the record may not hold more elements than that.
    for (std::size_t e = 0; e < elements.size(); ++e) {
        QLabel *bar = m_pets[group].bars[e];
        bar->setText(elementBar(elements[e]));
        bar->setToolTip(elementTip(static_cast<std::int32_t>(e), elements[e]));
    }
}

void TForm2::showPetPicture(const petdata::PetData &data, const std::string &name, QLabel *box)
{
    // The file is named after the picture number in the pet's record: 123 gives "123.gif" in the
    // picture folder.
    const auto path = m_pictureDir
        / (std::to_string(data.ReadPetValue(name, petdata::field::Picture)) + ".gif");
    if (!fileExists(path)) {
        // Without this the box would go on showing the previous pet beside the new pet's figures.
        clearPicture(box);
        return;
    }
    // The size and the stretching are set anew for each picture, because the one before may have
    // left the box at a different size.
    const PictureFit fit = fitPetPicture(showAnimatedGif(box, path));
    box->resize(fit.box);
    box->setScaledContents(fit.stretched);
}

void TForm2::selectFusedPet(const petdata::PetData &data, const std::string &name)
{
    const PetPanel &fused = m_pets[FusedPet];
    const std::int32_t position
        = petdata::fusedSeriesIndexOf(data.ReadPetValue(name, petdata::field::Series));
    // A position past the end of the list selects nothing: with 8 entries 0 to 7 are valid and 8
    // becomes -1. Setting the index runs no handler, so seriesChanged() is called directly, and it
    // has to come before the name search since it refills the names.
    fused.series->setCurrentIndex(position < fused.series->count() ? position : -1);
    seriesChanged(data, FusedPet);

    // A name listed twice ends up at its later entry.
    int selected = -1;
    const QString wanted = toQString(name);
    for (int i = 0; i < fused.names->count(); ++i) {
        if (fused.names->itemText(i) == wanted)
            selected = i;
    }
    fused.names->setCurrentIndex(selected);
    nameChanged(data, FusedPet);
}

// Works from the controls alone, without the data file, so stats the player typed over the base
// values count. A panel without a picked name is passed as not present, although its greyed
// figures are still read.
void TForm2::makeEgg()
{
    auto parent = [this](Pet pet) {
        const PetPanel &panel = m_pets[pet];
        return fusion::EggParent {
            !pickedName(pet).empty(), readStats(panel.stats), panel.belowLevel80->isChecked()};
    };
    writeStats(m_egg.stats, fusion::ComputeEgg(parent(MainPet), parent(SubPet1), parent(SubPet2)));
}

void TForm2::queryFusion(const petdata::PetData &data)
{
    const std::string main = pickedName(MainPet);
    const std::string sub = pickedName(SubPet1);
    const std::string fusedPet = pickedName(FusedPet);
    // Only the main pet, 客体1 and the fused pet decide the direction; 客体2 matters to the egg but
    // plays no part in a query.
    switch (fusion::ChooseQueryDirection(!main.empty(), !sub.empty(), !fusedPet.empty())) {
    case fusion::QueryDirection::Forward: {
        // The prediction draws from m_random, so the same two pets may give a different fused pet
        // at the next click. The note afterwards sets the drawn outcome among all the possible
        // ones.
        const fusion::Prediction prediction = fusion::PredictFusedPet(data, m_random, main, sub);
        if (prediction.succeeded()) {
            selectFusedPet(data, *prediction.name);
            showOutcomeNote(data, main, sub, prediction.code);
        } else
            showInformation(fusion::FusionFailedMessage);
        return;
    }
    case fusion::QueryDirection::NeedTwoPets:
        showInformation(fusion::NeedTwoPetsMessage);
        return;
    case fusion::QueryDirection::Reverse: {
        const int fusedSeries = m_pets[FusedPet].series->currentIndex();
        // Takes the series names from the list on screen, as FormCreate() filled it, and not from
        // a fresh reading of the data. The lists of the main and sub pets are filled alike, so
        // either can serve for the missing parent.
        auto seriesNames = [this](Pet pet) {
            std::vector<std::string> names;
            const QComboBox *list = m_pets[pet].series;
            for (int i = 0; i < list->count(); ++i)
                names.push_back(list->itemText(i).toStdString());
            return names;
        };
        // The two searches are separate tests, not alternatives: if the direction is Reverse with
        // both parents empty, each one runs and shows its own message.
        if (main.empty()) {
            const auto listed = fusion::FindMainPet(
                data, m_random, sub, fusedPet, fusedSeries, seriesNames(SubPet1));
            showReverseResult(data, fusion::MissingParent::Main, sub, fusedPet, listed);
        }
        if (sub.empty()) {
            const auto listed = fusion::FindSubPet(
                data, m_random, main, fusedPet, fusedSeries, seriesNames(MainPet));
            showReverseResult(data, fusion::MissingParent::Sub, main, fusedPet, listed);
        }
        return;
    }
    }
}

void TForm2::showInformation(std::string_view text)
{
    m_sink.information(applicationTitle(), toQString(text));
}

// Shows two results in one message: the main text has the pets this click's random search listed,
// and the details have the complete set from FindCandidates(). If 3 were listed and 5 are
// possible, the note below the text is given both counts.
void TForm2::showReverseResult(const petdata::PetData &data, fusion::MissingParent missing,
    const std::string &present, const std::string &fusedPet,
    const std::vector<fusion::ListedCandidate> &listed)
{
    // The search draws each candidate's elements afresh, so one click may miss pets
    // that can be the parent; the details list every one with its exact chance.
    const int fusedSeries = m_pets[FusedPet].series->currentIndex();
    std::vector<std::string> seriesNames;
    for (int i = 0; i < m_pets[MainPet].series->count(); ++i)
        seriesNames.push_back(m_pets[MainPet].series->itemText(i).toStdString());
    const auto candidates
        = fusion::FindCandidates(data, missing, present, fusedPet, fusedSeries, seriesNames);

    // An explanation is worked out only when no pet at all can be the parent. An empty list from
    // the random search alone does not call for one, as another click may find something.
    const std::string reason = candidates.empty()
        ? fusion::WhyNoCandidates(data, missing, present, fusedPet, fusedSeries)
        : std::string();
    MessageDetails details;
    details.informative
        = toQString(fusion::ReverseSearchNote(missing, listed.size(), candidates.size(), reason));
    details.detailed = toQString(fusion::CandidateLines(candidates, listed));
    m_sink.information(applicationTitle(), toQString(fusion::CandidateText(listed)), details);
}

void TForm2::showOutcomeNote(const petdata::PetData &data, const std::string &main,
    const std::string &sub, std::int32_t drawnCode)
{
    const std::vector<fusion::Outcome> outcomes = fusion::PredictionOdds(data, main, sub);
    // With a single outcome the result was certain, so there are no odds worth a note.
    if (outcomes.size() < 2)
        return;
    const QString note = toQString(fusion::OutcomeNote(outcomes, drawnCode));
    // The rectangle is left empty because a filled one would hide the note as soon as the mouse
    // moved out of it; OutcomeNoteMs sets how long it stays.
    QToolTip::showText(
        outcomeNotePosition(note), note, m_pets[FusedPet].picture, {}, OutcomeNoteMs);
}

QPoint TForm2::outcomeNotePosition(const QString &note) const
{
    // The note stays for seconds, also after 孵化宠物蛋, while the fused panel's name and
    // stat boxes hold what the player came to read: it goes beside the window, on the
    // side with room, else below it, level with the fused panel.
    const QFontMetrics metrics(QToolTip::font());
    // The font metrics measure the text alone; the 16 pixels each way leave space for the tip's
    // frame and margins.
    const QSize size = metrics.boundingRect(QRect(), Qt::AlignLeft, note).size() + QSize(16, 16);
    const QRect frame = frameGeometry();
    const QScreen *screen = this->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    const int top = m_pets[FusedPet].box->mapToGlobal(QPoint(0, 0)).y();
    QPoint place(frame.right() + 8, top);
    // With a note 300 wide and a room ending at 1919, a window from 1135 to 1700 gives 1708 + 300
    // = 2008, which is too far right, so the note moves to 1135 - 8 - 300 = 827. Were that left of
    // the room, it would go below the window. Without a known screen it stays on the right.
    if (room.isValid() && place.x() + size.width() > room.right()) {
        place.setX(frame.left() - 8 - size.width());
        if (place.x() < room.left())
            place = QPoint(m_pets[FusedPet].box->mapToGlobal(QPoint(0, 0)).x(), frame.bottom() + 8);
    }
    // QToolTip shows its text a little below and right of the point it is given.
    return place - QPoint(2, 16);
}

void TForm2::showMedicineTotal(std::optional<std::int32_t> capped)
{
    const std::int64_t used = fusion::MedicinesInGrid(readMedicineTexts());
    m_grid->setToolTip(toQString(fusion::MedicineCountText(used, capped)));
}

// Only enables or disables; nothing is hidden and no value changes. The series, the names and the
// check box stay usable, so the player can pick a new pet in a greyed panel. makeEgg() goes by the
// picked name and not by this state.
void TForm2::setPanelShown(Pet pet, bool shown)
{
    const PetPanel &panel = m_pets[pet];
    for (QSpinBox *box : panel.stats)
        box->setEnabled(shown);
    for (QLabel *bar : panel.bars)
        bar->setEnabled(shown);
    panel.picture->setEnabled(shown);
}

// ---- Services for the assistant window ----

void TForm2::pickPet(Pet pet, const QString &name)
{
    guard([&](const petdata::PetData &data) { pickPetIn(data, pet, name.toStdString()); });
}

// Goes through the steps of a player picking a series and then a name, but without a guard, so it
// is for bodies that already run inside one. The fused pet is handed to selectFusedPet() because
// its series list is ordered differently.
void TForm2::pickPetIn(const petdata::PetData &data, Pet pet, const std::string &name)
{
    if (pet == FusedPet) {
        selectFusedPet(data, name);
        return;
    }
    PetPanel &panel = m_pets[pet];
    const std::int32_t series = data.ReadPetValue(name, petdata::field::Series);
    // For a parent the series value is the list position; a value outside the list selects no
    // series.
    panel.series->setCurrentIndex(series >= 0 && series < panel.series->count() ? series : -1);
    seriesChanged(data, pet);
    // findText() stops at the first match, so a parent's name listed twice is picked at its
    // earlier entry, while selectFusedPet() takes the later one. If the name is not found, the
    // panel stays grey as seriesChanged() left it.
    panel.names->setCurrentIndex(panel.names->findText(toQString(name), Qt::MatchExactly));
    if (panel.names->currentIndex() >= 0)
        nameChanged(data, pet);
}

QString TForm2::pickedPet(Pet pet) const
{
    return m_pets[pet].names->currentText();
}

fusion::Stats TForm2::petStats(Pet pet) const
{
    return readStats(m_pets[pet].stats);
}

fusion::Stats TForm2::eggStats() const
{
    return readStats(m_egg.stats);
}

fusion::MedicineTexts TForm2::medicineGridTexts() const
{
    return readMedicineTexts();
}

void TForm2::fillMedicineGrid(const fusion::MedicinePlan &plan)
{
    // The old counts are cleared first, because each new count is checked against the texts of the
    // whole grid and leftovers from the previous plan would weigh on it.
    for (int row = 1; row < MedicineGrid::Rows; ++row) {
        for (int column = 1; column < MedicineGrid::Columns; ++column)
            m_grid->setCellText(column, row, QStringLiteral("0"));
    }
    for (int row = 1; row < MedicineGrid::Rows; ++row) {
        for (int column = 1; column < MedicineGrid::Columns; ++column) {
            // The plan has no caption row or column, so the cell at row 1, column 1 takes
            // plan[0][0].
            const QString text = QString::number(plan[row - 1][column - 1]);
            m_grid->setCellText(column, row, text);
            // Sends each count through the handler for typed text, so the same cap and total
            // apply. The cell already holds the text by then, as the handler reads the whole grid.
            StringGrid1SetEditText(column, row, text);
        }
    }
}

// Collects what applySetup() needs to restore the window. A parent without a picked name stays
// nullopt and an unpicked fused pet gives an empty target. The egg's stats are not kept, since
// they are worked out again from the parents.
fusion::SharedSetup TForm2::setup() const
{
    fusion::SharedSetup setup;
    for (Pet pet : {MainPet, SubPet1, SubPet2}) {
        const PetPanel &panel = m_pets[pet];
        const std::string name = pickedName(pet);
        if (!name.empty())
            setup.parents[pet]
                = fusion::SharedPet {name, readStats(panel.stats), panel.belowLevel80->isChecked()};
    }
    setup.grid = fusion::MedicinePlanFromTexts(readMedicineTexts());
    setup.target = pickedName(FusedPet);
    return setup;
}

void TForm2::applySetup(const fusion::SharedSetup &setup)
{
    guard([&](const petdata::PetData &data) {
        // The earlier query's odds are about other pets.
        QToolTip::hideText();
        for (Pet pet : {MainPet, SubPet1, SubPet2}) {
            const std::optional<fusion::SharedPet> &shared = setup.parents[pet];
            // No series lists no names: the panel then counts for nothing, as when the
            // player picks a series and no name in it.
            pickPetIn(data, pet, shared ? shared->name : std::string());
            const PetPanel &panel = m_pets[pet];
            if (!shared) {
                // Grey alone would leave the earlier pet's figures and picture reading as
                // part of this setup.
                clearPanel(pet);
                if (panel.belowLevel80->isChecked())
                    panel.belowLevel80->click();
                continue;
            }
            // Has to follow pickPetIn(), which fills in the pet's base stats; the shared ones then
            // replace them.
            writeStats(panel.stats, shared->stats);
            // click() flips the box, so it may run only when the two states differ: checked here
            // and unchecked in the setup takes one click, and equal states take none.
            if (panel.belowLevel80->isChecked() != shared->belowLevel80)
                panel.belowLevel80->click();
        }
        fillMedicineGrid(setup.grid);
        if (!setup.target.empty()) {
            // Its base stats also replace stats an earlier 孵化宠物蛋 put there.
            selectFusedPet(data, setup.target);
        } else {
            PetPanel &fused = m_pets[FusedPet];
            // Emptying the names as well as the series leaves no fused pet picked, so a later
            // query does not take the earlier target for a wish.
            fused.series->setCurrentIndex(-1);
            fused.names->clear();
            clearPanel(FusedPet);
        }
        // The egg of these parents, as 融合宠物蛋 makes it, not the one made before.
        makeEgg();
    });
}

// Blanks the figures, the bars with their tips, and the picture. The picked series and name and
// the draw chance tips are not touched here; the callers deal with those. The zero stats pass
// through writeStats() and so stay within the allowed range.
void TForm2::clearPanel(Pet pet)
{
    const PetPanel &panel = m_pets[pet];
    writeStats(panel.stats, {});
    for (QLabel *bar : panel.bars) {
        bar->clear();
        bar->setToolTip({});
    }
    clearPicture(panel.picture);
}

AssistantWindow *TForm2::openAssistant()
{
    // The window is made at the first call and the same one is shown again afterwards. m_assistant
    // owns it, so callers must not delete the returned pointer, and the window must not be set to
    // delete itself on closing.
    if (!m_assistant)
        m_assistant = std::make_unique<AssistantWindow>(*this, m_sink);
    m_assistant->show();
    m_assistant->raise();
    m_assistant->activateWindow();
    return m_assistant.get();
}

void TForm2::closeEvent(QCloseEvent *event)
{
    // The assistant works on this window; it goes when this one does.
    if (m_assistant)
        m_assistant->close();
    QWidget::closeEvent(event);
}

void TForm2::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu is built afresh for the spot that was clicked. exec() returns only when the menu
    // has closed, so a menu on the stack lives long enough for its actions to run.
    QMenu menu(this);
    if (const std::optional<Pet> pet = parentPanelAt(event->pos())) {
        QAction *add = menu.addAction(QStringLiteral("加入我的宠物"));
        add->setObjectName(QStringLiteral("addToRosterAction"));
        // Over a panel with no pet picked the entry is shown but disabled, since there would be no
        // name to add.
        add->setEnabled(!pickedName(*pet).empty());
        connect(add, &QAction::triggered, this, [this, pet = *pet] { addPanelToRoster(pet); });
        menu.addSeparator();
    }
    const QWidget *under = childAt(event->pos());
    if (const QGroupBox *fused = m_pets[FusedPet].box;
        under && (under == fused || fused->isAncestorOf(under))) {
        // What the game gave, against the rule: the assistant's 实测 page, filled from here.
        QAction *observe = menu.addAction(QStringLiteral("记下实测…"));
        observe->setObjectName(QStringLiteral("recordObservationAction"));
        connect(observe, &QAction::triggered, this, [this] { openAssistant()->observeFromForm(); });
        menu.addSeparator();
    }
    // This action belongs to the window and is only lent to the menu, so it survives the menu's
    // end and its shortcut goes on working.
    menu.addAction(m_assistantAction);
    menu.exec(event->globalPos());
}

std::optional<TForm2::Pet> TForm2::parentPanelAt(QPoint pos) const
{
    // childAt() gives the innermost widget at the spot, often a label or a spin box, so the test
    // accepts anything inside a panel's box as well as the box itself. Outside every child it is
    // null, and no panel is returned.
    const QWidget *under = childAt(pos);
    for (Pet pet : {MainPet, SubPet1, SubPet2}) {
        const QGroupBox *box = m_pets[pet].box;
        if (under && (under == box || box->isAncestorOf(under)))
            return pet;
    }
    return std::nullopt;
}

void TForm2::addPanelToRoster(Pet pet)
{
    // The panel's stats are the player's pet as it is now, trained or not.
    const PetPanel &panel = m_pets[pet];
    openAssistant()->addToRoster(
        pickedPet(pet), readStats(panel.stats), panel.belowLevel80->isChecked());
}

// ---- Controls ----

std::string TForm2::pickedName(Pet pet) const
{
    // With no entry selected, as after seriesChanged(), the text is empty; an empty name is how
    // the other methods recognise a panel without a pet.
    return m_pets[pet].names->currentText().toStdString();
}

fusion::Stats TForm2::readStats(const std::array<QSpinBox *, 4> &boxes) const
{
    fusion::Stats stats {};
    for (int s = 0; s < 4; ++s)
        stats[s] = boxes[s]->value();
    return stats;
}

void TForm2::writeStats(const std::array<QSpinBox *, 4> &boxes, const fusion::Stats &stats)
{
    // A stat box holds what a stat can be; anything outside shows the nearer bound.
    for (int s = 0; s < 4; ++s)
        boxes[s]->setValue(std::clamp(stats[s], fusion::StatMinimum, fusion::StatMaximum));
}

fusion::MedicineTexts TForm2::readMedicineTexts() const
{
    fusion::MedicineTexts texts;
    // Skips the captions, so row 1, column 1 lands in texts[0][0], the same layout
    // fillMedicineGrid() uses for a plan. The texts are passed on unconverted, and a cell emptied
    // by the player may still be empty here.
    for (int row = 1; row < MedicineGrid::Rows; ++row) {
        for (int column = 1; column < MedicineGrid::Columns; ++column)
            texts[row - 1][column - 1] = m_grid->cellText(column, row).toStdString();
    }
    return texts;
}

} // namespace ui
