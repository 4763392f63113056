#pragma once
// A modal service for tests: answers each modal from a script, in order, and records what was asked.
// A modal that was not scripted, or one of another kind than the next scripted answer, is reported to the
// failure reporter and answered as if dismissed. UI thread only.
//
// New kinds of modal: add a ModalKind, the fields the request and answer need, and an override that
// builds the request and calls Take.

#include "platform/CModalService.h"

#include <deque>
#include <functional>

enum class ModalKind { MessageBox, OpenFile, SaveFile, Colour };

// "message box", "open-file dialog", ... for failure texts.
const char* ModalKindName(ModalKind kind);

// What the program asked; only the fields of its kind are filled.
struct CModalRequest {
    ModalKind kind = ModalKind::MessageBox;
    std::string text;    // message box text
    std::string caption; // message box caption
    UINT type = 0;       // message box MB_ buttons and icon
    CFileDialogOptions file;
    COLORREF colour = 0; // colour the picker starts with
};

// The scripted answer; only the field of its kind is used.
struct CModalAnswer {
    int button = IDOK;                // message box
    std::optional<std::string> path;  // file dialogs; nothing = cancelled
    std::optional<COLORREF> colour;   // colour picker; nothing = cancelled
};

class CScriptedModalService : public CModalService {
public:
    using FailureReporter = std::function<void(const std::string& message)>;

    // Without a reporter a failure throws std::logic_error.
    explicit CScriptedModalService(FailureReporter onFailure = {});

    void Expect(ModalKind kind, CModalAnswer answer);
    void ExpectMessageBox(int button);
    void ExpectOpenFile(std::optional<std::string> path);
    void ExpectSaveFile(std::optional<std::string> path);
    void ExpectColour(std::optional<COLORREF> colour);

    // Every modal asked so far, scripted or not, in order.
    const std::vector<CModalRequest>& Asked() const { return m_asked; }
    // Scripted answers not used yet, by kind, in order.
    std::vector<ModalKind> Unused() const;

protected:
    // Records the request and hands out the next scripted answer when it is of the request's kind;
    // otherwise reports the failure and returns nothing (the caller then answers as if dismissed).
    std::optional<CModalAnswer> Take(const CModalRequest& request);

    // CModalService
    int DoMessageBox(const std::string& text, const std::string& caption, UINT type) override;
    std::optional<std::string> DoGetOpenFileName(const CFileDialogOptions& options) override;
    std::optional<std::string> DoGetSaveFileName(const CFileDialogOptions& options) override;
    std::optional<COLORREF> DoChooseColour(COLORREF initial) override;

private:
    struct Step {
        ModalKind kind;
        CModalAnswer answer;
    };
    static std::string Describe(const CModalRequest& request);
    void Report(const std::string& failure);

    FailureReporter m_onFailure;
    std::deque<Step> m_script;
    std::vector<CModalRequest> m_asked;
};
