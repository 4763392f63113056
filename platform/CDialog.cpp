/*
 * Builds a Qt dialog window from a dialog template and lets callers reach its controls by template
 * id, in the manner of Windows dialog calls. MakeWindow creates one widget per template control
 * and records each, with its template, in Controls. It connects each widget's Qt signals to
 * OnCommand with the control id and a notification code, then LayOut places the widgets in pixels.
 * DoModal and Create both run MakeWindow and then OnInitDialog; EndDialog records the result, and
 * DestroyWindow cuts the signal connections before the CWnd goes. A Quiet guard raises a counter
 * so that list selection and spin value changes made by code send nothing, and the Simulate
 * methods drive controls as a user would, so handlers run.
 */
#include "platform/CDialog.h"

#include "platform/Bitmap.h"
#include "platform/CResources.h"
#include "platform/QtDrawing.h"
#include "platform/QtWindows.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>
#include <cmath>
#include <vector>

// Gives DialogWidget, which is not a CDialog, a route into the owner's OnCommand.
struct DialogAccess {
    static void Command(CDialog& d, int id, UINT code) { d.OnCommand(id, code); }
};

// The controls of one open dialog, in template order; each QPointer turns null once Qt deletes its
// widget, and Find skips such entries.
struct CDialog::Controls {
    struct Entry {
        CDialogControlTemplate tpl;
        QPointer<QWidget> widget;
    };
    // Template order matters: the focus scan in DoModal, GetCheckedRadioButton and AddString's
    // sort flag lookup all take the first match.
    std::vector<Entry> entries;
    // The radio groups are children of the dialog widget, so Qt deletes them with it;
    // DestroyWindow only forgets the pointers.
    std::vector<QButtonGroup*> groups;
    // Only the list's currentRowChanged handler and the spin's valueChanged handler read this;
    // edit textChanged notifications are sent whatever its value.
    int quiet = 0; // while > 0, changes made from code send no notification

    // The first live entry with the id wins when ids repeat; null for an unknown id or a deleted
    // widget.
    Entry* Find(int id)
    {
        for (Entry& e : entries)
            if (e.tpl.id == id && e.widget)
                return &e;
        return nullptr;
    }
    // Null when the id is unknown or the widget is not a T; qobject_cast accepts subclasses, so
    // As<QAbstractButton> matches push, check and radio buttons alike, and As<QLabel> matches both
    // static texts and pictures.
    template <class T>
    T* As(int id)
    {
        Entry* e = Find(id);
        return e ? qobject_cast<T*>(e->widget.data()) : nullptr;
    }
};

namespace {

// Windows marks mnemonics with "&" and writes "&&" for an ampersand; labels show plain text.
QString LabelText(const std::string& text)
{
    // Example: "&Save && Exit" becomes "Save & Exit"; a single "&" is dropped, including a
    // trailing one.
    QString out;
    QString in = QString::fromStdString(text);
    for (int i = 0; i < in.size(); ++i) {
        if (in[i] == QLatin1Char('&')) {
            // A doubled ampersand keeps one and skips the second, so it is not read as a mnemonic
            // mark.
            if (i + 1 < in.size() && in[i + 1] == QLatin1Char('&'))
                out += QLatin1Char('&'), ++i;
            continue;
        }
        out += in[i];
    }
    return out;
}

// The width a control needs to show its whole label on one line, its check mark included; 0 for a
// control without a label, or with one the template lets wrap over several lines.
int IdealWidth(const CDialogControlTemplate& c, QWidget* w)
{
    if (!w)
        return 0;
    switch (c.kind) {
    case DialogControlKind::Static: {
        // A wrapping label can take any width, so it asks for none.
        auto* label = qobject_cast<QLabel*>(w);
        return label && !label->wordWrap() && !label->text().isEmpty() ? label->sizeHint().width() : 0;
    }
    case DialogControlKind::Check:
    case DialogControlKind::Radio: {
        // The style's size hint for a check box or radio button covers the indicator, the spacing
        // and the text.
        auto* button = qobject_cast<QAbstractButton*>(w);
        return button && !button->text().isEmpty() ? button->sizeHint().width() : 0;
    }
    case DialogControlKind::Button: {
        // The text and the frame; the style's own least button width is a look, not a need.
        auto* button = qobject_cast<QAbstractButton*>(w);
        // Push buttons keep their raw template text, where "&" marks a mnemonic, so the text is
        // stripped before it is measured.
        if (!button || button->text().isEmpty())
            return 0;
        const QStyle* style = button->style();
        // Example: a 40-pixel label, a 6-pixel margin and a 2-pixel frame give 40 + 6 + 2 * 2 = 50
        // pixels.
        return button->fontMetrics().horizontalAdvance(LabelText(button->text().toStdString())) +
               style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    }
    case DialogControlKind::Group: {
        auto* group = qobject_cast<QGroupBox*>(w);
        // The group box's minimum size hint covers its title and frame.
        return group && !group->title().isEmpty() ? group->minimumSizeHint().width() : 0;
    }
    default:
        return 0;
    }
}

// A check box whose text stands left of its box, the box at the right end of the control: a column
// of such boxes lines up with boxes that stand under a column heading. As on Windows, a click
// anywhere on the control toggles it.
class TextLeftCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

    // The box, in the control's coordinates.
    QRect MarkRect() const
    {
        // The style's indicator rectangle keeps its top and size but moves to the right edge: in a
        // 120-pixel-wide control a 13-pixel box starts at x = 107.
        QStyleOptionButton option;
        initStyleOption(&option);
        const QRect mark = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
        return QRect(width() - mark.width(), mark.top(), mark.width(), mark.height());
    }

protected:
    // The whole control counts as the button, so a click on the text toggles it too.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent*) override
    {
        // Draws the three parts by hand: the box at MarkRect, the label in the room left of it,
        // and the focus frame around the text only.
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        QStyleOptionButton mark = option;
        mark.rect = MarkRect();
        painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, mark);
        QStyleOptionButton label = option;
        const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
        // The label ends one label spacing before the box; a box nearer the left edge than that
        // leaves the label no width rather than a negative one.
        label.rect = QRect(0, 0, std::max(0, mark.rect.left() - spacing), height());
        painter.drawControl(QStyle::CE_CheckBoxLabel, label);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // The focus frame hugs the left-aligned text within the label rectangle, as a normal
            // check box's frame does.
            focus.rect =
                style()->itemTextRect(fontMetrics(), label.rect, Qt::AlignLeft | Qt::AlignVCenter, true, text());
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
};

// Raises the counter for its lifetime, so every return path lowers it again; guards may nest, and
// notifications resume only when the last one ends.
struct Quiet {
    explicit Quiet(int& counter) : c(counter) { ++c; }
    ~Quiet() { --c; }
    int& c;
};

} // namespace

// The dialog window: Enter presses the default button, Esc and the close box ask OnCancel.
class DialogWidget : public QDialog {
public:
    // The owner is not owned here; DialogAccess uses it to reach OnCommand.
    DialogWidget(CDialog* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}

    // Qt calls reject for Esc and the close box; instead of closing, it sends IDCANCEL to
    // OnCommand, and the dialog closes only if a handler or OnCancel calls EndDialog. Nothing is
    // sent once WndFromWidget no longer finds a window for this widget.
    void reject() override
    {
        if (PlatformQt::WndFromWidget(this))
            DialogAccess::Command(*m_owner, IDCANCEL, BN_CLICKED);
    }
    // Anything that calls accept becomes an IDOK click in OnCommand, closing only through
    // EndDialog as reject does.
    void accept() override
    {
        if (PlatformQt::WndFromWidget(this))
            DialogAccess::Command(*m_owner, IDOK, BN_CLICKED);
    }

private:
    CDialog* m_owner;
};

// When the template cannot be loaded, m_hasTemplate stays false and MakeWindow refuses, so DoModal
// returns -1 and Create false; the id is kept either way.
CDialog::CDialog(std::uint32_t templateId, CWnd* parent) : m_parentWnd(parent), m_controls(std::make_unique<Controls>())
{
    if (auto t = CDialogTemplate::Load(templateId)) {
        m_template = std::move(*t);
        m_hasTemplate = true;
    }
    m_template.id = templateId;
}

// A template given by value: the dialog always has one and MakeWindow may proceed.
CDialog::CDialog(CDialogTemplate dialogTemplate, CWnd* parent)
    : m_template(std::move(dialogTemplate)),
      m_hasTemplate(true),
      m_parentWnd(parent),
      m_controls(std::make_unique<Controls>())
{}

CDialog::~CDialog()
{
    // Runs the disconnects in DestroyWindow, so no control signal reaches this object once it is
    // gone.
    DestroyWindow();
}

bool CDialog::MakeWindow(CWnd* parent, bool modal)
{
    // Also refuses while the window exists, so a second DoModal or Create on an open dialog fails.
    if (!m_hasTemplate || IsWindow())
        return false;
    if (parent)
        m_parentWnd = parent;
    // The dialog sits over the parent's top-level window, not over the child widget itself.
    QWidget* parentWidget =
        m_parentWnd && m_parentWnd->GetImpl().widget ? m_parentWnd->GetImpl().widget->window() : nullptr;
    // A modal dialog without a parent belongs to the active window, as on Windows: it opens over
    // it and, like any dialog it owns, never stands alone in the task bar.
    if (!parentWidget && modal)
        parentWidget = QApplication::activeWindow();
    auto* dialog = new DialogWidget(this, parentWidget);
    dialog->setModal(modal);
    // A dialog keeps the size its template gives: a title, a system menu and a close box, but
    // nothing to minimise, maximise or resize it with.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint);
    PlatformQt::AttachWidget(*this, dialog, nullptr, nullptr, int(m_template.id));
    dialog->setWindowTitle(QString::fromStdString(m_template.caption));
    dialog->setFont(PlatformQt::DialogFont(m_template));
    // A fresh control list and state each time: m_result starts as IDCANCEL, and m_ended is false
    // until EndDialog is called.
    m_controls = std::make_unique<Controls>();
    m_ended = false;
    m_modal = modal;
    m_result = IDCANCEL;

    // The group that following radio buttons join; a radio starts a new group when there is none
    // yet or it has DCS_GROUP.
    QButtonGroup* radios = nullptr;
    for (const CDialogControlTemplate& c : m_template.controls) {
        QWidget* w = nullptr;
        const int id = c.id;
        switch (c.kind) {
        case DialogControlKind::Static: {
            auto* label = new QLabel(LabelText(c.text), dialog);
            // As on Windows, a static text wraps where its rectangle holds more than one line.
            label->setWordWrap(c.rect.bottom - c.rect.top >= 16);
            w = label;
            break;
        }
        case DialogControlKind::Group:
            w = new QGroupBox(LabelText(c.text), dialog);
            break;
        case DialogControlKind::Edit:
            if (c.style & DCS_MULTILINE) {
                auto* edit = new QPlainTextEdit(QString::fromStdString(c.text), dialog);
                // Read-only text still shows and can be selected and copied.
                edit->setReadOnly(c.style & DCS_READONLY);
                QObject::connect(edit, &QPlainTextEdit::textChanged, [this, id] { OnCommand(id, EN_CHANGE); });
                w = edit;
            } else {
                auto* edit = new QLineEdit(QString::fromStdString(c.text), dialog);
                edit->setReadOnly(c.style & DCS_READONLY);
                if (c.style & DCS_PASSWORD)
                    edit->setEchoMode(QLineEdit::Password);
                // Only the digits 0 to 9 are accepted, so neither a sign nor a decimal point can
                // be typed.
                if (c.style & DCS_NUMBER)
                    edit->setValidator(
                        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
                if (c.limit > 0)
                    edit->setMaxLength(c.limit);
                QObject::connect(edit, &QLineEdit::textChanged, [this, id] { OnCommand(id, EN_CHANGE); });
                w = edit;
            }
            break;
        case DialogControlKind::Button: {
            auto* button = new QPushButton(QString::fromStdString(c.text), dialog);
            // Turning off auto-default keeps a focused button from taking over Enter; only
            // DCS_DEFAULT or SetDefaultButton makes a button the default.
            button->setAutoDefault(false);
            button->setDefault(c.style & DCS_DEFAULT);
            QObject::connect(button, &QPushButton::clicked, [this, id] { OnCommand(id, BN_CLICKED); });
            w = button;
            break;
        }
        case DialogControlKind::Check: {
            const QString text = QString::fromStdString(c.text);
            // DCS_TEXT_LEFT puts the box at the right end of the control; the two kinds otherwise
            // behave alike.
            auto* check = c.style & DCS_TEXT_LEFT ? new TextLeftCheckBox(text, dialog) : new QCheckBox(text, dialog);
            QObject::connect(check, &QCheckBox::clicked, [this, id] { OnCommand(id, BN_CLICKED); });
            w = check;
            break;
        }
        case DialogControlKind::Radio: {
            auto* radio = new QRadioButton(QString::fromStdString(c.text), dialog);
            // Qt's own auto-exclusivity would join every radio button of the dialog into one set;
            // the QButtonGroup, which is exclusive by default, keeps each run of buttons separate.
            radio->setAutoExclusive(false);
            if (!radios || (c.style & DCS_GROUP)) {
                radios = new QButtonGroup(dialog);
                m_controls->groups.push_back(radios);
            }
            radios->addButton(radio);
            QObject::connect(radio, &QRadioButton::clicked, [this, id] { OnCommand(id, BN_CLICKED); });
            w = radio;
            break;
        }
        case DialogControlKind::Combo: {
            auto* combo = new QComboBox(dialog);
            combo->setEditable(c.style & DCS_EDITABLE);
            for (const std::string& item : c.items)
                combo->addItem(QString::fromStdString(item));
            // Sorting happens after all items are added, so the template's item order is lost.
            if (c.style & DCS_SORT)
                combo->model()->sort(0);
            // The combo starts with no selection, so GetCurSel gives -1 until one is made.
            combo->setCurrentIndex(-1);
            // activated fires only on a user's choice, never on setCurrentIndex, so SetCurSel
            // never notifies and SimulateSelect emits it by hand.
            QObject::connect(combo, &QComboBox::activated, [this, id](int) { OnCommand(id, CBN_SELCHANGE); });
            w = combo;
            break;
        }
        case DialogControlKind::List: {
            auto* list = new QListWidget(dialog);
            for (const std::string& item : c.items)
                list->addItem(QString::fromStdString(item));
            list->setSortingEnabled(c.style & DCS_SORT);
            // currentRowChanged also fires when code changes the row, hence the quiet check.
            QObject::connect(list, &QListWidget::currentRowChanged, [this, id](int) {
                if (m_controls->quiet == 0)
                    OnCommand(id, LBN_SELCHANGE);
            });
            QObject::connect(list, &QListWidget::itemDoubleClicked,
                             [this, id](QListWidgetItem*) { OnCommand(id, LBN_DBLCLK); });
            w = list;
            break;
        }
        case DialogControlKind::Progress: {
            auto* bar = new QProgressBar(dialog);
            // The bar starts at its minimum and shows no percentage text.
            bar->setRange(c.minimum, c.maximum);
            bar->setValue(c.minimum);
            bar->setTextVisible(false);
            w = bar;
            break;
        }
        case DialogControlKind::Spin: {
            auto* spin = new QSpinBox(dialog);
            spin->setRange(c.minimum, c.maximum);
            // An up-down control steps its buddy and takes no typing.
            if (auto* field = spin->findChild<QLineEdit*>())
                field->setReadOnly(true);
            const int buddy = c.buddy;
            // Each new value is written as decimal text into the buddy control; a buddy of 0 means
            // none, and changes made under Quiet, as in SetPos, leave the buddy untouched. Writing
            // into an edit buddy sends that edit's EN_CHANGE.
            QObject::connect(spin, &QSpinBox::valueChanged, [this, buddy](int value) {
                if (buddy && m_controls->quiet == 0)
                    SetDlgItemInt(buddy, value);
            });
            w = spin;
            break;
        }
        case DialogControlKind::Picture: {
            auto* label = new QLabel(dialog);
            label->setScaledContents(true);
            if (c.image) {
                // An image that cannot be loaded leaves the label empty.
                if (auto bytes = CResources::Load("png", c.image, "png")) {
                    QPixmap pixmap;
                    pixmap.loadFromData(bytes->data(), uint(bytes->size()));
                    label->setPixmap(pixmap);
                }
            }
            w = label;
            break;
        }
        }
        // Any other control ends the current run of radio buttons, so the next radio starts a new
        // group.
        if (c.kind != DialogControlKind::Radio)
            radios = nullptr;
        w->setEnabled(!(c.style & DCS_DISABLED));
        w->setVisible(!(c.style & DCS_HIDDEN));
        // Lowered to the bottom of the stacking order, so controls inside its frame, even those
        // earlier in the template, stay drawn on top and clickable.
        if (c.kind == DialogControlKind::Group)
            w->lower();
        // The template is copied in with the widget; LayOut and the item calls read its kind,
        // rectangle and style from here.
        m_controls->entries.push_back({c, w});
    }
    // LayOut measures the finished widgets, so it must follow the loop.
    LayOut();
    return true;
}

void CDialog::LayOut()
{
    // The font's own base units place the controls. A face whose words run longer than its average
    // letter suggests (or wider check marks) can still cut a label off; then the whole dialog grows
    // wider, every control in proportion, so nothing starts to overlap.
    CDialogUnits units = m_template.Units();
    // Template units and control rectangles are widths in dialog units, read as baseX / 4 pixels
    // each.
    const double measured = units.baseX;
    for (const Controls::Entry& e : m_controls->entries) {
        // Raises baseX until this control's rectangle holds needed + 1 pixels: a label needing 70
        // pixels in a 40-unit rectangle gives 71 * 4 / 40 = 7.1.
        const int needed = IdealWidth(e.tpl, e.widget);
        const int width = e.tpl.rect.right - e.tpl.rect.left;
        // One pixel more than the need absorbs the rounding of both edges.
        if (needed > 0 && width > 0)
            units.baseX = std::max(units.baseX, (needed + 1) * 4.0 / width);
    }
    // A template is trusted only so far: a label that needs more than twice its room stays cut.
    units.baseX = std::min(units.baseX, 2 * measured);
    for (Controls::Entry& e : m_controls->entries) {
        const RECT px = units.Map(e.tpl.rect);
        int height = px.bottom - px.top;
        if (e.tpl.kind == DialogControlKind::Combo)
            height = e.widget->sizeHint().height(); // the template's height is the dropped-down list's
        e.widget->setGeometry(px.left, px.top, px.right - px.left, height);
    }
    // The dialog's fixed size uses the same units, so it widens in step with the controls and
    // cannot be resized.
    GetImpl().widget->setFixedSize(units.X(m_template.width), units.Y(m_template.height));
}

// Returns -1 without showing anything when MakeWindow refuses; otherwise the result given to
// EndDialog, or what RunDialog gives.
int CDialog::DoModal()
{
    if (!MakeWindow(nullptr, true))
        return -1;
    // An OnInitDialog returning false leaves the focus where that handler put it.
    if (OnInitDialog()) {
        // The first control that takes the focus gets it, as on Windows.
        for (auto& e : m_controls->entries)
            if (e.widget && e.widget->isEnabled() && e.widget->focusPolicy() != Qt::NoFocus &&
                e.tpl.kind != DialogControlKind::Static && e.tpl.kind != DialogControlKind::Group) {
                e.widget->setFocus();
                break;
            }
    }
    // An OnInitDialog that already called EndDialog ends the dialog before it runs; the window is
    // destroyed in both cases.
    int result = m_ended ? m_result : CModalService::Get().RunDialog(*this);
    DestroyWindow();
    return result;
}

// The modeless form: OnInitDialog's return is not used, and the window stays until DestroyWindow,
// even after EndDialog hides it.
bool CDialog::Create(CWnd* parent)
{
    if (!MakeWindow(parent, false))
        return false;
    OnInitDialog();
    return true;
}

// Callable before the dialog runs; DoModal then returns this result without running the dialog.
void CDialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
    // QDialog::done hands the result to the modal dialog; a modeless one is only hidden and keeps
    // its controls.
    if (auto* dialog = qobject_cast<QDialog*>(GetImpl().widget.data())) {
        if (m_modal)
            dialog->done(result);
        else
            dialog->hide();
    }
}

// Each handler holds this object's pointer, so every signal of every control is cut before the
// controls are forgotten.
bool CDialog::DestroyWindow()
{
    // The controls go later than this object may; none of them may call back into it.
    for (auto& e : m_controls->entries)
        if (e.widget)
            QObject::disconnect(e.widget, nullptr, nullptr, nullptr);
    m_controls->entries.clear();
    m_controls->groups.clear();
    return CWnd::DestroyWindow();
}

bool CDialog::HasControl(int id) const
{
    return m_controls->Find(id) != nullptr;
}

// The control's rectangle in pixels within the dialog; an empty RECT for an unknown id.
RECT CDialog::GetDlgItemRect(int id) const
{
    Controls::Entry* e = m_controls->Find(id);
    return e ? PlatformQt::FromQRect(e->widget->geometry()) : RECT{};
}

// 0 for an unknown id, as for a control without a one-line label.
int CDialog::GetDlgItemIdealWidth(int id) const
{
    Controls::Entry* e = m_controls->Find(id);
    return e ? IdealWidth(e->tpl, e->widget) : 0;
}

// The check box or radio button indicator in the dialog's coordinates; an empty RECT for any other
// control. A text-left box uses its own MarkRect, the others the style's indicator rectangle,
// moved by the button's position within the dialog.
RECT CDialog::GetDlgItemMarkRect(int id) const
{
    Controls::Entry* e = m_controls->Find(id);
    auto* button = e ? qobject_cast<QAbstractButton*>(e->widget.data()) : nullptr;
    if (button == nullptr || (e->tpl.kind != DialogControlKind::Check && e->tpl.kind != DialogControlKind::Radio))
        return RECT{};
    QRect mark;
    if (auto* textLeft = dynamic_cast<TextLeftCheckBox*>(button)) {
        mark = textLeft->MarkRect();
    } else {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        mark = button->style()->subElementRect(
            e->tpl.kind == DialogControlKind::Check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator,
            &option, button);
    }
    return PlatformQt::FromQRect(mark.translated(button->pos()));
}

// Labels and group titles get mnemonic marks stripped; buttons and edits get the text as given.
// Spin boxes, lists, bars and non-editable combos ignore it. Setting a line edit's text sends
// EN_CHANGE, even under Quiet.
void CDialog::SetDlgItemText(int id, const std::string& utf8)
{
    Controls::Entry* e = m_controls->Find(id);
    if (!e)
        return;
    QWidget* w = e->widget;
    QString text = QString::fromStdString(utf8);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->setPlainText(text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(LabelText(utf8));
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(LabelText(utf8));
    else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable())
        combo->setEditText(text);
}

// Labels return the stripped text as shown, not the template's; a combo its current text, empty
// with no selection; a spin box its value in decimal. Lists and progress bars give empty text.
std::string CDialog::GetDlgItemText(int id) const
{
    Controls::Entry* e = m_controls->Find(id);
    if (!e)
        return {};
    QWidget* w = e->widget;
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text().toStdString();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->toPlainText().toStdString();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text().toStdString();
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return group->title().toStdString();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText().toStdString();
    if (auto* spin = qobject_cast<QSpinBox*>(w))
        return std::to_string(spin->value());
    return {};
}

void CDialog::SetDlgItemInt(int id, int value)
{
    SetDlgItemText(id, std::to_string(value));
}

// Surrounding spaces are ignored: " 42 " gives 42, while "4x" or an empty text gives 0 with *ok
// false.
int CDialog::GetDlgItemInt(int id, bool* ok) const
{
    bool valid = false;
    int value = QString::fromStdString(GetDlgItemText(id)).trimmed().toInt(&valid);
    if (ok)
        *ok = valid;
    return valid ? value : 0;
}

// Any value other than BST_CHECKED unchecks. A push button stays checkable from then on. No
// BN_CLICKED is sent.
void CDialog::CheckDlgButton(int id, UINT check)
{
    // A push button shown pushed by the program (a selection it stands for) becomes checkable on first use.
    if (auto* push = m_controls->As<QPushButton>(id); push && !push->isCheckable())
        push->setCheckable(true);
    if (auto* button = m_controls->As<QAbstractButton>(id))
        button->setChecked(check == BST_CHECKED);
}

// Only BST_CHECKED or BST_UNCHECKED; an unknown id or a non-button reads as unchecked.
UINT CDialog::IsDlgButtonChecked(int id) const
{
    auto* button = m_controls->As<QAbstractButton>(id);
    return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// Every button control whose id lies in the inclusive range is set, radio or not; it sends no
// notification.
void CDialog::CheckRadioButton(int first, int last, int check)
{
    for (auto& e : m_controls->entries)
        if (e.tpl.id >= first && e.tpl.id <= last)
            if (auto* button = qobject_cast<QAbstractButton*>(e.widget.data()))
                button->setChecked(e.tpl.id == check);
}

// The first checked button in the range, in template order; 0 when none is.
int CDialog::GetCheckedRadioButton(int first, int last) const
{
    for (auto& e : m_controls->entries)
        if (e.tpl.id >= first && e.tpl.id <= last)
            if (auto* button = qobject_cast<QAbstractButton*>(e.widget.data()); button && button->isChecked())
                return e.tpl.id;
    return 0;
}

// An unknown id is ignored here and in the show and focus calls below.
void CDialog::EnableDlgItem(int id, bool enable)
{
    if (Controls::Entry* e = m_controls->Find(id))
        e->widget->setEnabled(enable);
}

bool CDialog::IsDlgItemEnabled(int id) const
{
    Controls::Entry* e = m_controls->Find(id);
    return e && e->widget->isEnabled();
}

void CDialog::ShowDlgItem(int id, bool show)
{
    if (Controls::Entry* e = m_controls->Find(id))
        e->widget->setVisible(show);
}

// Reads the control's own hidden flag, so it stays true while the dialog itself is not yet shown.
bool CDialog::IsDlgItemVisible(int id) const
{
    Controls::Entry* e = m_controls->Find(id);
    return e && !e->widget->isHidden();
}

void CDialog::SetDlgItemFocus(int id)
{
    if (Controls::Entry* e = m_controls->Find(id))
        e->widget->setFocus(Qt::OtherFocusReason);
}

// Each push button is made default or not, so an id matching no push button leaves none as
// default.
void CDialog::SetDefaultButton(int id)
{
    for (auto& e : m_controls->entries)
        if (auto* button = qobject_cast<QPushButton*>(e.widget.data()))
            button->setDefault(e.tpl.id == id);
}

// Single-line edits only; a limit of 0 or less restores 32767, the QLineEdit default.
void CDialog::SetLimitText(int id, int maxChars)
{
    if (auto* edit = m_controls->As<QLineEdit>(id))
        edit->setMaxLength(maxChars > 0 ? maxChars : 32767);
}

void CDialog::SetReadOnly(int id, bool readOnly)
{
    if (auto* edit = m_controls->As<QLineEdit>(id))
        edit->setReadOnly(readOnly);
    else if (auto* plain = m_controls->As<QPlainTextEdit>(id))
        plain->setReadOnly(readOnly);
}

// The selection index is restored after the add and any sort; the return is the first item with
// exactly this text, so a duplicate reports the earlier one. A list with sorting on places the
// item itself, and row() reports where.
int CDialog::AddString(int id, const std::string& utf8)
{
    Quiet quiet(m_controls->quiet);
    QString text = QString::fromStdString(utf8);
    if (auto* combo = m_controls->As<QComboBox>(id)) {
        int keep = combo->currentIndex();
        combo->addItem(text);
        if (m_controls->Find(id)->tpl.style & DCS_SORT)
            combo->model()->sort(0);
        combo->setCurrentIndex(keep);
        return combo->findText(text, Qt::MatchExactly);
    }
    if (auto* list = m_controls->As<QListWidget>(id)) {
        auto* item = new QListWidgetItem(text);
        list->addItem(item);
        return list->row(item);
    }
    return -1;
}

int CDialog::InsertString(int id, int index, const std::string& utf8)
{
    Quiet quiet(m_controls->quiet);
    QString text = QString::fromStdString(utf8);
    if (auto* combo = m_controls->As<QComboBox>(id)) {
        // A negative or too large index appends: with 3 items, index 7 inserts at 3.
        int at = index < 0 || index > combo->count() ? combo->count() : index;
        combo->insertItem(at, text);
        return at;
    }
    if (auto* list = m_controls->As<QListWidget>(id)) {
        int at = index < 0 || index > list->count() ? list->count() : index;
        list->insertItem(at, text);
        return at;
    }
    return -1;
}

// Out-of-range indexes are ignored; takeItem hands the item over, so it is deleted here.
void CDialog::DeleteString(int id, int index)
{
    Quiet quiet(m_controls->quiet);
    if (auto* combo = m_controls->As<QComboBox>(id); combo && index >= 0 && index < combo->count())
        combo->removeItem(index);
    else if (auto* list = m_controls->As<QListWidget>(id); list && index >= 0 && index < list->count())
        delete list->takeItem(index);
}

void CDialog::ResetContent(int id)
{
    Quiet quiet(m_controls->quiet);
    if (auto* combo = m_controls->As<QComboBox>(id))
        combo->clear();
    else if (auto* list = m_controls->As<QListWidget>(id))
        list->clear();
}

// 0 for any control that is not a combo or list.
int CDialog::GetCount(int id) const
{
    if (auto* combo = m_controls->As<QComboBox>(id))
        return combo->count();
    if (auto* list = m_controls->As<QListWidget>(id))
        return list->count();
    return 0;
}

std::string CDialog::GetItemText(int id, int index) const
{
    if (auto* combo = m_controls->As<QComboBox>(id); combo && index >= 0 && index < combo->count())
        return combo->itemText(index).toStdString();
    if (auto* list = m_controls->As<QListWidget>(id); list && index >= 0 && index < list->count())
        return list->item(index)->text().toStdString();
    return {};
}

// Both searches ignore case and compare whole texts; -1 when nothing matches.
int CDialog::FindStringExact(int id, const std::string& utf8) const
{
    QString text = QString::fromStdString(utf8);
    if (auto* combo = m_controls->As<QComboBox>(id))
        return combo->findText(text, Qt::MatchFixedString);
    if (auto* list = m_controls->As<QListWidget>(id)) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().compare(text, Qt::CaseInsensitive) == 0)
                return i;
    }
    return -1;
}

// The value is kept in the item's user data as an unsigned 64-bit number; out-of-range indexes are
// ignored.
void CDialog::SetItemData(int id, int index, std::uintptr_t data)
{
    QVariant value = QVariant::fromValue(qulonglong(data));
    if (auto* combo = m_controls->As<QComboBox>(id); combo && index >= 0 && index < combo->count())
        combo->setItemData(index, value);
    else if (auto* list = m_controls->As<QListWidget>(id); list && index >= 0 && index < list->count())
        list->item(index)->setData(Qt::UserRole, value);
}

// 0 for an unknown id, an index out of range or an item given no data.
std::uintptr_t CDialog::GetItemData(int id, int index) const
{
    if (auto* combo = m_controls->As<QComboBox>(id); combo && index >= 0 && index < combo->count())
        return std::uintptr_t(combo->itemData(index).toULongLong());
    if (auto* list = m_controls->As<QListWidget>(id); list && index >= 0 && index < list->count())
        return std::uintptr_t(list->item(index)->data(Qt::UserRole).toULongLong());
    return 0;
}

// An index out of range clears the selection; under Quiet neither control sends a notification.
void CDialog::SetCurSel(int id, int index)
{
    Quiet quiet(m_controls->quiet);
    if (auto* combo = m_controls->As<QComboBox>(id))
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    else if (auto* list = m_controls->As<QListWidget>(id))
        list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
}

int CDialog::GetCurSel(int id) const
{
    if (auto* combo = m_controls->As<QComboBox>(id))
        return combo->currentIndex();
    if (auto* list = m_controls->As<QListWidget>(id))
        return list->currentRow();
    return -1;
}

void CDialog::SetRange(int id, int lower, int upper)
{
    if (auto* bar = m_controls->As<QProgressBar>(id))
        bar->setRange(lower, upper);
    else if (auto* spin = m_controls->As<QSpinBox>(id))
        spin->setRange(lower, upper);
}

// A progress bar's position is clamped into its range; a spin box clamps itself. Quiet keeps the
// spin from writing into its buddy.
void CDialog::SetPos(int id, int position)
{
    Quiet quiet(m_controls->quiet);
    if (auto* bar = m_controls->As<QProgressBar>(id))
        bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
    else if (auto* spin = m_controls->As<QSpinBox>(id))
        spin->setValue(position);
}

int CDialog::GetPos(int id) const
{
    if (auto* bar = m_controls->As<QProgressBar>(id))
        return bar->value();
    if (auto* spin = m_controls->As<QSpinBox>(id))
        return spin->value();
    return 0;
}

// A null or zero-width picture clears the label. The pixmap is a copy made after Flush, so later
// drawing into the bitmap shows only after another SetPicture.
void CDialog::SetPicture(int id, const Gdiplus::Bitmap* picture)
{
    auto* label = m_controls->As<QLabel>(id);
    if (!label)
        return;
    if (!picture || picture->GetWidth() == 0) {
        label->setPixmap(QPixmap());
        return;
    }
    picture->GetImpl().surface.Flush();
    label->setPixmap(QPixmap::fromImage(picture->GetImpl().surface.image));
}

// A disabled button and a non-button control ignore the click; click() toggles check boxes first
// and then sends BN_CLICKED through the clicked signal.
void CDialog::SimulateClick(int id)
{
    Controls::Entry* e = m_controls->Find(id);
    if (!e) {
        // OK and Cancel answer even without a button of their own, as Enter and Esc do.
        if (id == IDOK || id == IDCANCEL)
            OnCommand(id, BN_CLICKED);
        return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(e->widget.data()); button && button->isEnabled())
        button->click();
}

void CDialog::SimulateCheck(int id, UINT check)
{
    // Clicks only when the state must change, so the handler sees BN_CLICKED exactly as after a
    // user's click.
    auto* button = m_controls->As<QAbstractButton>(id);
    if (button && button->isEnabled() && button->isChecked() != (check == BST_CHECKED))
        button->click();
}

void CDialog::SimulateSelect(int id, int index)
{
    // Setting the index does not emit activated, so it is emitted here to send CBN_SELCHANGE.
    if (auto* combo = m_controls->As<QComboBox>(id); combo && combo->isEnabled()) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    } else if (auto* list = m_controls->As<QListWidget>(id); list && list->isEnabled()) {
        // The row change sends LBN_SELCHANGE through currentRowChanged, since no Quiet guard is
        // held here.
        list->setCurrentRow(index);
    } else if (auto* spin = m_controls->As<QSpinBox>(id); spin && spin->isEnabled()) {
        // As many arrow clicks as it takes: the position stays within the range.
        spin->setValue(index);
    }
}

// Nothing happens for an unknown or disabled control, a read-only edit, or a control that takes no
// text.
void CDialog::SimulateText(int id, const std::string& utf8)
{
    Controls::Entry* e = m_controls->Find(id);
    if (!e || !e->widget->isEnabled())
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(e->widget.data())) {
        if (edit->isReadOnly())
            return;
        // Typed: the validator and the length limit apply.
        edit->selectAll();
        edit->del();
        for (QChar c : QString::fromStdString(utf8)) {
            // One key event per UTF-16 unit, so each accepted character sends its own EN_CHANGE,
            // and characters the validator or length limit rejects are dropped.
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(edit, &key);
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(e->widget.data()); plain && !plain->isReadOnly()) {
        // Multi-line edits and editable combos take the whole text at once.
        plain->setPlainText(QString::fromStdString(utf8));
    } else if (auto* combo = qobject_cast<QComboBox*>(e->widget.data()); combo && combo->isEditable()) {
        combo->setEditText(QString::fromStdString(utf8));
    }
}

// Returning true lets DoModal give the focus to the first control that takes it.
bool CDialog::OnInitDialog()
{
    return true;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// The registered handler for this id and code runs first, an empty one being skipped; an OK or
// Cancel click then still reaches OnOK or OnCancel, which end the dialog.
void CDialog::OnCommand(int id, UINT code)
{
    auto it = m_handlers.find({id, code});
    if (it != m_handlers.end() && it->second)
        it->second();
    if (code == BN_CLICKED && id == IDOK)
        OnOK();
    else if (code == BN_CLICKED && id == IDCANCEL)
        OnCancel();
}
