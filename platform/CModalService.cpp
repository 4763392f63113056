/*
 * Sends message boxes, file and colour dialogs, dialogs and pop-up menus through a replaceable
 * service: Get returns the one installed by Set, or else a static Qt service. Each public call
 * wraps a virtual Do call and adds shared behaviour. File dialogs start in the folder last used
 * for their kind of file and remember the folder that was chosen. Save names gain the default
 * extension, and pop-ups send WM_INITMENUPOPUP first.
 */
#include "platform/CModalService.h"

#include "platform/CAppFolders.h"
#include "platform/CQtModalService.h"
#include "platform/CUserRegistry.h"
#include "platform/CWnd.h"

#include <boost/algorithm/string.hpp>

#include <filesystem>

namespace {
// Null until Set installs a service.
CModalService* g_service = nullptr;

constexpr const char* kFolderSection = "File Dialogs";

// The kind of file a dialog is for, as the folder last used for it is remembered: the default extension, else
// the first pattern's extension, in lower case ("vma"); "*" for any file.
std::string FileKind(const CFileDialogOptions& options)
{
    // Example: with no default extension, the filter "Scans (*.VMA)|*.VMA||" gives "vma"; a first
    // pattern of "*.*" or "*" gives "*".
    std::string kind = options.defaultExtension;
    if (kind.empty()) {
        const std::vector<CFileFilterEntry> entries = CModalService::ParseFilter(options.filter);
        if (!entries.empty() && !entries.front().patterns.empty()) {
            const std::string& pattern = entries.front().patterns.front();
            const std::size_t dot = pattern.rfind('.');
            kind = dot == std::string::npos ? std::string() : pattern.substr(dot + 1);
        }
    }
    boost::to_lower(kind);
    return kind.empty() || kind == "*" ? "*" : kind;
}

// A dialog given no folder starts in the folder last used for its kind of file, else in the user's documents
// folder; never in the working directory, which under `make run` is the source tree.
CFileDialogOptions WithStartFolder(CFileDialogOptions options)
{
    const std::filesystem::path given(options.initialName);
    // A name that carries its own folder is used as given.
    if (given.has_parent_path())
        return options;
    std::filesystem::path folder(CUserRegistry::GetString(kFolderSection, FileKind(options)));
    std::error_code error;
    // A remembered folder that no longer exists falls back to documents; the error_code form keeps
    // is_directory from throwing.
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        folder = CAppFolders::DocumentsFolder();
    // With initialName "scan.vma" and folder F the dialog gets F/scan.vma; with no name it gets F
    // alone.
    options.initialName = given.empty() ? folder.string() : (folder / given).string();
    return options;
}

void RememberFolder(const CFileDialogOptions& options, const std::optional<std::string>& chosen)
{
    // A cancelled dialog (nullopt) or an empty answer leaves the stored folder as it was.
    if (!chosen || chosen->empty())
        return;
    const std::filesystem::path folder = std::filesystem::path(*chosen).parent_path();
    if (!folder.empty())
        CUserRegistry::WriteString(kFolderSection, FileKind(options), folder.string());
}

} // namespace

CModalService::~CModalService() = default;

CModalService& CModalService::Get()
{
    if (g_service)
        return *g_service;
    // Built on first use and kept for the rest of the program.
    static CQtModalService qtService;
    return qtService;
}

CModalService* CModalService::Set(CModalService* service)
{
    // Returns the previous service so a caller can restore it; passing null goes back to the Qt
    // service.
    CModalService* previous = g_service;
    g_service = service;
    return previous;
}

int CModalService::MessageBox(const std::string& text, const std::string& caption, UINT type)
{
    return DoMessageBox(text, caption, type);
}

std::optional<std::string> CModalService::GetOpenFileName(const CFileDialogOptions& options)
{
    std::optional<std::string> path = DoGetOpenFileName(WithStartFolder(options));
    RememberFolder(options, path);
    return path;
}

std::optional<std::string> CModalService::GetSaveFileName(const CFileDialogOptions& options)
{
    auto path = DoGetSaveFileName(WithStartFolder(options));
    // The extension is added before the folder is remembered and before the caller sees the path.
    if (path && !path->empty())
        *path = WithDefaultExtension(*path, options.defaultExtension);
    RememberFolder(options, path);
    return path;
}

std::optional<COLORREF> CModalService::ChooseColour(COLORREF initial)
{
    return DoChooseColour(initial);
}

int CModalService::RunDialog(CDialog& dialog)
{
    return DoRunDialog(dialog);
}

UINT CModalService::TrackPopupMenu(CMenu& menu, int x, int y, CWnd* owner)
{
    // Sent before the service shows the menu, so the owner can update items first; lParam is 0
    // here.
    if (owner)
        owner->SendMessage(WM_INITMENUPOPUP, WPARAM(&menu), 0);
    return DoTrackPopupMenu(menu, x, y, owner);
}

std::vector<CFileFilterEntry> CModalService::ParseFilter(const std::string& filter)
{
    std::vector<std::string> parts;
    boost::split(parts, filter, boost::is_any_of("|"));
    std::vector<CFileFilterEntry> entries;
    // Parts come in description/pattern pairs; an odd leftover part is ignored, and an empty pair,
    // such as a trailing "||", ends the list. "Text (*.txt)|*.txt; *.log||" gives one entry with
    // the patterns "*.txt" and "*.log".
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty())
            break;
        CFileFilterEntry entry;
        entry.description = parts[i];
        std::vector<std::string> patterns;
        boost::split(patterns, parts[i + 1], boost::is_any_of(";"));
        for (auto& pattern : patterns) {
            boost::trim(pattern);
            if (!pattern.empty())
                entry.patterns.push_back(pattern);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string CModalService::WithDefaultExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty() || path.empty())
        return path;
    // Only the file name is checked: "scan" with "vma" gives "scan.vma", ".vma" has its dot
    // dropped first, "scan.txt" stays as it is, and a dot in a folder name does not count.
    if (std::filesystem::path(path).filename().has_extension())
        return path;
    std::string ext = extension;
    if (ext.front() == '.')
        ext.erase(0, 1);
    return path + "." + ext;
}

int CModalService::DismissAnswer(UINT type)
{
    // Cancel for box types that offer it, No for Yes/No, and OK for any other type.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

int MessageBox(const std::string& text, const std::string& caption, UINT type)
{
    // Goes through whatever service Get returns, so an installed service also takes these calls.
    return CModalService::Get().MessageBox(text, caption, type);
}
