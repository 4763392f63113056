#pragma once
// Scripts the modals of one test: while it lives, every message box, file dialog and colour picker is
// answered from its script; an unscripted modal, one of the wrong kind, and any answer left unused when it
// ends fail the current test.

#include "platform/testing/CScriptedModalService.h"

class ScopedModalScript {
public:
    ScopedModalScript();
    ~ScopedModalScript();
    ScopedModalScript(const ScopedModalScript&) = delete;
    ScopedModalScript& operator=(const ScopedModalScript&) = delete;

    CScriptedModalService* operator->() { return &m_service; }
    CScriptedModalService& Service() { return m_service; }

private:
    CScriptedModalService m_service;
    CModalService* m_previous = nullptr;
};

// Installs, for the whole test program, a service that answers nothing: any modal a test did not script
// fails that test instead of waiting for a user. Call once from main before the tests run.
void InstallUnscriptedModalGuard();
