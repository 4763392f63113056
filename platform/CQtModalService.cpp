/*
 * Provides CModalService's dialogs with Qt: each Do method builds a Qt dialog parented on the
 * active window, runs it with exec, and turns its outcome back into the Windows-style answer (ID
 * codes, COLORREF, command ids, or a path or nothing). Both file dialogs go through RunFileDialog,
 * which translates the Windows filter string with QtNameFilters.
 */
#include "platform/CQtModalService.h"

#include "platform/CDialog.h"
#include "platform/QtMenus.h"
#include "platform/QtWindows.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <boost/algorithm/string/join.hpp>
#include <boost/algorithm/string/trim.hpp>

namespace {

QWidget* DialogParent()
{
    // Null when none of the program's windows is active, which leaves the dialog without a parent.
    return QApplication::activeWindow();
}

QString ToQt(const std::string& text)
{
    return QString::fromStdString(text);
}

std::optional<std::string> RunFileDialog(const CFileDialogOptions& options, QFileDialog::AcceptMode mode)
{
    // The initial name is handed over as Qt's directory argument, which takes a folder, a file
    // name or both.
    QFileDialog dialog(DialogParent(), ToQt(options.title), ToQt(options.initialName));
    dialog.setAcceptMode(mode);
    // Open accepts only an existing file; save accepts any name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const std::string filters = CQtModalService::QtNameFilters(options.filter);
    if (!filters.empty())
        dialog.setNameFilter(ToQt(filters));
    if (!options.defaultExtension.empty())
        dialog.setDefaultSuffix(ToQt(options.defaultExtension));
    // Cancelling or selecting nothing gives no path; otherwise only the first selected file
    // counts.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

} // namespace

std::string CQtModalService::QtNameFilters(const std::string& windowsFilter)
{
    std::vector<std::string> qtFilters;
    // Example: "VMA System Files (*.vma)|*.vma||" has its "(*.vma)" removed and put back from the
    // patterns as "VMA System Files (*.vma)"; several pairs are joined with ";;", and a pair's
    // patterns with spaces.
    for (const auto& entry : ParseFilter(windowsFilter)) {
        // The description often repeats the patterns in brackets; Qt reads the patterns from the last
        // bracket pair, so those are replaced by the real ones.
        std::string description = entry.description;
        // Cut only when the description ends with ')', so a bracket inside the text, as in "Data
        // (v2) files", stays.
        if (!description.empty() && description.back() == ')') {
            if (auto open = description.rfind('('); open != std::string::npos)
                description.erase(open);
        }
        boost::trim(description);
        qtFilters.push_back(description + " (" + boost::join(entry.patterns, " ") + ")");
    }
    return boost::join(qtFilters, ";;");
}

int CQtModalService::DoMessageBox(const std::string& text, const std::string& caption, UINT type)
{
    QMessageBox box(DialogParent());
    box.setWindowTitle(ToQt(caption));
    box.setText(ToQt(text));
    // Icon bits other than the four listed give a box with no icon.
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONASTERISK:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // Each added button is paired with its answer, so the clicked button can be mapped back.
    std::vector<std::pair<QAbstractButton*, int>> answers;
    auto add = [&](QMessageBox::StandardButton button, int answer) {
        answers.emplace_back(box.addButton(button), answer);
    };
    // MB_OK and any button type not listed get a single OK button.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        add(QMessageBox::Ok, IDOK);
        add(QMessageBox::Cancel, IDCANCEL);
        break;
    case MB_YESNOCANCEL:
        add(QMessageBox::Yes, IDYES);
        add(QMessageBox::No, IDNO);
        add(QMessageBox::Cancel, IDCANCEL);
        break;
    case MB_YESNO:
        add(QMessageBox::Yes, IDYES);
        add(QMessageBox::No, IDNO);
        break;
    default:
        add(QMessageBox::Ok, IDOK);
        break;
    }
    // The first button added, OK or Yes, is the default.
    box.setDefaultButton(qobject_cast<QPushButton*>(answers.front().first));
    box.exec();
    for (const auto& [button, answer] : answers)
        if (box.clickedButton() == button)
            return answer;
    // Reached when no added button was clicked; for MB_YESNO this is DismissAnswer's IDNO, as that
    // box has no Cancel.
    return DismissAnswer(type);
}

std::optional<std::string> CQtModalService::DoGetOpenFileName(const CFileDialogOptions& options)
{
    return RunFileDialog(options, QFileDialog::AcceptOpen);
}

std::optional<std::string> CQtModalService::DoGetSaveFileName(const CFileDialogOptions& options)
{
    return RunFileDialog(options, QFileDialog::AcceptSave);
}

std::optional<COLORREF> CQtModalService::DoChooseColour(COLORREF initial)
{
    const QColor start(GetRValue(initial), GetGValue(initial), GetBValue(initial));
    const QColor chosen = QColorDialog::getColor(start, DialogParent());
    // An invalid colour is how the dialog reports cancelling.
    if (!chosen.isValid())
        return std::nullopt;
    return RGB(BYTE(chosen.red()), BYTE(chosen.green()), BYTE(chosen.blue()));
}

int CQtModalService::DoRunDialog(CDialog& dialog)
{
    // A dialog whose widget is not a QDialog is not shown and answers IDCANCEL.
    auto* widget = qobject_cast<QDialog*>(dialog.GetImpl().widget.data());
    if (!widget)
        return IDCANCEL;
    widget->exec();
    // The dialog's result is used only if it was ended through its own end; a window closed some
    // other way answers IDCANCEL.
    return dialog.IsEnded() ? dialog.GetResult() : IDCANCEL;
}

UINT CQtModalService::DoTrackPopupMenu(CMenu& menu, int x, int y, CWnd* owner)
{
    QMenu popup(DialogParent());
    PlatformQt::FillQMenu(&popup, &menu, owner);
    // exec shows the menu at screen point (x, y) and returns the triggered action or null when
    // dismissed, which CommandOf turns into the command id.
    return PlatformQt::CommandOf(popup.exec(QPoint(x, y)));
}
