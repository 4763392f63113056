#include "platform/CEdit.h"

#include "platform/CFont.h"
#include "platform/Font.h"
#include "platform/QtDrawing.h"
#include "platform/QtWindows.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>

struct EditAccess {
    static void Key(CEdit& e, UINT vk, UINT flags) { e.OnKeyDown(vk, flags); }
    static bool Char(CEdit& e, UINT c) { return e.OnChar(c); }
    static void FocusIn(CEdit& e) { e.OnSetFocus(); }
    static void FocusOut(CEdit& e) { e.OnKillFocus(); }
};

class EditWidget : public QLineEdit {
public:
    explicit EditWidget(CEdit* owner) : m_owner(owner) {}

    CEdit* Owner() const { return PlatformQt::WndFromWidget(this) ? m_owner : nullptr; }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            CEdit* owner = Owner();
            if (!owner)
                return true;
            UINT vk = PlatformQt::VirtualKeyFromQt(key->key());
            if (vk != 0) {
                EditAccess::Key(*owner, vk, PlatformQt::KeyFlags(*key));
                if (!Owner())
                    return true; // destroyed by its key handler
            }
            const QString text = key->text();
            UINT ch = 0;
            if (vk == VK_RETURN)
                ch = 13;
            else if (vk == VK_ESCAPE)
                ch = 27;
            else if (vk == VK_BACK)
                ch = 8;
            else if (!text.isEmpty() && text.at(0).isPrint() &&
                     !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                ch = text.at(0).unicode();
            if (ch != 0 && !EditAccess::Char(*owner, ch))
                return true;
            if (!Owner())
                return true;
            // Tab, Enter and Esc end with the edit: they do not move the focus or reach a dialog or panel.
            // The line edit ignores Enter after handling it, which would pass it on to the parent.
            if (vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) {
                if (vk == VK_RETURN)
                    QLineEdit::event(event);
                event->accept();
                return true;
            }
        }
        return QLineEdit::event(event);
    }

    void focusInEvent(QFocusEvent* e) override
    {
        QLineEdit::focusInEvent(e);
        if (CEdit* owner = Owner())
            EditAccess::FocusIn(*owner);
    }

    void focusOutEvent(QFocusEvent* e) override
    {
        QLineEdit::focusOutEvent(e);
        // A window being destroyed still gets the notice: it is detached only after its widget is hidden.
        if (CEdit* owner = Owner())
            EditAccess::FocusOut(*owner);
    }

private:
    CEdit* m_owner;
};

CEdit::CEdit() = default;

CEdit::~CEdit() = default;

bool CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, int id)
{
    if (IsWindow() || !parent || !parent->IsWindow())
        return false;
    auto* edit = new EditWidget(this);
    PlatformQt::AttachWidget(*this, edit, nullptr, parent, id);
    edit->setGeometry(PlatformQt::ToQRect(rect));
    edit->setFrame((style & WS_BORDER) != 0);
    Qt::Alignment align = Qt::AlignLeft;
    if (style & ES_CENTER)
        align = Qt::AlignHCenter;
    else if (style & ES_RIGHT)
        align = Qt::AlignRight;
    edit->setAlignment(align | Qt::AlignVCenter);
    if (style & ES_NUMBER)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    if (style & ES_PASSWORD)
        edit->setEchoMode(QLineEdit::Password);
    edit->setReadOnly((style & ES_READONLY) != 0);
    edit->setMaxLength(32767);
    if (style & WS_VISIBLE)
        edit->show();
    return true;
}

void CEdit::SetLimitText(int maxChars)
{
    if (auto* edit = qobject_cast<QLineEdit*>(GetImpl().widget.data()))
        edit->setMaxLength(maxChars > 0 ? maxChars : 32767);
}

int CEdit::GetLimitText() const
{
    auto* edit = qobject_cast<QLineEdit*>(GetImpl().widget.data());
    return edit ? edit->maxLength() : 0;
}

bool CEdit::HidesText() const
{
    auto* edit = qobject_cast<QLineEdit*>(GetImpl().widget.data());
    return edit != nullptr && edit->echoMode() == QLineEdit::Password;
}

void CEdit::SetSel(int start, int end)
{
    auto* edit = qobject_cast<QLineEdit*>(GetImpl().widget.data());
    if (!edit)
        return;
    if (start == 0 && end == -1) {
        edit->selectAll();
        return;
    }
    if (end < 0)
        end = int(edit->text().size());
    edit->setSelection(start, end - start);
}

void CEdit::GetSel(int& start, int& end) const
{
    start = end = 0;
    auto* edit = qobject_cast<QLineEdit*>(GetImpl().widget.data());
    if (!edit)
        return;
    if (edit->hasSelectedText()) {
        start = edit->selectionStart();
        end = edit->selectionEnd();
    } else {
        start = end = edit->cursorPosition();
    }
}

void CEdit::ReplaceSel(const std::string& utf8)
{
    if (auto* edit = qobject_cast<QLineEdit*>(GetImpl().widget.data()))
        edit->insert(QString::fromStdString(utf8));
}

void CEdit::SetFont(const CFont* font)
{
    auto* edit = qobject_cast<QLineEdit*>(GetImpl().widget.data());
    LOGFONT lf;
    if (!edit || !font || !font->GetLogFont(&lf))
        return;
    QFont qfont = PlatformQt::ToQFont(Gdiplus::Font(lf));
    // The widget is drawn at the screen's own resolution, which may differ from the one the program draws at:
    // the font keeps its pixel height, so the editor's text matches the drawn text it lies over.
    if (lf.lfHeight < 0)
        qfont.setPixelSize(-lf.lfHeight);
    edit->setFont(qfont);
}

int CEdit::GetFittingHeight() const
{
    const auto* edit = qobject_cast<const QLineEdit*>(GetImpl().widget.data());
    if (!edit)
        return 0;
    // The line, the edit's own margin of one pixel above and below it, and the frame (the size hint would add a
    // minimum meant for icons as well).
    const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
    const QMargins margins = edit->textMargins();
    return edit->fontMetrics().height() + 2 + margins.top() + margins.bottom() + 2 * frame;
}

void CEdit::SetReadOnly(bool readOnly)
{
    if (auto* edit = qobject_cast<QLineEdit*>(GetImpl().widget.data()))
        edit->setReadOnly(readOnly);
}

void CEdit::OnKeyDown(UINT, UINT) {}
bool CEdit::OnChar(UINT)
{
    return true;
}
void CEdit::OnSetFocus() {}
void CEdit::OnKillFocus() {}
