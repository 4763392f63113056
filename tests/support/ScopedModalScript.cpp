/*
 * ScopedModalScript puts its scripted service in place of the current one and reinstates the
 * previous one when it ends, reporting each scripted answer that was never used as a failure of
 * the current test.
 */
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

namespace {

void FailCurrentTest(const std::string& message)
{
    ADD_FAILURE() << message;
}

} // namespace

ScopedModalScript::ScopedModalScript() : m_service(FailCurrentTest)
{
    // Set returns the service it replaces, which the destructor puts back.
    m_previous = CModalService::Set(&m_service);
}

ScopedModalScript::~ScopedModalScript()
{
    CModalService::Set(m_previous);
    for (ModalKind kind : m_service.Unused())
        ADD_FAILURE() << "A scripted " << ModalKindName(kind) << " was never shown";
}

void InstallUnscriptedModalGuard()
{
    // Static, so the pointer handed to Set stays valid for the rest of the program.
    static CScriptedModalService guard(FailCurrentTest);
    CModalService::Set(&guard);
}
