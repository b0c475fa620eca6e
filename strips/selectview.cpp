/*
 * Lays the overview's eleven pages over one shared set of strip widgets. It maps channels to pages
 * and to strips, keeps the green mark on the selected channel, and turns the page selector from
 * swipes in the top band. The constructor turns the page table into m_pages by object name, so the
 * same widget pointer appears in the slots of several pages. PageInit fills a page's strips from
 * the records and flips the stacked form. switchPage moves the selection and turns the selector to
 * the channel's page. setPageMode chooses which pages the selector offers, and SetTumbler rewrites
 * its captions and row.
 */
#include "strips/selectview.h"

#include "ui_selectview.h"

#include "strips/strippages.h"
#include "strips/strips_log.h"

#include "core/comcon_image_access.h"
#include "core/comcon_state.h"
#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "core/language_text.h"

#include <QMouseEvent>
#include <QTimer>

// Whole-widget background sheets handed to setWidgetStyle: green marks the selected channel's
// strip and dark grey is every other strip.
const char* const SelectView::SelectedStyle = "QWidget{    background-color: rgb(7, 118, 27);}";
const char* const SelectView::UnselectedStyle = "QWidget{    background-color: rgb(39, 39, 39);}";

namespace {

// One page of the overview: the form page it shows and, strip by strip, the
// object and the channel it shows there.
struct PageStrip {
    // Object name of the strip widget, resolved once with findChild in the constructor.
    const char* strip;
    // Channel type and 0-based number this strip shows on this page, combined into a unionCH for
    // the slot.
    unsigned char type;
    unsigned char num;
};
struct PageEntry {
    int formPage;   // index in the stacked widget
    QVector<PageStrip> strips;
};

// Indices of the stacked widget's form pages. Several overview pages share one form: pages 0, 1,
// 5, 6, 8 and 9 all use FormInput.
enum FormPage { FormInput = 0, FormAux = 1, FormMainDigSt = 2, FormFx = 3 };

// Pairs the first kStripsPerPage names in objects with consecutive channel numbers starting at
// first, so objects must hold at least that many names. For example, kInputStrips, CHANNEL_INPUT
// and 8 give inputItem_1 showing num 8 (CH9) through inputItem_8 showing num 15 (CH16).
QVector<PageStrip> eightStrips(const char* const* objects, unsigned char type, unsigned char first)
{
    QVector<PageStrip> strips;
    for (int k = 0; k < SelectView::kStripsPerPage; ++k)
        strips.append({objects[k], type, static_cast<unsigned char>(first + k)});
    return strips;
}

const char* const kInputStrips[] = {"inputItem_1", "inputItem_2", "inputItem_3", "inputItem_4",
                                    "inputItem_5", "inputItem_6", "inputItem_7", "inputItem_8"};
const char* const kBusStrips[] = {"outputItem_1", "outputItem_2", "outputItem_3", "outputItem_4",
                                  "outputItem_5", "outputItem_6", "outputItem_7", "outputItem_8"};

// Built once, on the first call, as a function-local static. Row i is overview page i, so the row
// order must agree with CHtoPage, kModeFirstPage, isInputPage and the selector captions. Rows 0,
// 1, 5, 6, 8 and 9 reuse the same eight input widgets. Rows 2, 7 and 10 reuse the same eight bus
// widgets, each time with a different channel type.
const QVector<PageEntry>& pageTable()
{
    static const QVector<PageEntry> table{
        {FormInput, eightStrips(kInputStrips, CHANNEL_INPUT, 0)},
        {FormInput, eightStrips(kInputStrips, CHANNEL_INPUT, 8)},
        {FormAux, eightStrips(kBusStrips, CHANNEL_AUX, 0)},
        {FormMainDigSt,
         {{"outputItem_9", CHANNEL_AUX, 8}, {"outputItem_10", CHANNEL_AUX, 9}, {"outputItem_11", CHANNEL_AUX, 10},
          {"outputItem_12", CHANNEL_AUX, 11}, {"MainOutput", CHANNEL_MAIN, 0}, {"digputItem", CHANNEL_DIGIT, 0},
          {"stereoItem_1", CHANNEL_STEREO, 0}, {"stereoItem_2", CHANNEL_STEREO, 1}}},
        {FormFx, {{"FxItem_1", CHANNEL_FX, 0}, {"FxItem_2", CHANNEL_FX, 1}}},
        {FormInput, eightStrips(kInputStrips, CHANNEL_SLAVE_A_INPUT, 0)},
        {FormInput, eightStrips(kInputStrips, CHANNEL_SLAVE_A_INPUT, 8)},
        {FormAux, eightStrips(kBusStrips, CHANNEL_SLAVE_A_AUX, 0)},
        {FormInput, eightStrips(kInputStrips, CHANNEL_SLAVE_B_INPUT, 0)},
        {FormInput, eightStrips(kInputStrips, CHANNEL_SLAVE_B_INPUT, 8)},
        {FormAux, eightStrips(kBusStrips, CHANNEL_SLAVE_B_AUX, 0)},
    };
    return table;
}

// Selector captions by page mode, row and language.
using SelectorRow = LanguageText;
// Captions for mode 0, where selector row r is page r. SetTumbler picks one of each row's three
// texts by the language index 0-2.
const SelectorRow kLocalRows[] = {
    {"IN1 ~ IN8", "输入1 ~ 输入8", "輸入1 ~ 輸入8"},
    {"IN9 ~ IN16", "输入9 ~ 输入16", "輸入9 ~ 輸入16"},
    {"AUX1 ~ AUX8", "辅助1 ~ 辅助8", "輔助1 ~ 輔助8"},
    {"AUX/MAIN/DIG/ST", "辅助/主输出/数字/立体", "輔助/主輸出/數字/立體"},
    {"FX1 ~ FX2", "效果1 ~ 效果2", "效果1 ~ 效果2"},
};
// Captions for mode 1, where row r is page r + 5.
const SelectorRow kExpansionARows[] = {
    {"EXA-IN1 ~ EXA-IN8", "EXA-输入1 ~ EXA-输入8", "EXA-輸入1 ~ EXA-輸入8"},
    {"EXA-IN9 ~ EXA-IN16", "EXA-输入9 ~ EXA-输入16", "EXA-輸入9 ~ EXA-輸入16"},
    {"EXA-AUX1 ~ EXA-AUX8", "EXA-辅助1 ~ EXA-辅助8", "EXA-輔助1 ~ EXA-輔助8"},
};
// The English caption of the last row has a blank before the second "-AUX".
const SelectorRow kExpansionBRows[] = {
    {"EXB-IN1 ~ EXB-IN8", "EXB-输入1 ~ EXB-输入8", "EXB-輸入1 ~ EXB-輸入8"},
    {"EXB-IN9 ~ EXB-IN16", "EXB-输入9 ~ EXB-输入16", "EXB-輸入9 ~ EXB-輸入16"},
    {"EXB-AUX1 ~ EXB-AUX8", "EXB-辅助1 ~ EXB-辅助8", "EXB-輔助1 ~ EXB-輔助8"},
};

// First page of each page mode.
constexpr int kModeFirstPage[] = {0, 5, 8};

// Records whose link byte decides the link labels of pages 0 and 1: the
// second input of each pair (CH2, CH4, CH6, CH8 and CH10 .. CH16).
constexpr int kLinkRecords[2][4] = {{1, 3, 5, 7}, {9, 11, 13, 15}};

// The overview relays every tap of a strip to the main window. The L/R
// buttons take no touches; only the strips of the pages that show inputs or
// the first AUX buses of page 3 report them.
const char* const kLRStrips[] = {"inputItem_1",  "inputItem_2",  "inputItem_3", "inputItem_4", "inputItem_5",
                                 "inputItem_6",  "inputItem_7",  "inputItem_8", "stereoItem_1", "stereoItem_2",
                                 "digputItem",   "outputItem_2", "outputItem_3"};

} // namespace

// The hide timer is created as a child of the view, so Qt deletes it together with the view.
SelectView::SelectView(QWidget* parent) : QWidget(parent), ui(new Ui_SelectView), m_hideTimer(new QTimer(this))
{
    ui->setupUi(this);
    // The form showed the page of the AUX, main, digital and stereo strips.
    ui->stackedWidget->adoptPages(FormMainDigSt);
    // One slot vector per table row, appended in row order, so m_pages[page] lines up with the
    // page numbers.
    for (const PageEntry& entry : pageTable()) {
        QVector<PageSlot> pageStrips;
        for (const PageStrip& strip : entry.strips)
            pageStrips.append({findChild<StripItem*>(QLatin1String(strip.strip)), unionCH(strip.type, strip.num)});
        m_pages.append(pageStrips);
    }
    // Runs after setupUi, because it looks up the strip widgets by name.
    wireStrips();
    // FxItem_3 and FxItem_4 belong to no page, so they stay hidden. stripOf still maps FX numbers
    // 2 and 3 to them.
    ui->FxItem_3->hide();
    ui->FxItem_4->hide();

    m_hideTimer->setObjectName(QStringLiteral("selectorHideTimer"));
    // Single-shot, so each release schedules exactly one hide.
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, &SelectView::onMoveTimeout);

    // The selector never takes a touch itself: the overview feeds it the
    // finger that started in the swipe band.
    ui->widget_Tumbler->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The selector stays hidden until the first move of a swipe in event().
    ui->widget_Tumbler->setHorizontal(true);
    ui->widget_Tumbler->hide();
    // Turning the selector to a row shows that row's page in the current mode.
    connect(ui->widget_Tumbler, &Tumbler::currentIndexChanged, this, &SelectView::onTumblerPageChanged);
    // Fills the captions for mode 0, the mode a new view starts in.
    SetTumbler();
}

SelectView::~SelectView()
{
    delete ui;
}

// Routes the tap, mute, PFL and select signals of every StripItem child to the view's slots,
// including strips no page uses. These are string-based connects, so a signature mismatch is only
// reported at run time.
void SelectView::wireStrips()
{
    for (StripItem* strip : findChildren<StripItem*>()) {
        connect(strip, SIGNAL(sigSwitchWidonws(TypeNumCH, int)), this, SLOT(onSwitchWidonws(TypeNumCH, int)));
        connect(strip, SIGNAL(sigMuteClicked(TypeNumCH)), this, SLOT(onMutetoolButton(TypeNumCH)));
        connect(strip, SIGNAL(sigPflClicked(TypeNumCH)), this, SLOT(onPfltoolButton(TypeNumCH)));
        connect(strip, SIGNAL(WindowUpdate(int, int)), this, SLOT(onWindowUpdate(int, int)));
    }
    // Only the strips named in kLRStrips relay their L/R taps.
    for (const char* name : kLRStrips)
        connect(findChild<StripItem*>(QLatin1String(name)), SIGNAL(sigLRClicked(TypeNumCH, int)), this,
                SLOT(onLRtoolButton(TypeNumCH, int)));
}

Tumbler* SelectView::selector() const
{
    return ui->widget_Tumbler;
}

// Read in place: the meter tick walks the page's strips every 5 ms, and a
// copy walked by a range-for would be detached (copied whole) each time.
const QVector<SelectView::PageSlot>& SelectView::pageSlots(int page) const
{
    // A page out of range, including -1 before any page has been shown, yields this shared empty
    // vector, so the callers' loops do nothing.
    static const QVector<PageSlot> none;
    if (page < 0 || page >= m_pages.size())
        return none;
    return m_pages.at(page);
}

// For example, CHANNEL_INPUT num 10 (CH11) gives page 1, CHANNEL_AUX num 9 (AUX10) gives 3, and
// CHANNEL_SLAVE_A_INPUT num 3 gives 5. The AUX cuts at 7 and 11 follow the page table: AUX1-8 are
// on page 2 and AUX9-12 on page 3. Expansion AUX buses always give 7 or 10, whatever their number.
int SelectView::CHtoPage(unionCH ch)
{
    // Numbers 0-7 go to the low page of a pair and 8-15 to the high page.
    const auto split = [&ch](int low, int high) {
        if (ch.num <= 7)
            return low;
        return ch.num <= 15 ? high : 0;
    };
    switch (ch.type) {
    case CHANNEL_INPUT: return split(0, 1);
    case CHANNEL_AUX: return ch.num <= 7 ? 2 : (ch.num <= 11 ? 3 : 0);
    case CHANNEL_DIGIT:
    case CHANNEL_STEREO:
    case CHANNEL_MAIN: return 3;
    case CHANNEL_FX: return 4;
    case CHANNEL_SLAVE_A_INPUT: return split(5, 6);
    case CHANNEL_SLAVE_A_AUX: return 7;
    case CHANNEL_SLAVE_B_INPUT: return split(8, 9);
    case CHANNEL_SLAVE_B_AUX: return 10;
    default: return -1;
    }
}

// Uses the same naming as the form. Inputs of any unit fold onto the eight input strips by num %
// 8, so CH3, CH11 and EXA-IN3 all give inputItem_3. AUX buses of any unit give outputItem_(num+1).
// Since the widgets are shared, the strip returned shows this channel only while its page is the
// one last filled.
StripItem* SelectView::stripOf(unionCH ch) const
{
    switch (ch.type) {
    case CHANNEL_INPUT:
    case CHANNEL_SLAVE_A_INPUT:
    case CHANNEL_SLAVE_B_INPUT:
        if (ch.num > 31)
            return nullptr;
        return findChild<StripItem*>(QStringLiteral("inputItem_%1").arg(ch.num % 8 + 1));
    case CHANNEL_STEREO:
        if (ch.num > 1)
            return nullptr;
        // The cast gives both arms of the conditional the common type StripItem*.
        return ch.num == 0 ? ui->stereoItem_1 : static_cast<StripItem*>(ui->stereoItem_2);
    case CHANNEL_DIGIT: return ui->digputItem;
    case CHANNEL_FX:
        if (ch.num > 3)
            return nullptr;
        // FX numbers 0-3 give FxItem_1 to FxItem_4.
        return findChild<StripItem*>(QStringLiteral("FxItem_%1").arg(ch.num + 1));
    case CHANNEL_AUX:
    case CHANNEL_SLAVE_A_AUX:
    case CHANNEL_SLAVE_B_AUX:
        if (ch.num > 11)
            return nullptr;
        return findChild<StripItem*>(QStringLiteral("outputItem_%1").arg(ch.num + 1));
    case CHANNEL_MAIN: return ui->MainOutput;
    default: return nullptr;
    }
}

// Subtracts the mode's first page (0, 5 or 8); for example, page 9 in mode 2 is row 1. A page
// outside the mode gives a row outside the selector, such as -2 for page 3 in mode 1.
int SelectView::PageIndexToTumblerIndex(int page) const
{
    switch (m_pageMode) {
    case 0: return page;
    case 1: return page - 5;
    case 2: return page - 8;
    default: return 0;
    }
}

// The inverse of PageIndexToTumblerIndex. In modes 1 and 2 only rows 0-2 are mapped, and any other
// row gives page 0.
int SelectView::TumblerIndexToPageIndex(int row) const
{
    switch (m_pageMode) {
    case 0: return row;
    case 1: return row >= 0 && row <= 2 ? row + 5 : 0;
    case 2: return row >= 0 && row <= 2 ? row + 8 : 0;
    default: return 0;
    }
}

// The page must be 0 or 1, the two rows of kLinkRecords. Label k is shown when the record in
// kLinkRecords[page][k] has a non-zero link group. For example, on page 1 label_Link2 reads record
// 11 (CH12).
void SelectView::showLinkLabels(int page)
{
    QLabel* const labels[] = {ui->label_Link1, ui->label_Link2, ui->label_Link3, ui->label_Link4};
    for (int k = 0; k < 4; ++k)
        labels[k]->setVisible(comCon::record(kLinkRecords[page][k]).linkGroup != 0);
}

void SelectView::PageInit(int page)
{
    qCDebug(lcStrips) << "SelectView::PageInit" << page;
    // Computed before m_currentPage is overwritten. A refill of the same page (after a language
    // change or an all-update) therefore repaints the strips without emitting sigPageShown.
    const bool turned = page != m_currentPage;
    m_currentPage = page;
    // Pages 0 and 1 show labels from the records and every later page hides them. Page -1 leaves
    // them as they are.
    if (page == 0 || page == 1) {
        showLinkLabels(page);
    } else if (page > 1) {
        for (QLabel* label : {ui->label_Link1, ui->label_Link2, ui->label_Link3, ui->label_Link4})
            if (!label->isHidden())
                label->hide();
    }
    // The page number is already stored even when it is out of range. Later page-wide updates then
    // see it and get the empty slot vector from pageSlots.
    if (page < 0 || page >= kPages)
        return;
    // qAsConst keeps the range-for from detaching m_pages, which this non-const method could
    // otherwise do.
    for (const PageSlot& slot : qAsConst(m_pages[page])) {
        const int index = comCon::checkedChannelIndex(slot.ch);
        // Re-initialising each strip with the channel it shows on this page is what re-targets the
        // shared widgets.
        slot.strip->init(slot.ch.type, slot.ch.num, comCon::record(index));
    }
    // The form is flipped only after its strips have been filled.
    ui->stackedWidget->setCurrentIndex(pageTable()[page].formPage);
    if (turned)
        emit sigPageShown();
}

// A channel that stripOf maps to no strip changes nothing.
void SelectView::setSelectStyle(unionCH ch, const QString& style)
{
    qCDebug(lcStrips) << "SelectView::setSelectStyle" << int(ch.type) << int(ch.num);
    if (StripItem* strip = stripOf(ch))
        strip->setWidgetStyle(style);
}

// The first selection only paints. A different channel first greys the old one's strip and then
// paints the new one. Because strips are shared, the order matters: for CH3 followed by CH11,
// which share inputItem_3, the strip ends green.
void SelectView::switchPage(unionCH ch)
{
    qCDebug(lcStrips) << "SelectView::switchPage" << int(ch.type) << int(ch.num);
    if (m_selected.type == CHANNEL_NONE) {
        m_selected = ch;
        setSelectStyle(m_selected, QLatin1String(SelectedStyle));
    } else if (ch != m_selected) {
        setSelectStyle(m_selected, QLatin1String(UnselectedStyle));
        m_selected = ch;
        setSelectStyle(m_selected, QLatin1String(SelectedStyle));
    }
    const int page = CHtoPage(ch);
    qCDebug(lcStrips) << "SelectView::switchPage end" << page << m_currentPage;
    const int row = PageIndexToTumblerIndex(page);
    // The selector is moved only when the page changes and it is not already on that row.
    if (page != m_currentPage && ui->widget_Tumbler->getCurrentIndex() != row)
        ui->widget_Tumbler->setCurrentIndex(row);
    // Runs even when the page is unchanged, so re-selecting a channel on the page in front still
    // refreshes its strips.
    PageInit(page);
}

// The same mode does nothing. If the current channel belongs to the new mode's unit, it is
// selected and its page shown. Otherwise the selection is dropped and the mode's first page (0, 5
// or 8) is shown. An unknown mode is reset to 0 without a page change.
void SelectView::setPageMode(int mode, unionCH& ch)
{
    qCDebug(lcStrips) << "SelectView::setPageMode" << mode << int(ch.type) << int(ch.num);
    if (mode == m_pageMode)
        return;
    m_pageMode = mode;
    // Greys the old strip before clearing m_selected, because once it is cleared setSelectStyle
    // can no longer find that strip.
    const auto dropSelection = [this](int page) {
        setSelectStyle(m_selected, QLatin1String(UnselectedStyle));
        m_selected = unionCH();
        PageInit(page);
    };
    switch (mode) {
    case 1:
        if (ch.type == CHANNEL_SLAVE_A_INPUT || ch.type == CHANNEL_SLAVE_A_AUX)
            switchPage(ch);
        else
            dropSelection(kModeFirstPage[1]);
        break;
    case 2:
        if (ch.type == CHANNEL_SLAVE_B_INPUT || ch.type == CHANNEL_SLAVE_B_AUX)
            switchPage(ch);
        else
            dropSelection(kModeFirstPage[2]);
        break;
    case 0:
        // Types above CHANNEL_MAIN belong to the expansion units, which mode 0 does not show.
        if (ch.type > CHANNEL_MAIN)
            dropSelection(kModeFirstPage[0]);
        else
            switchPage(ch);
        break;
    default:
        m_pageMode = 0;
        break;
    }
    // Runs last, so the row reflects the page that the branch above has just shown.
    SetTumbler();
    qCDebug(lcStrips) << "SelectView::setPageMode end";
}

// Mode 0 has five rows and each expansion mode has three. With a language outside 0-2 the old
// captions stay, but the row is still set from the current page.
void SelectView::SetTumbler()
{
    const SelectorRow* rows = nullptr;
    int count = 0;
    switch (m_pageMode) {
    case 0: rows = kLocalRows; count = 5; break;
    case 1: rows = kExpansionARows; count = 3; break;
    case 2: rows = kExpansionBRows; count = 3; break;
    default: break;
    }
    const int language = comCon::SysData.language;
    if (rows && language >= 0 && language <= 2) {
        QStringList captions;
        for (int row = 0; row < count; ++row)
            captions << rows[row].in(language);
        ui->widget_Tumbler->setListValue(captions);
    }
    ui->widget_Tumbler->setCurrentIndex(PageIndexToTumblerIndex(m_currentPage));
}

// Only the strips of the page in front are re-worded.
void SelectView::SetText()
{
    SetTumbler();
    for (const PageSlot& slot : pageSlots(m_currentPage))
        slot.strip->SetText();
}

// A page turned by the selector re-marks the selection: green if the selected channel's page is
// now in front, grey otherwise. The shared strip that carried the mark may now show another
// channel.
void SelectView::onTumblerPageChanged(int row)
{
    PageInit(TumblerIndexToPageIndex(row));
    setSelectStyle(m_selected, QLatin1String(CHtoPage(m_selected) == m_currentPage ? SelectedStyle : UnselectedStyle));
}

void SelectView::onMoveTimeout()
{
    ui->widget_Tumbler->hide();
}

void SelectView::onSwitchWidonws(TypeNumCH ch, int num)
{
    emit sigSwitchWidonws(this, ch, num);
}

// Only a touch that starts within kSwipeBand pixels of the top arms a swipe. An armed finger's
// press, moves and release are passed to the selector, which is raised and shown on the first move
// and hidden kHideSelectorMs after the release. A press below the band disarms, so that finger's
// moves and release are swallowed.
bool SelectView::event(QEvent* event)
{
    Tumbler* selector = ui->widget_Tumbler;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const int y = qRound(static_cast<QMouseEvent*>(event)->localPos().y());
        if (y > kSwipeBand) {
            m_swipeArmed = false;
            return true;
        }
        m_swipeArmed = true;
        // Stopping the timer keeps the selector up when a new swipe starts within a second of the
        // last release.
        m_hideTimer->stop();
        selector->mouseEvent(event);
        return true;
    }
    case QEvent::MouseMove:
        if (!m_swipeArmed)
            return true;
        if (selector->isHidden()) {
            // Raised above the strips before it is shown, so it draws on top of them.
            selector->raise();
            selector->show();
        }
        selector->mouseEvent(event);
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_swipeArmed)
            return true;
        m_hideTimer->start(kHideSelectorMs);
        selector->mouseEvent(event);
        return true;
    default:
        // Other events go to QWidget::event, but this override reports each of them as handled.
        QWidget::event(event);
        return true;
    }
}

// Only pages 0 and 1 carry link labels; the expansion input pages do not.
void SelectView::onHandLink()
{
    if (m_currentPage == 0 || m_currentPage == 1)
        showLinkLabels(m_currentPage);
}

// index is a ChannelIndex, converted to a type and number. Only local channel types pick a strip,
// and expansion types leave it unchanged. A user name wins over the default name.
void SelectView::setChName(int index)
{
    const unionCH ch = ChDataToMsgData(index);
    StripItem* strip = nullptr;
    switch (ch.type) {
    case CHANNEL_INPUT: strip = findChild<StripItem*>(QLatin1String(kInputStrips[ch.num % 8])); break;
    case CHANNEL_DIGIT: strip = ui->digputItem; break;
    case CHANNEL_STEREO: strip = ch.num == 0 ? ui->stereoItem_1 : ui->stereoItem_2; break;
    // FX number 0 gives FxItem_1 and any other number gives FxItem_2.
    case CHANNEL_FX: strip = ch.num == 0 ? ui->FxItem_1 : ui->FxItem_2; break;
    case CHANNEL_AUX: strip = findChild<StripItem*>(QStringLiteral("outputItem_%1").arg(ch.num + 1)); break;
    case CHANNEL_MAIN: strip = ui->MainOutput; break;
    default: break;
    }
    if (!strip)
        return;
    strip->setName(comCon::hasChannelName(index) ? comCon::channelName(index) : comCon::ChannelName(ch));
}

void SelectView::setAutoMixValue()
{
    qCDebug(lcStrips) << "SelectView::setAutoMixValue" << m_currentPage;
    // Auto-mix is shown only on pages drawn with the input form.
    if (m_currentPage < 0 || m_currentPage >= kPages || pageTable()[m_currentPage].formPage != FormInput)
        return;
    for (const PageSlot& slot : pageSlots(m_currentPage))
        slot.strip->setAutoMix();
}

void SelectView::setDcaValue()
{
    for (const PageSlot& slot : pageSlots(m_currentPage))
        slot.strip->setDCA();
}
